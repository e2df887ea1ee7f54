// Solver answers on small hand-built positions and on random small positions, each checked by
// the plain table: every winning line is replayed move by move to a won game.
#include "PlainTable.h"

#include "tools/solver/Solver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <sys/resource.h>

namespace solver::test {
namespace {

constexpr std::size_t PLAIN_LIMIT = 400'000;
// The random comparison's default size; SOLVER_RANDOM_POSITIONS asks for a wider sweep, which is
// worth running after any change to what the solver prunes (faults have shown up once in a few
// thousand positions).
constexpr std::uint64_t RANDOM_POSITIONS = 400;
// The wider sweep leaves out the tables the plain search cannot settle quickly.
constexpr std::size_t SWEEP_PLAIN_LIMIT = 60'000;

std::vector<Card> Cards(const std::string& text) {
    return ParseCardList(text).value();
}

struct ColumnText {
    std::string down;
    std::string up;
};

// Foundations filled up to the given ranks, suit s on pile s; columns as face-down and face-up
// cards, bottom first; the stock top card first.
Table MakeTable(std::array<int, SUITS> ranks, const std::vector<ColumnText>& columns,
                const std::string& stock) {
    Table table;
    for (int suit = 0; suit < SUITS; ++suit) {
        table.foundations[suit] = {suit, ranks[suit]};
    }
    for (std::size_t k = 0; k < columns.size(); ++k) {
        std::vector<Card> down = Cards(columns[k].down);
        std::vector<Card> up = Cards(columns[k].up);
        table.columns[k] = down;
        table.columns[k].insert(table.columns[k].end(), up.begin(), up.end());
        table.faceDown[k] = int(down.size());
    }
    table.stock = Cards(stock);
    return table;
}

// Hearts Ah to 5h in the stock, the other hearts fixed in the columns, everything else up: a
// pure stock puzzle, since nothing can move in the columns.
Table HeartsInStock(const std::string& stock) {
    return MakeTable({13, 0, 13, 13},
                     {{"", "7h"}, {"", "8h"}, {"", "9h"}, {"", "Th"}, {"", "Jh"}, {"", "Qh"}, {"Kh", "6h"}},
                     stock);
}

// The fours of spades and clubs and the three of hearts in the first two columns, the rest of
// spades, hearts and clubs in three more; the five of spades lies on the two of hearts.
Table TwinsShareARun(const std::vector<ColumnText>& fours) {
    std::vector<ColumnText> columns = fours;
    columns.push_back({"Ks Qs Js Ts 9s 8s 7s 6s 2h", "5s"});
    columns.push_back({"Kh Qh Jh Th 9h 8h 7h 6h 5h", "4h"});
    columns.push_back({"Kc Qc Jc Tc 9c 8c 7c 6c", "5c"});
    return MakeTable({13, 1, 3, 3}, columns, "");
}

struct Case {
    const char* name;
    Table table;
    int draw;
    Outcome expected;
    // When set, the plain search without this move kind must lose: the position needs it.
    std::optional<PlainRules> without;
};

std::vector<Case> HandBuiltCases() {
    std::nullopt_t all = std::nullopt;
    PlainRules noFoundationDown;
    noFoundationDown.foundationToColumn = false;
    // Taking cards off the foundations opens too many ways for the plain search to rule out.
    PlainRules noPartialRuns;
    noPartialRuns.partialRuns = false;
    noPartialRuns.foundationToColumn = false;
    PlainRules noRecycle;
    noRecycle.recycle = false;
    return {
        {"won with stock and buried kings",
         MakeTable({10, 10, 10, 10},
                   {{"Kh Qc", "Jd"}, {"Ks", "Jh"}, {"Kd Qh", "Js"}, {"", "Qd"}, {"Kc", "Jc"}}, "Qs"),
         3, Outcome::Winnable, all},
        {"hearts locked under one another",
         MakeTable(
             {13, 0, 13, 13},
             {{"Ah", "2h"}, {"4h", "3h"}, {"6h", "5h"}, {"8h", "7h"}, {"Th", "9h"}, {"Qh", "Jh"}, {"", "Kh"}},
             ""),
         1, Outcome::NotWinnable, all},
        {"three of spades must come down for the two of hearts",
         MakeTable({3, 0, 3, 13},
                   {{"Ah", "2h"},
                    {"Kd Qd Jd Td 9d 8d 7d 6d 5d", "4d"},
                    {"Ks Qs Js Ts 9s 8s 7s 6s 5s 4s", "3h"},
                    {"Kh Qh Jh Th 9h 8h 7h 6h 5h", "4h"}},
                   ""),
         1, Outcome::Winnable, noFoundationDown},
        {"ten of clubs leaves its run for the jack of diamonds",
         MakeTable({10, 10, 11, 8},
                   {{"Ks 9c", "Qs Jh Tc"}, {"", "Jd"}, {"", "Qd"}, {"Kh", "Qh"}, {"Kd Kc Qc", "Jc"}}, ""),
         1, Outcome::Winnable, noPartialRuns},
        {"queen of diamonds comes down on the king of clubs, the jack of clubs on it, the ten of hearts on "
         "that",
         MakeTable({13, 7, 13, 11}, {{"", "Kh"}, {"8h", "Th"}, {"", "Qc"}, {"Qh", "9h"}}, "Jh Kc"), 1,
         Outcome::Winnable, noFoundationDown},
        {"jack of spades comes down on the queen of diamonds before the ten of hearts goes on it",
         MakeTable({10, 11, 11, 7}, {{"Kh Qs Kd", "Qd"}, {"Qc Ks 8c Jc 9c Kc", "Tc"}}, "Qh Jd"), 1,
         Outcome::Winnable, noFoundationDown},
        {"jack of clubs comes down on the queen of diamonds only to bare the ten of clubs for the nine of "
         "diamonds",
         MakeTable({6, 11, 7, 11}, {{"Td 8d Ts Qh", "9d"}, {"Ks", "Qc"}, {"Kd Kc 8s", "9s"}},
                   "Js Kh 7d Jd Qd Qs"),
         1, Outcome::Winnable, noFoundationDown},
        {"a black suit comes down from the king to the seven in one chain for the six of hearts",
         MakeTable({12, 4, 13, 13},
                   {{"", "8h"}, {"Kh", "Kd"}, {"", ""}, {"5h Th 7h 9h", "6h"}, {"", ""}, {"", "Jh"}}, "Qh"),
         1, Outcome::Winnable, noFoundationDown},
        {"the three of hearts leaves the four of spades for its twin so that the four can go up",
         TwinsShareARun({{"", "4s"}, {"", "4c 3h"}}), 1, Outcome::Winnable, all},
        {"draw three reaches the two of hearts after a turn of the waste", HeartsInStock("4h 3h Ah 2h 5h"), 3,
         Outcome::Winnable, noRecycle},
        {"draw three never reaches the two of hearts", HeartsInStock("2h 3h Ah 4h 5h"), 3,
         Outcome::NotWinnable, all},
        {"draw one reaches every card", HeartsInStock("2h 3h Ah 4h 5h"), 1, Outcome::Winnable, all},
        // Draw three, a stock card laid on a column, in tables where nothing else can move: it must be
        // covered before the card under it on its foundation comes up, or lie there while the stock
        // goes on.
        {"the eight of hearts laid from the stock must take the seven of spades before the seven of hearts "
         "comes up",
         MakeTable({11, 6, 5, 11},
                   {{"Ts", "9s"},
                    {"6s", "7s"},
                    {"Qh", "Ks"},
                    {"Jh", "Kh"},
                    {"Qs", "9h"},
                    {"Qc", "Kd"},
                    {"Qd Th Js", "Kc"}},
                   "7h 8s 8h"),
         3, Outcome::Winnable, all},
        {"the eight of hearts leaves the stock for the nine of spades, and lies there while the stock goes "
         "on",
         MakeTable({11, 5, 7, 11},
                   {{"Ts", "9s"},
                    {"Th", "Js"},
                    {"Qh", "Ks"},
                    {"Jh", "Kh"},
                    {"Qs", "9h"},
                    {"Qc", "Kd"},
                    {"Qd", "Kc"}},
                   "6h 8s 8h 7h"),
         3, Outcome::Winnable, all},
    };
}

// The solver in turns as it runs, its depth-first search alone (which a small table otherwise never
// reaches, see SolveLimits), the same leaving every subtree that outgrows a small share, and the
// solver on a budget tight enough to reach its last turns.
struct EverySearch {
    Solver inTurn;
    Solver depthFirst{DepthFirstOnly()};
    // Shares small enough that most small tables have subtrees left: it may then answer unknown,
    // but never that the table is lost.
    Solver capped{CappedOnly()};
    // A budget so small that the searches after a draw-one win, which follow its line, get to run
    // on tables the first ones would have settled; it may run out and answer unknown.
    Solver tight{SolveLimits{400}};

    static SolveLimits DepthFirstOnly() {
        SolveLimits limits;
        limits.depthFirstOnly = true;
        return limits;
    }
    static SolveLimits CappedOnly() {
        SolveLimits limits;
        limits.cappedOnly = true;
        limits.subtreeRoot = 64;
        limits.subtreeFloor = 2;
        return limits;
    }
    // Expects each to answer `expected` (the tight one may not know), with winning lines that replay.
    void Check(const Table& table, int draw, Outcome expected) {
        for (Solver* solver : {&inTurn, &depthFirst, &capped, &tight}) {
            SCOPED_TRACE(solver == &inTurn       ? "searches in turn"
                         : solver == &depthFirst ? "depth-first search alone"
                         : solver == &capped     ? "leaving the subtrees that outgrow their share"
                                                 : "with a tight budget");
            SolveResult result = solver->Solve(table, draw);
            if ((solver == &tight || solver == &capped) && result.outcome == Outcome::Unknown) {
                continue;
            }
            EXPECT_EQ(result.outcome, expected);
            if (result.outcome == Outcome::Winnable) {
                std::string why;
                EXPECT_TRUE(ReplaysToWin(table, draw, result.line, &why)) << why;
            }
        }
    }
};

TEST(SolverTest, HandBuiltPositions) {
    EverySearch solvers;
    for (const Case& c : HandBuiltCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CheckTable(c.table));
        solvers.Check(c.table, c.draw, c.expected);
        EXPECT_EQ(SearchExhaustively(c.table, c.draw, {}, PLAIN_LIMIT), c.expected);
        if (c.without) {
            EXPECT_EQ(SearchExhaustively(c.table, c.draw, *c.without, PLAIN_LIMIT), Outcome::NotWinnable);
        }
    }
}

// A run on one of two twins (same rank and colour) while the other is a column's top card can move
// over and back in one move each way, so the two tables are one game: the search keeps them as one.
TEST(SolverTest, RunOnEitherTwinIsOnePosition) {
    const Table onClubs = TwinsShareARun({{"", "4s"}, {"", "4c 3h"}});
    const Table onSpades = TwinsShareARun({{"", "4s 3h"}, {"", "4c"}});
    for (int draw : {1, 3}) {
        SCOPED_TRACE(draw);
        Solver solver;
        SolveResult a = solver.Solve(onClubs, draw);
        SolveResult b = solver.Solve(onSpades, draw);
        EXPECT_EQ(a.outcome, Outcome::Winnable);
        EXPECT_EQ(b.outcome, Outcome::Winnable);
        EXPECT_EQ(a.states, b.states);
        std::string why;
        EXPECT_TRUE(ReplaysToWin(onClubs, draw, a.line, &why)) << why;
        EXPECT_TRUE(ReplaysToWin(onSpades, draw, b.line, &why)) << why;
    }
}

// Hearts 4h and 5h in the first column, the seven and up of spades and clubs and the six and up of
// hearts locked in three more columns; `first` lists the first column's cards face down.
Table FiveOfHeartsOver(const std::string& first, const std::string& stock, int spades, int clubs) {
    return MakeTable({13, 3, spades, clubs},
                     {{first, "5h"},
                      {"Ks Qs Js Ts 9s 8s", "7s"},
                      {"Kc Qc Jc Tc 9c 8c", "7c"},
                      {"Kh Qh Jh Th 9h 8h 7h", "6h"}},
                     stock);
}

// Two red fives whose ways out lie under each other: 4h, 6c under 5d and 4d, 6s under 5h.
// `a` and `b` are the two columns' face-down cards, the face-up five on top.
Table FivesLockedTogether(const std::string& a, const std::string& b, const std::string& stock) {
    return MakeTable({3, 3, 5, 5},
                     {{a, "5h"},
                      {b, "5d"},
                      {"Ks Qs Js Ts 9s 8s", "7s"},
                      {"Kc Qc Jc Tc 9c 8c", "7c"},
                      {"Kh Qh Jh Th 9h 8h 7h", "6h"},
                      {"Kd Qd Jd Td 9d 8d 7d", "6d"}},
                     stock);
}

// 5h rides on 6s, which sits on 4d; 5d waits for 4d or for 6s, and 6s and 5h wait for cards under
// 5d. Only with 5h counted does 6s lie buried. `b` is the second column's face-down cards.
Table FiveOnASix(const std::string& b, const std::string& stock) {
    return MakeTable({3, 3, 4, 5},
                     {{"4d", "6s 5h"},
                      {b, "5d"},
                      {"Ks Qs Js Ts 9s 8s", "7s"},
                      {"Kc Qc Jc Tc 9c 8c", "7c"},
                      {"Kh Qh Jh Th 9h 8h", "6h"},
                      {"Kd Qd Jd Td 9d 8d", "6d"}},
                     stock);
}

// 9d on Tc over the face-down `first` in the first column; the ten of spades up or in the stock
// (`spades` is its foundation's height). 9d could only go up after 8d or onto a black ten: Tc lies
// under it, and Ts could only come into a column onto a red jack. Tc could go up, but 9d covers it.
Table NineOfDiamondsOnTenOfClubs(const std::string& first, const std::string& stock, int spades) {
    return MakeTable({7, 10, spades, 9},
                     {{first, "Tc 9d"}, {"Kd Qd", "Td"}, {"Kh", "Qh"}, {"Ks Qs", "Js"}, {"Kc Qc", "Jc"}},
                     stock);
}

TEST(SolverTest, StuckCardsOnlyWhenNoWayOutIsLeft) {
    struct StuckCase {
        const char* name;
        Table table;
        bool stuck;
    };
    const StuckCase cases[] = {
        {"both black sixes under the five of hearts, over the four", FiveOfHeartsOver("4h 6s 6c", "", 5, 5),
         true},
        {"the six of clubs waits in the stock", FiveOfHeartsOver("4h 6s", "6c", 5, 5), false},
        {"the four of hearts lies elsewhere", FiveOfHeartsOver("6s 6c", "4h", 5, 5), false},
        {"each red five over the other's ways out", FivesLockedTogether("6s 4d", "6c 4h", ""), true},
        {"the four of hearts waits in the stock", FivesLockedTogether("6s 4d", "6c", "4h"), false},
        {"the six of spades waits in the stock", FivesLockedTogether("4d", "6c 4h", "6s"), false},
        {"a five riding on a six buries it", FiveOnASix("7h 7d 5s 6c 4h", ""), true},
        {"the six of clubs waits in the stock, both red sevens buried", FiveOnASix("7h 7d 5s 4h", "6c"),
         true},
        {"the five of spades waits in the stock, both red sixes buried", FiveOnASix("7h 7d 6c 4h", "5s"),
         true},
        {"the six of clubs waits in the stock with a red seven", FiveOnASix("7h 5s 4h", "6c 7d"), false},
        {"the five of spades waits in the stock with a red seven", FiveOnASix("7h 6c 4h", "5s 7d"), false},
        {"the ten of spades is up with both red jacks buried", NineOfDiamondsOnTenOfClubs("Jd Jh 8d", "", 10),
         true},
        {"the ten of spades waits in the stock with both red jacks buried",
         NineOfDiamondsOnTenOfClubs("Jd Jh 8d", "Ts", 9), true},
        {"a red jack in the stock lets the ten of spades come down",
         NineOfDiamondsOnTenOfClubs("Jd 8d", "Jh", 10), false},
        {"the eight of diamonds waits in the stock", NineOfDiamondsOnTenOfClubs("Jd Jh", "8d", 10), false},
    };
    Solver solver;
    for (const StuckCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CheckTable(c.table));
        EXPECT_EQ(Position::FromTable(c.table, 1).HasStuckCard(), c.stuck);
        if (c.stuck) {
            EXPECT_EQ(SearchExhaustively(c.table, 1, {}, PLAIN_LIMIT), Outcome::NotWinnable);
            EXPECT_EQ(solver.Solve(c.table, 1).outcome, Outcome::NotWinnable);
        } else {
            // Not called lost: the answer is the plain search's, where it settles the table.
            if (Outcome plain = SearchExhaustively(c.table, 1, {}, PLAIN_LIMIT); plain != Outcome::Unknown) {
                EXPECT_EQ(solver.Solve(c.table, 1).outcome, plain);
            }
        }
    }
}

TEST(SolverTest, AceGoesToTheFirstEmptyFoundation) {
    // Piles 0 and 2 are taken: the first ace up lands on pile 1, the second on pile 3.
    Table table = MakeTable(
        {0, 0, 13, 13},
        {{"Kh Qh Jh Th 9h 8h 7h 6h 5h 4h 3h 2h", "Ah"}, {"Kd Qd Jd Td 9d 8d 7d 6d 5d 4d 3d 2d", "Ad"}}, "");
    table.foundations = {FoundationPile{2, 13}, FoundationPile{0, 0}, FoundationPile{3, 13},
                         FoundationPile{0, 0}};
    ASSERT_TRUE(CheckTable(table));
    SolveResult result = Solver().Solve(table, 1);
    ASSERT_EQ(result.outcome, Outcome::Winnable);
    ASSERT_GE(result.line.size(), 2u);
    EXPECT_EQ(result.line[0], (GameMove{FIRST_COLUMN_PILE + 1, 1, 1}));
    EXPECT_EQ(result.line[1], (GameMove{FIRST_COLUMN_PILE, 3, 1}));
    std::string why;
    EXPECT_TRUE(ReplaysToWin(table, 1, result.line, &why)) << why;
}

// The talon places that a draw-three waste of `waste` cards can bring to the top, drawing and
// turning the waste over as often as one likes (bit q: place q).
std::uint64_t PlacesReached(int waste, int talon) {
    std::uint64_t places = 0;
    int top = waste;
    for (int pass = 0; pass < 2; ++pass, top = 0) {
        if (top > 0) {
            places |= std::uint64_t(1) << top;
        }
        while (top < talon) {
            top = std::min(top + 3, talon);
            places |= std::uint64_t(1) << top;
        }
    }
    return places;
}

// In draw-three the stock's last card goes up on its own, like a draw-one stock card, only while the
// waste starts a fresh pass: drawing through to it mid-pass would end the pass, which the search
// must not skip. The line plays the draws to it, so that the game follows.
TEST(SolverTest, DrawThreeStockLastCardGoesUpOnlyFromAFreshPass) {
    struct LastCardCase {
        const char* name;
        const char* stock;
        // The talon place of a card to play up first (0: none).
        int playFirst;
        std::vector<GameMove> line;
    };
    const GameMove drawThree{STOCK_PILE, WASTE_PILE, 3};
    const GameMove drawTwo{STOCK_PILE, WASTE_PILE, 2};
    // Clubs go to the one foundation pile left empty.
    const GameMove up{WASTE_PILE, 3, 1};
    const std::vector<LastCardCase> cases = {
        {"the ace and then the two go up from the deal", "5c 6c 7c 2c Ac", 0, {drawThree, drawTwo, up, up}},
        {"the two stays once the ace goes up mid-pass", "5c 6c Ac 7c 2c", 3, {drawThree, up}},
    };
    for (const LastCardCase& c : cases) {
        SCOPED_TRACE(c.name);
        Position position = Position::FromTable(MakeTable({13, 13, 13, 0}, {}, c.stock), 3);
        std::vector<GameMove> line;
        position.PlaySafeCards(&line);
        if (c.playFirst > 0) {
            Move move;
            move.Add({MoveKind::TalonToFoundation, std::uint8_t(c.playFirst), 0, 0});
            position.Apply(move, &line);
        }
        EXPECT_EQ(line, c.line);
    }
}

// The table may count a position as seen when the same position with another waste size was, but
// only when that waste reaches every talon place this one does. Short talons get every such case;
// long ones may keep some waste sizes apart.
TEST(SolverTest, DrawThreeWasteCountsAsSeenOnlyWhenASeenOneReachesAllItDoes) {
    const std::vector<Card> cards = Cards("2c 3c 4c 5c 6c 7c 8c 9c Tc Jc Qc Kc 2d 3d 4d 5d");
    for (int length : {10, 16}) {
        SCOPED_TRACE(length);
        // One position for each waste size: the queen of spades, taken from just after the waste,
        // lies on the king of diamonds, and the other cards are the talon (the rest of the pack
        // plays no part).
        std::vector<Position> positions;
        for (int waste = 0; waste <= length; ++waste) {
            Table table = MakeTable({0, 0, 0, 0}, {{"", "Kd"}}, "");
            table.stock.assign(cards.begin(), cards.begin() + length);
            table.stock.insert(table.stock.begin() + waste, Cards("Qs")[0]);
            Position position = Position::FromTable(table, 3);
            Move move;
            move.Add({MoveKind::TalonToColumn, std::uint8_t(waste + 1), 0, 0});
            position.Apply(move, nullptr);
            positions.push_back(position);
        }
        for (int first = 0; first <= length; ++first) {
            for (int second = 0; second <= length; ++second) {
                SCOPED_TRACE(testing::Message() << "waste " << first << " then " << second);
                StateTable table;
                table.Reset(std::size_t(1) << 20, 16);
                EXPECT_TRUE(table.Insert(positions[first].Key(), positions[first].Reach()));
                bool seen = !table.Insert(positions[second].Key(), positions[second].Reach());
                bool reachesNoMore = (PlacesReached(second, length) & ~PlacesReached(first, length)) == 0;
                if (seen) {
                    EXPECT_TRUE(reachesNoMore);
                }
                if (length < REACH_SIZES || second == first) {
                    EXPECT_EQ(seen, reachesNoMore);
                }
            }
        }
    }
}

// Short searches share one block of slots and grow inside it, long ones get a block of their own:
// through growth inside the block, out of it, and resets between searches of every kind, the table
// keeps every key it took and nothing from a search before.
TEST(SolverTest, VisitedTableKeepsEveryKeyThroughGrowthAndResets) {
    StateTable table;
    const std::size_t budget = std::size_t(256) << 20;
    // Expected keys and keys inserted: short searches that stop early, fill their first size, grow
    // in the shared block (leaving keys past where the next one starts) and past it, and long
    // searches sized from the start, in the shared block and in one of their own.
    const std::pair<std::uint64_t, std::size_t> searches[] = {
        {2'000, 1'500}, {50'000, 60'000},     {2'000, 200},       {100'000, 300'000}, {1'000'000, 400'000},
        {2'000, 5'000}, {4'000'000, 100'000}, {2'000, 3'300'000}, {2'000, 5'000}};
    for (const auto& [expected, inserted] : searches) {
        SCOPED_TRACE(testing::Message() << expected << " expected, " << inserted << " inserted");
        table.Reset(budget, expected);
        // Every search takes its keys from the start of one sequence: a key left over from a search
        // before would count as seen.
        Rng rng(1);
        std::vector<std::uint64_t> keys(inserted);
        for (std::uint64_t& key : keys) {
            key = rng.Next();
        }
        std::size_t fresh = 0;
        for (std::uint64_t key : keys) {
            fresh += table.Insert(key, 0) ? 1 : 0;
        }
        EXPECT_EQ(fresh, inserted);
        EXPECT_EQ(table.Size(), inserted);
        std::size_t again = 0;
        for (std::uint64_t key : keys) {
            again += table.Insert(key, 0) ? 1 : 0;
        }
        EXPECT_EQ(again, 0u);
        EXPECT_FALSE(table.Full());
    }
}

// A few top cards of each suit off their foundations, spread over columns (one face up each) and
// the stock: small enough for the plain search to settle, varied enough to find unsound pruning.
// Few columns make cards lie on one another, so that some positions are lost.
Table RandomSmallTable(Rng& rng, std::uint32_t maxOff, int usedColumns) {
    Table table;
    std::vector<Card> loose;
    for (int suit = 0; suit < SUITS; ++suit) {
        int off = int(rng.Below(maxOff + 1));
        table.foundations[suit] = {suit, RANKS - off};
        for (int rank = RANKS - off + 1; rank <= RANKS; ++rank) {
            loose.push_back(MakeCard(suit, rank));
        }
    }
    rng.Shuffle(loose);
    for (Card card : loose) {
        int where = int(rng.Below(std::uint32_t(usedColumns) + 2));
        if (where >= usedColumns) {
            table.stock.push_back(card);
        } else {
            table.columns[where].push_back(card);
        }
    }
    for (int k = 0; k < COLUMNS; ++k) {
        table.faceDown[k] = std::max(0, int(table.columns[k].size()) - 1);
    }
    return table;
}

TEST(SolverTest, AgreesWithPlainSearchOnRandomSmallPositions) {
    EverySearch solvers;
    int decided[2][2] = {};
    std::uint64_t positions = RANDOM_POSITIONS;
    if (const char* wanted = std::getenv("SOLVER_RANDOM_POSITIONS")) {
        positions = std::strtoull(wanted, nullptr, 10);
    }
    for (std::uint64_t seed = 0; seed < positions; ++seed) {
        Rng rng(Rng::Derive(2024, seed));
        // Shapes from six cards off with all columns in use (the first 400 positions) to eleven
        // off over three columns: the deeper shapes are where the subtle faults hide.
        std::uint32_t maxOff = seed < RANDOM_POSITIONS ? 6 : 5 + std::uint32_t(seed % 7);
        int usedColumns = seed < RANDOM_POSITIONS ? COLUMNS : 3 + int(seed / 7 % 5);
        Table table = RandomSmallTable(rng, maxOff, usedColumns);
        for (int draw : {1, 3}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " draw " + std::to_string(draw));
            Outcome plain = SearchExhaustively(table, draw, {},
                                               seed < RANDOM_POSITIONS ? PLAIN_LIMIT : SWEEP_PLAIN_LIMIT);
            if (plain == Outcome::Unknown) {
                continue;
            }
            solvers.Check(table, draw, plain);
            ++decided[draw == 3][plain == Outcome::Winnable];
        }
    }
    // Both answers must have come up in both modes, or the comparison proves little.
    for (auto& mode : decided) {
        EXPECT_GT(mode[0], 0);
        EXPECT_GT(mode[1], 0);
    }
}

TEST(SolverTest, WinningLinesOfFullDealsReplay) {
    Solver solver(SolveLimits{200'000});
    int wins = 0;
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        std::vector<Card> pack = FullPack();
        Rng rng(Rng::Derive(77, seed));
        rng.Shuffle(pack);
        Table table = TableFromPack(pack).value();
        for (int draw : {1, 3}) {
            SolveResult result = solver.Solve(table, draw);
            if (result.outcome == Outcome::Winnable) {
                std::string why;
                EXPECT_TRUE(ReplaysToWin(table, draw, result.line, &why)) << "seed " << seed << ": " << why;
                ++wins;
            }
        }
    }
    EXPECT_GT(wins, 20);
}

Table BenchDeal(std::uint64_t seed, std::uint64_t deal) {
    std::vector<Card> pack = FullPack();
    Rng rng(Rng::Derive(seed, deal));
    rng.Shuffle(pack);
    return TableFromPack(pack).value();
}

// Draw-three deals that the searches before the draw-one check do not win within the default
// budget: the draw-one win's line, followed in draw-three, finds theirs.
TEST(SolverTest, DrawOneLineLeadsToDrawThreeWins) {
    struct Deal {
        std::uint64_t seed;
        std::uint64_t deal;
    };
    Solver solver;
    for (const Deal& deal : {Deal{1, 711}, Deal{2, 246}, Deal{2, 444}}) {
        SCOPED_TRACE("seed " + std::to_string(deal.seed) + " deal " + std::to_string(deal.deal));
        const Table table = BenchDeal(deal.seed, deal.deal);
        SolveResult result = solver.Solve(table, 3);
        ASSERT_EQ(result.outcome, Outcome::Winnable);
        std::string why;
        EXPECT_TRUE(ReplaysToWin(table, 3, result.line, &why)) << why;
    }
}

// What a solver holds after a long search must not change a later answer, nor how it was found:
// the memory budget counts what the solve holds, and a command's answers must not depend on which
// thread solved what before.
TEST(SolverTest, AnswersDoNotDependOnEarlierSolves) {
    const SolveLimits limits{1'500'000, std::size_t(24) << 20};
    Solver used(limits);
    used.Solve(BenchDeal(1, 194), 3);
    for (std::uint64_t deal : {122, 290, 7}) {
        const Table table = BenchDeal(1, deal);
        for (int draw : {3, 1}) {
            SolveResult again = used.Solve(table, draw);
            SolveResult fresh = Solver(limits).Solve(table, draw);
            EXPECT_EQ(again.outcome, fresh.outcome) << "deal " << deal << " draw " << draw;
            EXPECT_EQ(again.states, fresh.states) << "deal " << deal << " draw " << draw;
            EXPECT_EQ(again.line.size(), fresh.line.size()) << "deal " << deal << " draw " << draw;
        }
    }
}

// A draw-three deal that no search settles within millions of positions: with a long state budget
// the search would keep growing its stores until the memory budget stops it.
TEST(SolverTest, MemoryBudgetEndsAHardSolveAsUnknown) {
    const Table table = BenchDeal(1, 194);
    // The process as a whole, loosely: unbounded, these searches grew to gigabytes. Tests before
    // this one in the same process may have raised the peak already; it must not grow by much.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long peakBefore = usage.ru_maxrss;
    for (std::size_t megabytes : {4, 12}) {
        const std::size_t budget = megabytes << 20;
        Solver solver(SolveLimits{40'000'000, budget});
        SolveResult result = solver.Solve(table, 3);
        EXPECT_EQ(result.outcome, Outcome::Unknown) << megabytes << " MB";
        EXPECT_LT(result.states, 40'000'000u) << megabytes << " MB";
        EXPECT_GT(result.peakBytes, budget / 2) << megabytes << " MB: the budget was used";
        EXPECT_LE(result.peakBytes, budget) << megabytes << " MB";
    }
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss - peakBefore, 128 * 1024) << "growth of the peak, in kilobytes";
}

} // namespace
} // namespace solver::test
