// The search loop, its turns and stores, and the rebuilding of the winning line (the visited-position
// table is in StateTable.cpp).
#include "tools/solver/Solver.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include <malloc.h>

namespace solver {
namespace {

// Shares of the state budget: the best-first try, each try with a shaken move order, the
// draw-three best-first try that weighs the stock and waste cards out of reach, and the draw-one
// check of draw three.
constexpr std::uint64_t FIRST_SHARE = 40;
constexpr std::uint64_t SHAKEN_TRIES = 64;
constexpr std::uint64_t SHAKEN_SHARE = 1000;
constexpr std::uint64_t SHAKEN_SEED = 0x5eed;
constexpr std::uint64_t REACH_SHARE = 16;
constexpr std::uint64_t RELAXED_SHARE = 2;
// The short draw-three try that follows a draw-one win with the moves up first.
constexpr std::uint64_t UP_FIRST_SHARE = 400;
// The short draw-one try before the draw-one check of draw three, which leaves every subtree that
// outgrows its share (see SolveLimits::subtreeRoot); each level down has a quarter of the share.
constexpr std::uint64_t CAPPED_SHARE = 64;
constexpr int CAPPED_SHIFT = 2;
// What a stock or waste card out of reach weighs in the draw-three best-first try: as much as
// four face-down cards.
constexpr int OUT_OF_REACH = 16;
// The visited table may take this share of the memory budget; the rest is for the other stores.
constexpr std::size_t TABLE_SHARE = 2;
// The best-first store's first room, in positions.
constexpr std::size_t FIRST_KEPT = 1024;
// The stores grow a little between two looks at the budget (a level's children, the path, the
// steps of long moves): the search stops this far short of the budget, a 32nd of it or 256 kB.
constexpr std::size_t HEADROOM_SHARE = 32;
constexpr std::size_t MIN_HEADROOM = std::size_t(256) << 10;
// The share of the budget allowed for the depth-first levels kept from the solves before.
constexpr std::size_t RETAINED_SHARE = 32;

// Whether a position just reached is a dead end worth cutting off. The test is asked only after
// a run has moved on its own, which the moves do only to turn up a card: that is where closed
// sets mostly form (a run laid over the last cards that could take the cards under it), and
// asking after every move costs more than it saves.
bool DeadAfter(const Move& move, const Position& child) {
    return move.IsSingle(MoveKind::ColumnToColumn) && child.HasStuckCard();
}

} // namespace

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Winnable:
        return "winnable";
    case Outcome::NotWinnable:
        return "not-winnable";
    case Outcome::Unknown:
        break;
    }
    return "unknown";
}

// A short best-first search goes first: it settles small tables either way and finds many wins
// that depth-first search, led astray by its fixed move order, reaches only after millions of
// positions.
// Draw-one is a relaxation of draw-three: every card the stock offers in draw-three, draw-one
// offers too. So a draw-three table that resists the first searches is tried in draw-one, which is
// far cheaper to search, and a draw-one loss settles it.
SolveResult Solver::Solve(const Table& table, int drawCount) {
    auto start = std::chrono::steady_clock::now();
    SolveResult result;
    ReleaseStores();
    peakBytes = 0;
    // Columns are kept in fixed room: a deeper pile of face-down cards cannot be searched.
    for (int k = 0; k < COLUMNS; ++k) {
        if (table.columns[k].size() > MAX_COLUMN || table.faceDown[k] + RANKS > MAX_COLUMN) {
            return result;
        }
    }
    Position root = Position::FromTable(table, drawCount);
    root.PlaySafeCards(nullptr);
    if (root.HasStuckCard()) {
        result.outcome = Outcome::NotWinnable;
        return result;
    }
    result.outcome = SearchInTurn(table, root, result.states);
    if (result.outcome == Outcome::Winnable) {
        result.line = LineFor(table, drawCount, winningPath);
    }
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    result.milliseconds = spent.count();
    result.peakBytes = peakBytes;
    return result;
}

Outcome Solver::SearchInTurn(const Table& table, const Position& root, std::uint64_t& states) {
    const std::uint64_t budget = limits.maxStates;
    const bool drawThree = root.DrawCount() == 3;
    states = 0;
    auto left = [&] { return budget - std::min(budget, states); };
    // Each search may spend at most `share` of what is left; its answer is final unless its budget
    // ran out.
    auto counted = [&](std::uint64_t share, auto search) {
        std::uint64_t spent = 0;
        Outcome outcome = search(std::min(left(), share), spent);
        states += spent;
        return outcome;
    };
    auto bestFirst = [this](const Position& from, int outOfReach) {
        return [this, at = &from, outOfReach](std::uint64_t most, std::uint64_t& spent) {
            return BestFirst(*at, outOfReach, most, spent);
        };
    };
    auto depthFirst = [this](const Position& from) {
        return
            [this, at = &from](std::uint64_t most, std::uint64_t& spent) { return Search(*at, most, spent); };
    };
    if (limits.depthFirstOnly) {
        return counted(budget, depthFirst(root));
    }
    // The depth-first search that leaves each subtree once it has outgrown its share.
    auto cappedDepthFirst = [&](const Position& from, std::uint64_t share) {
        capped = true;
        const Outcome outcome = counted(share, depthFirst(from));
        capped = false;
        return outcome;
    };
    if (limits.cappedOnly) {
        return cappedDepthFirst(root, budget);
    }
    if (Outcome first = counted(budget / FIRST_SHARE, bestFirst(root, 0)); first != Outcome::Unknown) {
        return first;
    }
    // Draw-one is a relaxation of draw-three, so a draw-one loss settles a draw-three table, and its
    // proof is the draw-one search's, which is far cheaper. It goes before the draw-three tries
    // below: a table lost in draw one would spend them for nothing, and most tables are won in draw
    // one at once. Its win is kept as the line the last draw-three searches follow (see GuideBy).
    if (drawThree) {
        Position relaxed = Position::FromTable(table, 1);
        relaxed.PlaySafeCards(nullptr);
        // The draw-one search, too, may lose itself for long in a few subtrees near the root that
        // are lost, while the win lies in a sibling: a short try that leaves each subtree once it
        // has outgrown its share finds such wins in a few thousand positions, and the line it
        // finds is often the one the full search would (its order is the same). It proves
        // the loss only if it left no subtree.
        Outcome relaxedOutcome = cappedDepthFirst(relaxed, budget / CAPPED_SHARE);
        if (relaxedOutcome == Outcome::Unknown) {
            relaxedOutcome = counted(budget / RELAXED_SHARE, depthFirst(relaxed));
        }
        if (relaxedOutcome == Outcome::NotWinnable) {
            return Outcome::NotWinnable;
        }
        if (relaxedOutcome == Outcome::Winnable) {
            GuideBy(relaxed);
            guideHeld = true; // the tries below keep their own order
        }
    }
    // Depth-first search is heavy-tailed: a win its move order misses for millions of positions
    // is often found in thousands with the order shaken a little, and mostly in a few hundred
    // when it is found at all, so many short tries with shaken orders go first; each that runs
    // out of moves proves the table lost all the same.
    for (std::uint64_t attempt = 1; attempt <= SHAKEN_TRIES; ++attempt) {
        shaker.emplace(Rng::Derive(SHAKEN_SEED, attempt));
        Outcome shaken = counted(budget / SHAKEN_SHARE, depthFirst(root));
        shaker.reset();
        if (shaken != Outcome::Unknown) {
            return shaken;
        }
    }
    if (drawThree) {
        // A draw-three table is often won only by keeping the stock and waste turning: a card
        // that no number of draws brings up can come up only after the cards before it have
        // gone. A best-first search that weighs such cards heavily goes first to positions where
        // the whole stock is in reach, and finds wins that neither the first search nor the
        // depth-first order finds within millions of positions.
        if (Outcome reach = counted(budget / REACH_SHARE, bestFirst(root, OUT_OF_REACH));
            reach != Outcome::Unknown) {
            return reach;
        }
        // The draw-one win shows what to do and in which order; most of its moves can be made in
        // draw-three as well, some later than there. The searches left try first what it does, in
        // its order; a short one first with the moves that put or turn a card up before them.
        if (guideHeld) {
            guideHeld = false;
            guideAfterUp = true;
            const Outcome upFirst = counted(budget / UP_FIRST_SHARE, depthFirst(root));
            guideAfterUp = false;
            if (upFirst != Outcome::Unknown) {
                return upFirst;
            }
        }
    }
    return counted(left(), depthFirst(root));
}

// Plays every move of a position at once, so that the table look-ups of all its children can be
// fetched together, and keeps the children that are new in `levels[depth]`.
bool Solver::Expand(const Position& position, std::size_t depth, std::uint64_t& states) {
    Level& level = levels[depth];
    std::vector<Move>& moves = level.moves;
    moves.clear();
    // The long moves of the levels above keep their steps; this level's earlier ones are done with.
    chains.resize(depth == 0 ? 0 : levels[depth - 1].chainsEnd);
    position.GenerateMoves(moves, chains);
    level.chainsEnd = chains.size();
    if (!guide.empty() && !guideHeld) {
        FollowGuide(position, moves);
    }
    if (shaker) {
        Shake(moves);
    }
    const std::size_t count = moves.size();
    // The room for the children, their keys and the list of the new ones only grows, so that
    // each is a plain store.
    if (level.children.size() < count) {
        level.children.resize(count);
        level.kept.resize(count);
    }
    if (keys.size() < count) {
        keys.resize(count);
        keyReaches.resize(count);
        built.resize(count);
    }
    // Counted by what this solve uses, which never depends on the solves before (see ReleaseStores):
    // room for twice the most children seen at this depth, as a growing vector may take.
    if (count > level.used) {
        levelBytes += 2 * (count - level.used) * (sizeof(Position) + sizeof(Move) + sizeof(std::uint16_t));
        level.used = count;
    }
    if (depth + 1 > levelsUsed) {
        levelBytes += 2 * sizeof(Level);
        levelsUsed = depth + 1;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Move& move = moves[i];
        Position& child = built[i];
        child.CopyFrom(position);
        child.Apply(move, nullptr, &chains);
        if (child.IsDecided()) {
            winningPath = PathTo(depth, move);
            return true;
        }
        keys[i] = child.Key();
        keyReaches[i] = child.Reach();
        visited.Prefetch(keys[i]);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (visited.Insert(keys[i], keyReaches[i])) {
            ++states;
            if (!DeadAfter(moves[i], built[i])) {
                level.children[kept].CopyFrom(built[i]);
                level.kept[kept++] = std::uint16_t(i);
            }
        }
    }
    level.keptCount = kept;
    level.next = 0;
    return false;
}

// Swaps about a quarter of the moves, picked at random, each with a random move at or before it.
void Solver::Shake(std::vector<Move>& moves) {
    for (std::size_t i = moves.size(); i > 1; --i) {
        if (shaker->Below(4) == 0) {
            std::swap(moves[i - 1], moves[shaker->Below(std::uint32_t(i))]);
        }
    }
}

// Depth-first: level d holds the new children of the position chosen at level d - 1, and
// `next` says which of them to descend into next.
Outcome Solver::Search(const Position& root, std::uint64_t budget, std::uint64_t& states) {
    winningPath.clear();
    states = 0;
    if (root.IsDecided()) {
        return Outcome::Winnable;
    }
    // The best-first store is not needed here: its room goes back when the table needs it.
    if (seen.Bytes() > 0 && visited.Bytes() + BytesBesideTable() +
                                    StateTable::PlanFor(limits.maxBytes / TABLE_SHARE, budget).mostBytes >
                                Usable()) {
        seen.Release();
        std::vector<std::pair<int, std::uint32_t>>().swap(open);
        // Freed chunks in the middle of the heap would stay resident; hand their pages back.
        malloc_trim(0);
    }
    visited.Reset(limits.maxBytes / TABLE_SHARE, budget);
    if (!WithinBudget()) {
        return Outcome::Unknown;
    }
    visited.Insert(root.Key(), root.Reach());
    states = 1;
    if (levels.empty()) {
        levels.emplace_back();
    }
    if (Expand(root, 0, states)) {
        return Outcome::Winnable;
    }
    std::size_t depth = 0;
    bool left = false;
    // Past this depth every share is the floor.
    const std::uint64_t floor = std::max<std::uint64_t>(1, limits.subtreeFloor);
    std::size_t floorDepth = 0;
    while (floorDepth < 31 && (limits.subtreeRoot >> (CAPPED_SHIFT * floorDepth)) > floor) {
        ++floorDepth;
    }
    auto share = [&](std::size_t d) {
        return std::max(floor, limits.subtreeRoot >> (CAPPED_SHIFT * std::min(d, floorDepth)));
    };
    while (true) {
        if (levels[depth].next == levels[depth].keptCount) {
            if (depth == 0) {
                return left ? Outcome::Unknown : Outcome::NotWinnable;
            }
            --depth;
            continue;
        }
        if (states > budget || visited.Full() || !WithinBudget()) {
            return Outcome::Unknown;
        }
        if (capped) {
            // The shallowest subtree on the path that has outgrown its share is left for its next
            // sibling. Past the floor's depth every share is the same, so the subtree entered first
            // there is the only one to look at.
            std::size_t outgrown = depth;
            for (std::size_t d = 0; d < std::min(depth, floorDepth + 1); ++d) {
                if (states - entered[d] > share(d)) {
                    outgrown = d;
                    break;
                }
            }
            if (outgrown < depth) {
                depth = outgrown;
                left = true;
                continue;
            }
            if (entered.size() <= depth) {
                entered.resize(depth + 1);
            }
            entered[depth] = states;
        }
        if (levels.size() <= depth + 1) {
            levels.emplace_back();
        }
        // The children of a level stay where they are while deeper levels fill.
        Level& level = levels[depth];
        const Position& position = level.children[level.next++];
        if (Expand(position, depth + 1, states)) {
            return Outcome::Winnable;
        }
        ++depth;
    }
}

Outcome Solver::BestFirst(const Position& root, int outOfReach, std::uint64_t budget, std::uint64_t& states) {
    winningPath.clear();
    states = 0;
    if (root.IsDecided()) {
        return Outcome::Winnable;
    }
    constexpr std::uint32_t NO_PARENT = ~std::uint32_t(0);
    seen.clear();
    open.clear();
    chains.clear();
    visited.Reset(limits.maxBytes / TABLE_SHARE, budget);
    if (!RoomToKeep()) {
        return Outcome::Unknown;
    }
    visited.Insert(root.Key(), root.Reach());
    seen.push_back({{}, NO_PARENT, {}});
    root.Pack(seen[0].position);
    open.push_back({-root.Distance(outOfReach), 0});
    states = 1;
    // The children kept by the last expansion are also held whole in `built`, from `keptFrom` on:
    // the search often goes on from one of them, which then need not be rebuilt.
    std::uint32_t keptFrom = 0;
    std::uint32_t keptCount = 0;
    Position position;
    while (!open.empty()) {
        if (states > budget || visited.Full() || !WithinBudget()) {
            return Outcome::Unknown;
        }
        std::pop_heap(open.begin(), open.end());
        const std::uint32_t at = open.back().second;
        open.pop_back();
        if (at - keptFrom < keptCount) {
            position.CopyFrom(built[at - keptFrom]);
        } else {
            position = Position::Unpack(seen[at].position);
        }
        scratch.clear();
        position.GenerateMoves(scratch, chains);
        if (built.size() < scratch.size()) {
            built.resize(scratch.size());
        }
        keptFrom = std::uint32_t(seen.size());
        keptCount = 0;
        for (const Move& move : scratch) {
            // Built in the room of the next child kept, so that keeping it whole copies nothing.
            Position& child = built[keptCount];
            child.CopyFrom(position);
            child.Apply(move, nullptr, &chains);
            if (child.IsDecided()) {
                winningPath.push_back(move);
                for (std::uint32_t i = at; seen[i].parent != NO_PARENT; i = seen[i].parent) {
                    winningPath.push_back(seen[i].move);
                }
                std::reverse(winningPath.begin(), winningPath.end());
                return Outcome::Winnable;
            }
            if (!visited.Insert(child.Key(), child.Reach())) {
                continue;
            }
            ++states;
            if (DeadAfter(move, child)) {
                continue;
            }
            if (!RoomToKeep()) {
                return Outcome::Unknown;
            }
            seen.push_back({{}, at, move});
            child.Pack(seen[seen.size() - 1].position);
            ++keptCount;
            open.push_back({-child.Distance(outOfReach), std::uint32_t(seen.size() - 1)});
            std::push_heap(open.begin(), open.end());
        }
    }
    return Outcome::NotWinnable;
}

std::size_t Solver::BytesBesideTable() const {
    return seen.Bytes() + open.capacity() * sizeof(open[0]) + levelBytes + RetainedLevelBytes() +
           scratch.capacity() * sizeof(Move) + built.capacity() * sizeof(Position) +
           keys.capacity() * sizeof(std::uint64_t) + keyReaches.capacity() +
           winningPath.capacity() * sizeof(Move) + chains.capacity() * sizeof(chains[0]) +
           (guide.capacity() + guideRanks.capacity()) * sizeof(std::uint16_t) +
           entered.capacity() * sizeof(std::uint64_t);
}

std::size_t Solver::RetainedLevelBytes() const {
    return limits.maxBytes / RETAINED_SHARE;
}

std::size_t Solver::Usable() const {
    const std::size_t headroom = std::max(limits.maxBytes / HEADROOM_SHARE, MIN_HEADROOM);
    return limits.maxBytes - std::min(limits.maxBytes, headroom);
}

// The table is counted at the size it may grow to, which it does in the middle of a move.
bool Solver::WithinBudget() {
    const std::size_t beside = BytesBesideTable();
    peakBytes = std::max(peakBytes, visited.Bytes() + beside);
    return visited.MostBytes() + beside <= Usable();
}

// Each solve starts from empty stores, so that what one holds, which the budget counts, never
// depends on the solves before it: an answer depends on its table and limits alone. The levels of
// the depth-first path alone are kept, since building them afresh would cost the short solves
// dearly: they are counted by what this solve uses, with a fixed allowance for what is kept, and
// dropped when they hold more than that.
void Solver::ReleaseStores() {
    seen.Release();
    std::vector<std::pair<int, std::uint32_t>>().swap(open);
    std::size_t kept = levels.capacity() * sizeof(Level);
    for (Level& level : levels) {
        level.used = 0;
        kept += level.children.capacity() * sizeof(Position) + level.moves.capacity() * sizeof(Move) +
                level.kept.capacity() * sizeof(std::uint16_t);
    }
    if (kept > RetainedLevelBytes()) {
        std::vector<Level>().swap(levels);
    }
    levelBytes = 0;
    levelsUsed = 0;
    std::vector<Move>().swap(scratch);
    std::vector<Position>().swap(built);
    std::vector<std::uint64_t>().swap(keys);
    std::vector<std::uint8_t>().swap(keyReaches);
    std::vector<Move>().swap(winningPath);
    ChainSteps().swap(chains);
    std::vector<std::uint16_t>().swap(guide);
    std::vector<std::uint16_t>().swap(guideRanks);
    guideAfterUp = false;
    guideHeld = false;
    std::vector<std::uint64_t>().swap(entered);
}

bool Solver::RoomToKeep() {
    if (seen.size() < seen.capacity() && open.size() < open.capacity()) {
        return WithinBudget();
    }
    using Open = std::pair<int, std::uint32_t>;
    const std::size_t others =
        visited.MostBytes() + BytesBesideTable() - seen.Bytes() - open.capacity() * sizeof(Open);
    // One more chunk of positions, and the queue grown to match: while it moves, the queue's old
    // block is held beside its new one.
    const std::size_t wanted = seen.capacity() + seen.ChunkBytes() / sizeof(Seen);
    const std::size_t after =
        others + seen.Bytes() + seen.ChunkBytes() + (open.capacity() + wanted) * sizeof(Open);
    if (after > Usable()) {
        return false;
    }
    seen.AddChunk();
    if (open.capacity() < wanted) {
        // Doubling where the budget allows it, else just enough.
        std::size_t grown = std::max(wanted, 2 * open.capacity());
        if (others + seen.Bytes() + (open.capacity() + grown) * sizeof(Open) > Usable()) {
            grown = wanted;
        }
        open.reserve(grown);
    }
    return WithinBudget();
}

std::vector<Move> Solver::PathTo(std::size_t depth, const Move& last) const {
    std::vector<Move> path;
    for (std::size_t d = 0; d < depth; ++d) {
        const Level& level = levels[d];
        path.push_back(level.moves[level.kept[level.next - 1]]);
    }
    path.push_back(last);
    return path;
}

std::vector<GameMove> Solver::LineFor(const Table& table, int drawCount,
                                      const std::vector<Move>& path) const {
    std::vector<GameMove> line;
    Position position = Position::FromTable(table, drawCount);
    position.PlaySafeCards(&line);
    for (const Move& move : path) {
        position.Apply(move, &line, &chains);
    }
    position.FinishDecided(&line);
    return line;
}

} // namespace solver
