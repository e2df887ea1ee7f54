// Packed positions: what the best-first search keeps must rebuild into the very position it packed.
#include "tools/solver/Position.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace solver::test {
namespace {

bool SameMove(const Move& a, const Move& b, const ChainSteps& chains) {
    if (a.count != b.count || a.priority != b.priority) {
        return false;
    }
    const Step* x = a.Steps(&chains);
    const Step* y = b.Steps(&chains);
    for (int i = 0; i < a.count; ++i) {
        if (x[i].kind != y[i].kind || x[i].from != y[i].from || x[i].to != y[i].to ||
            x[i].index != y[i].index) {
            return false;
        }
    }
    return true;
}

// Along random walks through full deals in both modes, every position is packed and rebuilt, and the
// walk goes on from the rebuilt one, so that anything the packing loses shows up in the moves after
// it: the key, the reach and the distances, the moves, and each child's key and game moves (which
// name the foundation piles and the draws) must be those of the position packed.
TEST(PackedTest, RebuildsThePositionPacked) {
    int positions = 0;
    int longChains = 0;
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        Rng rng(Rng::Derive(31, seed));
        std::vector<Card> pack = FullPack();
        rng.Shuffle(pack);
        const Table table = TableFromPack(pack).value();
        for (int draw : {1, 3}) {
            Position position = Position::FromTable(table, draw);
            position.PlaySafeCards(nullptr);
            for (int step = 0; step < 150 && !position.IsDecided(); ++step) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " draw " + std::to_string(draw) + " step " +
                             std::to_string(step));
                Position::Packed packed;
                position.Pack(packed);
                const Position rebuilt = Position::Unpack(packed);
                Position::Packed again;
                rebuilt.Pack(again);
                ASSERT_EQ(std::memcmp(&packed, &again, sizeof packed), 0);
                ASSERT_EQ(rebuilt.Key(), position.Key());
                ASSERT_EQ(rebuilt.Reach(), position.Reach());
                ASSERT_EQ(rebuilt.Distance(), position.Distance());
                ASSERT_EQ(rebuilt.Distance(16), position.Distance(16));
                ASSERT_EQ(rebuilt.HasStuckCard(), position.HasStuckCard());
                ChainSteps chains;
                std::vector<Move> moves;
                std::vector<Move> rebuiltMoves;
                position.GenerateMoves(moves, chains);
                rebuilt.GenerateMoves(rebuiltMoves, chains);
                ASSERT_EQ(moves.size(), rebuiltMoves.size());
                for (std::size_t i = 0; i < moves.size(); ++i) {
                    ASSERT_TRUE(SameMove(moves[i], rebuiltMoves[i], chains)) << "move " << i;
                    longChains += moves[i].count > Move::INLINE;
                    Position child = position;
                    Position rebuiltChild = rebuilt;
                    std::vector<GameMove> line;
                    std::vector<GameMove> rebuiltLine;
                    child.Apply(moves[i], &line, &chains);
                    rebuiltChild.Apply(rebuiltMoves[i], &rebuiltLine, &chains);
                    ASSERT_EQ(rebuiltChild.Key(), child.Key()) << "move " << i;
                    ASSERT_EQ(rebuiltChild.Reach(), child.Reach()) << "move " << i;
                    ASSERT_EQ(rebuiltLine, line) << "move " << i;
                }
                ++positions;
                if (moves.empty()) {
                    break;
                }
                position = rebuilt;
                position.Apply(rebuiltMoves[rng.Below(std::uint32_t(rebuiltMoves.size()))], nullptr, &chains);
            }
        }
    }
    // The walks must have gone deep enough to reach the long moves and thousands of positions.
    EXPECT_GT(positions, 1000);
    EXPECT_GT(longChains, 0);
}

} // namespace
} // namespace solver::test
