// The card-back catalogue: where it ends, the picker's order, and a stored back the atlas lacks.
#include "game/settings/DataCardback.h"

#include "engine/res/Resources.h"
#include "game/settings/GameSetting.h"
#include "tests/game/GameTestFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace game::test {
namespace {

// Checks how the card backs are found, ordered for the picker, and how a stored back that is not
// there gets replaced. The order and gap tests hand the catalogue a predicate in place of an atlas
// and need no engine. The last test writes a small atlas to disk and registers it with the
// engine's services, where the shared catalogue finds it. Expected lists are written as numbers
// and turned into names by the catalogue's own naming.
std::vector<std::string> Backs(std::initializer_list<int> numbers) {
    std::vector<std::string> out;
    for (int n : numbers) {
        out.push_back(DataCardback::BackName(n));
    }
    return out;
}

TEST(DataCardbackOrderTest, ThePickerShowsThePreferredBacksFirstThenTheRestByNumber) {
    // Comparing names as text works as comparing numbers because the numbers are padded to two
    // digits: 05 sorts below 32, and 33 ends the catalogue.
    std::vector<std::string> backs =
        DataCardback::Catalogue([](const std::string& name) { return name <= DataCardback::BackName(32); });
    ASSERT_EQ(backs.size(), 32u);
    std::vector<std::string> names = DataCardback::TileNames(backs);
    // The grid sorts its tiles by object name.
    std::map<std::string, std::string> shown;
    // A name belongs to the back at the same index. The names must be unique, or the map would
    // drop a back and the order on screen would be undefined.
    for (std::size_t i = 0; i < backs.size(); ++i) {
        EXPECT_TRUE(shown.emplace(names[i], backs[i]).second) << "two tiles named " << names[i];
    }
    std::vector<std::string> order;
    for (const auto& [name, back] : shown) {
        order.push_back(back);
    }
    // Backs 27 to 30 move up behind 4, and 26 behind 9; the others keep their number order.
    EXPECT_EQ(order, Backs({1,  2,  3,  4,  27, 28, 29, 30, 5,  6,  7,  8,  9,  26, 10, 11,
                            12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 31, 32}));
}

TEST(DataCardbackOrderTest, TheCatalogueEndsAtTheFirstMissingNumber) {
    const struct {
        std::set<int> atlas;
        std::size_t backs;
    } cases[] = {
        {{1, 2, 3}, 3}, {{}, 0}, {{2, 3}, 0}, // no first back: nothing
    };
    std::set<int> gap;
    // The set holds 1 to 30 and 32 to 40, so a catalogue that skipped the gap would have 39 backs
    // instead of 30.
    for (int n = 1; n <= 40; ++n) {
        if (n != 31) {
            gap.insert(n);
        }
    }
    auto run = [](const std::set<int>& atlas) {
        return DataCardback::Catalogue([&atlas](const std::string& name) {
            return std::any_of(atlas.begin(), atlas.end(),
                               [&name](int n) { return DataCardback::BackName(n) == name; });
        });
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.atlas).size(), c.backs);
    }
    EXPECT_EQ(run(gap), DataCardback::Catalogue([](const std::string& n) { return n <= "Card-Back-BG-30"; }))
        << "backs 01 to 30, none of the numbers after the gap";
}

// An engine with resources whose card-back atlas holds backs 01 to 05.
class DataCardbackTest : public GameTest {
  protected:
    DataCardbackTest() {
        std::filesystem::create_directories(root / "Atlas");
        std::ofstream atlas(root / "Atlas" / "CardBack.atlas");
        atlas << "atlas CardBack\nimage CardBack.png\nscale 2\n";
        for (int n = 1; n <= 5; ++n) {
            atlas << "sprite " << DataCardback::BackName(n) << " " << n * 200 << " 0 192 272\n";
        }
        // Closing writes out the buffered text before Resources is built on the folder.
        atlas.close();
        resources = std::make_unique<eng::Resources>(root);
        engine->GetServices().resources = resources.get();
    }
    // The engine holds a plain pointer, so it is cleared before the resources member is destroyed,
    // which happens after this body.
    ~DataCardbackTest() override {
        engine->GetServices().resources = nullptr;
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("klondike-backs-" + std::to_string(::getpid()));
    std::unique_ptr<eng::Resources> resources;
};

TEST_F(DataCardbackTest, AStoredBackTheAtlasLacksFallsBackToTheFirstAndIsSaved) {
    const struct {
        const char* stored;
        const char* painted;
    } cases[] = {
        {"Card-Back-BG-04", "Card-Back-BG-04"},
        {"Card-Back-BG-06", "Card-Back-BG-01"}, // one past the end
        {"Card-Back-BG-77", "Card-Back-BG-01"}, // from another device's record
        {"", "Card-Back-BG-01"},
    };
    // Makes sure the atlas written above is the one in use; the rows below depend on 05 being the
    // last back.
    ASSERT_EQ(DataCardback::Instance()->Backs().size(), 5u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        GameSetting& s = *GameSetting::Instance();
        s.cardback = c.stored;
        LogCapture log;
        EXPECT_EQ(DataCardback::CheckedCardback(s), c.painted);
        EXPECT_EQ(s.cardback, c.painted);
        // An empty stored name counts as replaced as well, so it is saved and logged like an
        // unknown one.
        bool replaced = std::string(c.stored) != c.painted;
        EXPECT_EQ(store.GetString("cardback", ""), replaced ? c.painted : "") << "saved only when replaced";
        EXPECT_EQ(log.Contains("is not in the atlas"), replaced);
        // Without this, the next replaced row would find "Card-Back-BG-01" already stored and pass
        // even if nothing had been saved.
        store.DeleteKey("cardback");
    }
}

} // namespace
} // namespace game::test
