// The cloud record: collecting it, checking it, applying it, and telling the sync what changed.
#include "game/settings/DataManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/daily/DataDaily.h"
#include "game/screens/Messenger.h"
#include "game/settings/CloudMerge.h"
#include "game/settings/CloudSync.h"
#include "game/settings/DataBackdrop.h"
#include "game/settings/DataCardback.h"
#include "game/settings/GameSaveData.h"
#include "game/settings/GameSetting.h"
#include "game/settings/JsonRecord.h"
#include "game/settings/MyPlayerPrefs.h"
#include "game/settings/SignIn.h"
#include "game/stats/TotalStats.h"

#include <charconv>

namespace game {

namespace {

// Moves the player's looks, daily records and statistics between this device and the cloud record,
// a map from key to text. LocalRecord collects the values, CheckRecord vets a record and
// ApplyRecord writes one into the game. A connection enters through GetUserDataToPlayFab: a first
// one passes through FirstRecordRead and, at once or after the player's choice, Settle; a later
// one is left to the sync. The Save methods hand key names to Changed, which marks them in the
// sync. lastRead carries the first record from its reading to Settle.
constexpr const char* CARD_FRONT = "cardFront";
constexpr const char* CARD_BACK = "cardBack";
constexpr const char* BG_IMAGE = "BgImage";
// Styles run from 0 to 4. The message in CheckValue spells that range out as text, so both change
// together.
constexpr int STYLE_COUNT = 5;

// Where this device keeps when it last changed a theme; the record carries it as "<key>Time".
std::string ThemeTimeSetting(const std::string& key) {
    return "Cloud_" + ThemeTimeKey(key);
}

// The number must fill the whole text: for "12a" the parse stops before the "a", so end is not the
// end of the text and nothing is returned. Empty text, a number too large for int and one outside
// low to high also give nullopt.
std::optional<int> Decimal(const std::string& text, int low, int high) {
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || n < low || n > high) {
        return std::nullopt;
    }
    return n;
}

bool BackdropExists(const std::string& name) {
    DataBackdrop* catalogue = DataBackdrop::Instance();
    if (!catalogue || catalogue->resourcesBackdrop.empty()) {
        return !name.empty(); // a run without resources has no catalogue to check against
    }
    // The player's own pictures are not among the resources, so they are looked up separately.
    const auto& own = catalogue->dataPathBackdrop;
    return catalogue->IsInResource(name) || std::find(own.begin(), own.end(), name) != own.end();
}

// Picks the test by key and fills why only when it refuses. A key that matches no branch, such as
// "userId", passes unchecked, so a new key that needs a rule needs a branch here.
bool CheckValue(const std::string& key, const std::string& value, std::string& why) {
    if (key == CARD_FRONT) {
        if (!Decimal(value, 0, STYLE_COUNT - 1)) {
            why = "style " + eng::Excerpt(value) + " is not 0 to 4";
            return false;
        }
    } else if (key == CARD_BACK) {
        DataCardback* backs = DataCardback::Instance();
        // Without a catalogue any name but the empty one is accepted.
        if (value.empty() || (backs && !backs->Accepts(value))) {
            why = "card back " + eng::Excerpt(value) + " is not on this device";
            return false;
        }
    } else if (key == BG_IMAGE) {
        if (!BackdropExists(value)) {
            why = "backdrop " + eng::Excerpt(value) + " is not on this device";
            return false;
        }
    } else if (key == DataDaily::ALLTIMECROWN) {
        if (!Decimal(value, 0, INT32_MAX)) {
            why = "crown count " + eng::Excerpt(value) + " is not a decimal number";
            return false;
        }
    } else if (IsMonthKey(key)) {
        // The length is tested as well as the values, so 30 scores are refused, and so is a single
        // negative one.
        auto days = ParseJsonRecord<std::vector<int>>(value);
        if (!days || days->size() != DataDaily::MONTH_ENTRIES ||
            std::any_of(days->begin(), days->end(), [](int s) { return s < 0; })) {
            why = "month " + key + " is not 31 scores";
            return false;
        }
    } else if (key == TotalStats::DRAW1MODELSTATS || key == TotalStats::DRAW3MODELSTATS) {
        auto stats = ParseJsonRecord<TotalStats::Stats>(value);
        // Wins cannot exceed games played: 10 played with 11 won is refused, 10 with 10 passes.
        if (!stats || stats->gamePlayed < 0 || stats->gameWon < 0 || stats->gameWon > stats->gamePlayed ||
            stats->bestMoves < 0 || stats->bestTime < 0 || stats->winningStreak < 0) {
            why = key + " is not a statistics record";
            return false;
        }
    } else if (!ThemeTimeKey(key).empty() || key.ends_with("Time")) {
        // An empty time is accepted here, and ApplyRecord then leaves the device's own time as it
        // is.
        if (!Decimal(value, 0, INT32_MAX) && !value.empty()) {
            why = key + " is not a time";
            return false;
        }
    }
    return true;
}

std::vector<std::string> Keys(const CloudRecord& record) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : record) {
        keys.push_back(key);
    }
    return keys;
}

} // namespace

// Sources that do not exist yet are left out instead of being written as empty values, so the
// record may hold only some of the keys.
CloudRecord DataManager::LocalRecord() const {
    CloudRecord record;
    if (!userId.empty()) {
        record["userId"] = userId;
    }
    // userName is empty until a profile has been read in this run; the stored name stands in for
    // it.
    const std::string name = !userName.empty() ? userName : MyPlayerPrefs::GetString("FB_Name");
    if (!name.empty()) {
        record["userName"] = name;
    }
    if (GameSetting* s = GameSetting::Instance()) {
        record[CARD_FRONT] = std::to_string(s->style);
        record[CARD_BACK] = s->cardback;
        record[BG_IMAGE] = s->backdrop;
    }
    for (const char* key : {CARD_FRONT, CARD_BACK, BG_IMAGE}) {
        // A theme never changed on this device has no stored time and reads as 0, so its time key
        // is left out.
        if (const int time = MyPlayerPrefs::GetInt(ThemeTimeSetting(key)); time > 0) {
            record[ThemeTimeKey(key)] = std::to_string(time);
        }
    }
    if (DataDaily* daily = DataDaily::Instance()) {
        // merge keeps the entry already present when both maps hold a key, so these records cannot
        // replace the values set above.
        record.merge(daily->GetDailyData());
    }
    if (TotalStats* stats = TotalStats::Instance()) {
        record.merge(stats->GetStatsData());
    }
    return record;
}

// Stops at the first value refused, so why describes that one only.
bool DataManager::CheckRecord(const CloudRecord& record, std::string& why) {
    for (const auto& [key, value] : record) {
        if (!CheckValue(key, value, why)) {
            return false;
        }
    }
    return true;
}

bool DataManager::ApplyRecord(const CloudRecord& record) {
    std::string why;
    // The check comes before the first write: a record with one bad month must not leave its
    // themes applied. It also ensures that the record's numbers read below by dereferencing
    // Decimal do parse.
    if (!CheckRecord(record, why)) {
        eng::Log("====ex=the cloud record is not taken: " + why);
        return false;
    }
    GameSaveData::Batch batch;
    if (GameSetting* s = GameSetting::Instance()) {
        // A theme the record lacks keeps its current value, so a partial record changes only what
        // it names.
        auto text = [&record](const char* key, const std::string& otherwise) {
            auto it = record.find(key);
            return it == record.end() ? otherwise : it->second;
        };
        s->SetLooks(*Decimal(text(CARD_FRONT, std::to_string(s->style)), 0, STYLE_COUNT - 1),
                    text(CARD_BACK, s->cardback), text(BG_IMAGE, s->backdrop));
    }
    for (const char* key : {CARD_FRONT, CARD_BACK, BG_IMAGE}) {
        if (auto it = record.find(ThemeTimeKey(key)); it != record.end() && !it->second.empty()) {
            // The record's change time is stored along with the theme, not the present time;
            // otherwise a theme taken from the cloud would look newly changed on this device.
            MyPlayerPrefs::SetInt(ThemeTimeSetting(key), *Decimal(it->second, 0, INT32_MAX));
        }
    }
    if (DataDaily* daily = DataDaily::Instance()) {
        daily->SetLoginDailyData(record);
    }
    if (TotalStats* stats = TotalStats::Instance()) {
        stats->SetStatsData(record);
    }
    GameSaveData::Instance()->Flush();
    return true;
}

void DataManager::GetUserDataToPlayFab(const std::string& myPlayFabId, bool isFirst) {
    playFabId = myPlayFabId;
    CloudSync* sync = FBManager::Instance()->Sync();
    if (!sync) {
        return;
    }
    // Until this device has settled its first connection the record goes to the choice, unmerged.
    const bool first = isFirst && !MyPlayerPrefs::HasKey("First_Login");
    // The handler is set before Opened starts the reading, so the reply finds it. On a later
    // connection it is set to nullptr, which removes one left by a first connection that was never
    // settled.
    sync->onRead =
        first
            ? std::function<void(const CloudEntries&)>([this](const CloudEntries& e) { FirstRecordRead(e); })
            : nullptr;
    sync->Opened(!first);
}

void DataManager::FirstRecordRead(const CloudEntries& entries) {
    if (CloudSync* sync = FBManager::Instance()->Sync()) {
        // The handler serves one reading only; later ones are the sync's own business.
        sync->onRead = nullptr;
    }
    CloudRecord record;
    for (const auto& [key, e] : entries) {
        record[key] = e.value;
    }
    // Kept because the player's answer may come much later, and Settle needs these entries then.
    lastRead = entries;
    // "userId" tells a record written by this game's upload from an empty one. With it the player
    // has to choose, and nothing is settled until UseCloudData or KeepLocalData is called; without
    // it the local data goes up directly.
    if (record.contains("userId")) {
        FBManager& fb = *FBManager::Instance();
        if (fb.hooks.showDataChoice) {
            fb.hooks.showDataChoice(record);
        } else {
            eng::Log("the cloud holds a record; no dialog to choose with");
        }
        return;
    }
    MyPlayerPrefs::SetBool("First_Login", true); // flushed with the rest of the settling
    if (FBManager::Instance()->hooks.showNewCardFront) {
        FBManager::Instance()->hooks.showNewCardFront();
    }
    Settle();
}

void DataManager::UseCloudData(const CloudRecord& record) {
    GameSaveData::Batch batch; // the record, the sign-in and the sync's bookkeeping in one flush
    // A refused record leaves the connection unsettled: "First_Login" stays unset, so the next
    // connection offers the choice again.
    if (ApplyRecord(record)) {
        Settle();
    }
}

void DataManager::KeepLocalData() {
    // Nothing is applied: Settle alone sends up the local values.
    Settle();
}

// The first connection is settled: what the service holds is agreed as read, this device's record
// goes up where it differs, and the player now counts as signed in.
void DataManager::Settle() {
    FBManager& fb = *FBManager::Instance();
    {
        // The inner block ends the batch before the broadcast, so listeners run after the settling
        // has been written.
        GameSaveData::Batch batch;
        MyPlayerPrefs::SetBool("First_Login", true);
        // The name may still be empty if the profile has not arrived. OnProfile then stores it,
        // since "First_Login" is set by that time.
        MyPlayerPrefs::SetString("FB_Name", fb.userName);
        if (CloudSync* sync = fb.Sync()) {
            // Must run before lastRead is cleared and before the upload is marked, which relies on
            // what was agreed.
            sync->Agree(lastRead);
        }
        lastRead.clear();
        SaveUserAllDataToPlayFab();
        GameSaveData::Instance()->Flush();
    }
    Messenger::Broadcast(Messenger::FB_LOGIN_SUCCESS_CALLBACK);
}

void DataManager::Changed(const std::vector<std::string>& keys, bool themeChange) {
    FBManager* fb = FBManager::Instance();
    CloudSync* sync = fb ? fb->Sync() : nullptr;
    // Changes made while the connection is closed still count if the player is signed in: they are
    // marked now and sent once it opens.
    if (!sync || (!fb->isLogin && !PlayerSignedIn())) {
        return;
    }
    if (themeChange) {
        eng::Engine* engine = eng::Engine::Current();
        // Without an engine the time is 0, which LocalRecord treats as no time.
        const auto now = static_cast<int>(engine ? engine->Clock().UnixSeconds() : 0);
        for (const std::string& key : keys) {
            MyPlayerPrefs::SetInt(ThemeTimeSetting(key), now);
        }
        // The time travels with its theme: {"cardBack"} is marked as "cardBack" and
        // "cardBackTime".
        std::vector<std::string> withTimes = keys;
        for (const std::string& key : keys) {
            withTimes.push_back(ThemeTimeKey(key));
        }
        sync->MarkChanged(withTimes);
    } else {
        sync->MarkChanged(keys);
    }
    if (fb->isLogin) {
        // Ticks at once instead of waiting for the next frame's Update.
        sync->Tick();
    }
}

void DataManager::SaveUserAllDataToPlayFab() {
    if (FBManager::Instance()->isLogin) {
        // Passed as no theme change, so a full upload does not stamp the themes with a new time.
        Changed(Keys(LocalRecord()), false);
    }
}

void DataManager::SaveCardFrontDataToPlayFab() {
    Changed({CARD_FRONT}, true);
}

void DataManager::SaveCardBackDataToPlayFab() {
    Changed({CARD_BACK}, true);
}

void DataManager::SaveBgImageDataToPlayFab() {
    Changed({BG_IMAGE}, true);
}

void DataManager::SaveStatsDataToPlayFab() {
    Changed(Keys(TotalStats::Instance()->GetStatsData()), false);
}

void DataManager::SaveDailyDataToPlayFab() {
    Changed(Keys(DataDaily::Instance()->GetDailyData()), false);
}

// Clears only what belongs to the account; looks, daily records and statistics stay on the device.
void DataManager::Clear() {
    userId.clear();
    userName.clear();
    headImageUrl.clear();
    playFabId.clear();
    lastRead.clear();
}

} // namespace game
