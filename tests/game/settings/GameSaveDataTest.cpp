// Tests of the saved-data layer: texts, JSON records, and stored text that is not a record.
#include "game/settings/GameSaveData.h"

#include "game/daily/DataDaily.h"
#include "game/stats/ScoreStats.h"
#include "game/stats/TotalStats.h"
#include "tests/game/GameTestFixture.h"

#include <algorithm>

namespace game::test {
namespace {

// Members deliberately out of alphabetical order: records keep declaration order.
struct Sample {
    int zeta = 0;
    std::string alpha;
    bool operator==(const Sample&) const = default;
    GAME_JSON_RECORD(Sample, zeta, alpha)
};

using GameSaveDataTest = GameTest;

TEST_F(GameSaveDataTest, TextsAreStoredAsTheyAreAndFlushed) {
    GameSaveData& data = *GameSaveData::Instance();
    // An absent key loads as an empty text, so Load alone cannot tell that nothing is stored;
    // Exist can.
    EXPECT_FALSE(data.Exist("SaveHistory_DateTime"));
    EXPECT_EQ(data.Load("SaveHistory_DateTime"), "");

    data.Save("SaveHistory_DateTime", " 2024-03-02 \n");
    // The store logs each write as key=value and each flush as "Flush", in order. The spaces and
    // the newline must come through untrimmed.
    EXPECT_EQ(store.ops, (std::vector<std::string>{"SaveHistory_DateTime= 2024-03-02 \n", "Flush"}));
    EXPECT_TRUE(data.Exist("SaveHistory_DateTime"));
    EXPECT_EQ(data.Load("SaveHistory_DateTime"), " 2024-03-02 \n");
}

TEST_F(GameSaveDataTest, RecordsAreCompactJsonInDeclarationOrderAndReadBack) {
    GameSaveData& data = *GameSaveData::Instance();
    data.SaveFromType("sample", Sample{3, "x y"});
    EXPECT_EQ(store.ops, (std::vector<std::string>{R"(sample={"zeta":3,"alpha":"x y"})", "Flush"}));
    EXPECT_EQ(data.LoadFromType<Sample>("sample"), (Sample{3, "x y"}));

    // Written straight to the store, past the record writer: reading must not depend on the
    // spacing or the member order that SaveFromType produces.
    store.SetString("sample", "{ \"alpha\" : \"b\",\n \"zeta\" : 9 }");
    EXPECT_EQ(data.LoadFromType<Sample>("sample"), (Sample{9, "b"}));
}

TEST_F(GameSaveDataTest, NoObjectForAbsentEmptyOrUnreadableText) {
    // Absent and empty text are the normal state of a new install and stay silent; text that is
    // there but unusable is logged. 2147483648 and -2147483649 lie one past either end of the
    // range. In the last row the bad number sits in a member Sample does not have, and still the
    // whole record is refused.
    const struct {
        const char* what;
        const char* text; // nullptr: key absent
        bool logged;
    } cases[] = {
        {"absent", nullptr, false},
        {"empty", "", false},
        {"not JSON", "{\"zeta\":3,", true},
        {"garbage", "\x01\xff", true},
        {"a member missing", R"({"zeta":3})", true},
        {"a member of the wrong kind", R"({"zeta":"3","alpha":"x"})", true},
        {"not an object", "[3,\"x\"]", true},
        {"null", "null", true},
        {"a fraction", R"({"zeta":3.5,"alpha":"x"})", true},
        {"beyond 32 bits", R"({"zeta":2147483648,"alpha":"x"})", true},
        {"below 32 bits", R"({"zeta":-2147483649,"alpha":"x"})", true},
        {"huge", R"({"zeta":1e300,"alpha":"x"})", true},
        {"too large inside a list", R"({"zeta":3,"alpha":"x","more":[[4294967296]]})", true},
    };
    for (const auto& c : cases) {
        store.DeleteAll();
        if (c.text) {
            store.SetString("sample", c.text);
        }
        // Created anew after the store is filled, so that only lines logged by this case's load
        // count.
        LogCapture log;
        EXPECT_EQ(GameSaveData::Instance()->LoadFromType<Sample>("sample"), std::nullopt) << c.what;
        EXPECT_EQ(log.Contains("====ex="), c.logged) << c.what;
    }
}

TEST_F(GameSaveDataTest, TheEndsOfThe32BitRangeRead) {
    store.SetString("sample", R"({"zeta":2147483647,"alpha":""})");
    EXPECT_EQ(GameSaveData::Instance()->LoadFromType<Sample>("sample"), (Sample{2147483647, ""}));
    store.SetString("sample", R"({"zeta":-2147483648,"alpha":""})");
    // 2147483648 does not fit an int, so the lowest value is written as a subtraction.
    EXPECT_EQ(GameSaveData::Instance()->LoadFromType<Sample>("sample"), (Sample{-2147483647 - 1, ""}));
}

TEST_F(GameSaveDataTest, ABatchStagesItsWritesAndTheOutermostFlushesOnce) {
    GameSaveData& data = *GameSaveData::Instance();
    {
        GameSaveData::Batch outer;
        data.Save("a", "1");
        {
            GameSaveData::Batch inner;
            data.SaveFromType("b", Sample{2, "z"});
            // Even an explicit flush is held back while a batch is open, and the end of the inner
            // batch does not flush either. The check after the inner block therefore sees two
            // writes and no flush.
            data.Flush();
        }
        EXPECT_EQ(store.ops, (std::vector<std::string>{"a=1", R"(b={"zeta":2,"alpha":"z"})"}));
        EXPECT_EQ(data.Load("a"), "1"); // staged writes read back at once
    }
    EXPECT_EQ(store.ops, (std::vector<std::string>{"a=1", R"(b={"zeta":2,"alpha":"z"})", "Flush"}));

    // A batch without writes leaves no flush behind. The save after it flushes at once again,
    // which shows that the ended batches no longer hold anything back.
    store.ops.clear();
    { GameSaveData::Batch nothingWritten; }
    data.Save("c", "3");
    EXPECT_EQ(store.ops, (std::vector<std::string>{"c=3", "Flush"}));
}

TEST_F(GameSaveDataTest, AWinRecordedInsideABatchReachesTheStoreInOneFlush) {
    TotalStats& total = *TotalStats::Instance();
    ScoreStats& scores = *ScoreStats::Instance();
    DataDaily& daily = *DataDaily::Instance();
    // The three objects are fetched before this, so anything written while they are created stays
    // out of the count.
    store.ops.clear();
    {
        GameSaveData::Batch win;
        scores.SetTodayScore(900, 100, 200);
        daily.SetTodayScore(2024, 3, 2, 900);
        total.SetGameStats(1, true, 900, 100, 200);
        EXPECT_EQ(std::count(store.ops.begin(), store.ops.end(), "Flush"), 0);
    }
    std::vector<std::string> keys;
    for (const std::string& op : store.ops) {
        // "Flush" holds no equals sign, so find gives npos and substr keeps the whole word; a
        // write such as "a=1" becomes "a".
        keys.push_back(op.substr(0, op.find('=')));
    }
    // 2024_3 appears twice because a batch delays only the flush: repeated writes to one key are
    // neither merged nor dropped. The single flush must come last, after all the data of the win.
    EXPECT_EQ(keys, (std::vector<std::string>{"scoreDataList", "day7Status", "2024_3", "allTimeCrown",
                                              "2024_3", "draw1ModelStats", "Flush"}));
}

} // namespace
} // namespace game::test
