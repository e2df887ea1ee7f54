// The data-choice dialog.
#include "game/screens/UI_LoginDataUse.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "game/daily/DataDaily.h"
#include "game/screens/Messenger.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/UILoginParts.h"
#include "game/settings/DataManager.h"
#include "game/settings/JsonRecord.h"
#include "game/stats/TotalStats.h"
#include "game/util/GameAdHelper.h"
#include "game/util/SaturatingAdd.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace game {
namespace {
// Sets a cloud record's figures against this device's and lets the player take the cloud's, keep
// the local ones or sign out. SetData keeps the record and fills the six labels; it has to come
// before the choice, because OnCloudBtn passes the kept record to DataManager. CloudFigures puts
// defaults where an entry is missing or unusable, so the dialog can be filled from any record. The
// three button handlers share the answered flag, which OnShow clears, so one opening takes one
// answer.
constexpr float SIDE_W = 540, SIDE_H = 300;

// The record's statistics of one draw mode, or none when missing or not a sound record.
std::optional<TotalStats::Stats> ReadStats(const CloudRecord& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end()) {
        // A missing key is passed over without a log line; a record that is there but cannot be
        // used is logged below.
        return std::nullopt;
    }
    std::string error;
    std::optional<TotalStats::Stats> stats = ParseJsonRecord<TotalStats::Stats>(it->second, &error);
    // A record can parse well and still hold a negative count or score. It is then dropped as a
    // whole, so no part of it reaches the dialog.
    if (stats && (stats->gamePlayed < 0 || stats->bestScore < 0)) {
        error = "a negative figure";
        stats.reset();
    }
    if (!stats) {
        eng::Log("====ex=" + error + " (reading the cloud's " + key + ")");
    }
    return stats;
}

// The text must be a whole number from 0 up to the largest int, with nothing before or after it.
// "12" stays "12" and "007" becomes "7", while "12a", "-3", an empty text and a number too large
// for an int give "0".
std::string WholeNumber(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not a digit and still reports success, so
    // without the check on end "12a" would pass as 12.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) {
        eng::Log("====ex=crowns are not a whole number (reading the cloud's allTimeCrown)");
        return "0";
    }
    return std::to_string(value);
}

// Points at what AddSide built, so Create can store the pointers in the dialog's fields; it owns
// nothing.
struct Side {
    eng::Button* button;
    eng::Label *played, *best, *crowns;
};

// One side's plate: its title, the three figures and its button.
Side AddSide(eng::GameObject* box, const char* name, const char* titleKey, eng::Vec3 at, const char* field,
             const char* plate, const char* buttonKey) {
    eng::GameObject* side = AddFrame(box, name, "Panel_Inner", at, SIDE_W, SIDE_H, 2)->gameObject;
    eng::Label* title = AddLoginText(side, "Title", titleKey, {0, SIDE_H / 2 - 34, 0}, SIDE_W - 40, 44, 32);
    title->font = "bold";
    const char* rowKeys[] = {"GAMES PLAYED", "BEST SCORE", "CROWNS"};
    eng::Label* values[3];
    for (int i = 0; i < 3; ++i) {
        // The rows sit at 60, 14 and -32. The last one, 40 high, ends at -52, and the button below
        // it starts at -60.
        float y = SIDE_H / 2 - 90 - 46 * static_cast<float>(i);
        // Positions are centres. The caption at -70 is 320 wide and starts at -230; the value at
        // 140 is 180 wide and ends at 230, so both keep 40 from the plate's edges at -270 and 270.
        eng::Label* caption = AddLoginText(side, std::string("Row") + std::to_string(i), rowKeys[i],
                                           {-SIDE_W / 2 + 40 + 160, y, 0}, 320, 40, 28);
        caption->align = eng::Label::Align::Left;
        values[i] = AddLoginText(side, std::string("Value") + std::to_string(i), "",
                                 {SIDE_W / 2 - 40 - 90, y, 0}, 180, 40, 30);
        values[i]->align = eng::Label::Align::Right;
        values[i]->font = "bold";
    }
    eng::Button* button =
        AddTextButton(side, field, plate, buttonKey, {0, -SIDE_H / 2 + 52, 0}, SIDE_W - 120, 76, 4);
    // Matched to Side's fields by position, so the order of rowKeys, of these values and of the
    // fields must stay the same.
    return {button, values[0], values[1], values[2]};
}
} // namespace

UI_LoginDataUse::Figures UI_LoginDataUse::CloudFigures(const CloudRecord& record) {
    TotalStats::Stats none;
    // A draw mode that is missing or unusable counts with default figures, and the other mode
    // still shows.
    TotalStats::Stats one = ReadStats(record, TotalStats::DRAW1MODELSTATS).value_or(none);
    TotalStats::Stats three = ReadStats(record, TotalStats::DRAW3MODELSTATS).value_or(none);
    auto crowns = record.find(DataDaily::ALLTIMECROWN);
    // Games add up over the two draw modes, while the best score is the higher one: 12 and 30
    // games with bests of 4000 and 6500 show as 42 and 6500. The cloud's figures are checked only
    // for their sign, so a plain + could overflow.
    return {std::to_string(SaturatingAdd(one.gamePlayed, three.gamePlayed)),
            std::to_string(std::max(one.bestScore, three.bestScore)),
            crowns == record.end() ? "0" : WholeNumber(crowns->second)};
}

UI_LoginDataUse::Figures UI_LoginDataUse::LocalFigures() {
    TotalStats* stats = TotalStats::Instance();
    DataDaily* daily = DataDaily::Instance();
    // Without TotalStats or DataDaily the figures fall back to defaults, so the dialog can still
    // be filled.
    TotalStats::Stats total = stats ? stats->GetTotalStats() : TotalStats::Stats{};
    return {std::to_string(total.gamePlayed), std::to_string(total.bestScore),
            std::to_string(daily ? daily->allTimeCrown() : 0)};
}

UI_LoginDataUse* UI_LoginDataUse::Create(eng::GameObject* parent, int layout) {
    bool landscape = layout == ScreenLayout::LANDSCAPE;
    const float w = landscape ? 1200 : 640, h = landscape ? 620 : 920;
    DialogFrame f = BuildDialogFrame(parent, std::string("UI_LoginDataUse") + ScreenLayout::Suffix(layout),
                                     LoginDepth::DATA_USE, w, h, "login_dataTitle");
    auto* self = f.panel->AddComponent<UI_LoginDataUse>();
    AddLoginText(f.box, "uiText", "login_dataText", {0, h / 2 - 130, 0}, w - 80, 60, 28)->multiLine = true;
    // Portrait stacks the two sides, landscape sets them side by side.
    eng::Vec3 cloudAt = landscape ? eng::Vec3{-290, -15, 0} : eng::Vec3{0, 128, 0};
    // The plates are 540 by 300. Side by side at -290 and 290 they leave 40 between them; stacked
    // at 128 and -184 they leave 12.
    eng::Vec3 localAt = landscape ? eng::Vec3{290, -15, 0} : eng::Vec3{0, -184, 0};
    Side cloud =
        AddSide(f.box, "uiCloud", "login_cloudData", cloudAt, "fb_okBtn", "Btn_Green", "login_useCloud");
    Side local = AddSide(f.box, "uiLocal", "login_localData", localAt, "location_okBtn", "Btn_Blue",
                         "login_keepLocal");
    self->fb_okBtn = cloud.button;
    self->location_okBtn = local.button;
    self->uiCloudPlayed = cloud.played;
    self->uiCloudBest = cloud.best;
    self->uiCloudCrowns = cloud.crowns;
    self->uiLocalPlayed = local.played;
    self->uiLocalBest = local.best;
    self->uiLocalCrowns = local.crowns;
    self->uiLogout =
        AddTextButton(f.box, "uiLogout", "Btn_Grey", "SIGN OUT", {0, -h / 2 + 64, 0}, 300, 72, 4);
    AddDialogClips(self, f.box);
    self->fb_okBtn->onClick.push_back([self] { self->OnCloudBtn(); });
    self->location_okBtn->onClick.push_back([self] { self->OnLocalBtn(); });
    self->uiLogout->onClick.push_back([self] { self->OnLogoutBtn(); });
    self->buttonFields = {
        {"fb_okBtn", self->fb_okBtn}, {"location_okBtn", self->location_okBtn}, {"uiLogout", self->uiLogout}};
    self->labelFields = {{"uiCloudPlayed", cloud.played}, {"uiCloudBest", cloud.best},
                         {"uiCloudCrowns", cloud.crowns}, {"uiLocalPlayed", local.played},
                         {"uiLocalBest", local.best},     {"uiLocalCrowns", local.crowns}};
    return self;
}

void UI_LoginDataUse::SetData(const CloudRecord& cloud) {
    // Kept as a copy, because the player's choice comes later and the caller's record may be gone
    // by then.
    record = cloud;
    Figures c = CloudFigures(record), l = LocalFigures();
    uiCloudPlayed->SetText(c.gamesPlayed);
    uiCloudBest->SetText(c.bestScore);
    uiCloudCrowns->SetText(c.crowns);
    uiLocalPlayed->SetText(l.gamesPlayed);
    uiLocalBest->SetText(l.bestScore);
    uiLocalCrowns->SetText(l.crowns);
}

void UI_LoginDataUse::OnShow() {
    answered = false;
    PlayOpen();
}

void UI_LoginDataUse::OnCloudBtn() {
    // Taps on a hidden or closing dialog are dropped. The answered flag also covers the stretch
    // between the tap and OnClose, when the calls below are still running.
    if (!IsShowing() || IsClosing() || answered) {
        return;
    }
    answered = true;
    GameAdHelper::LogEvent("Login_UseCloud");
    if (DataManager* data = DataManager::Instance()) {
        data->UseCloudData(record);
    }
    // Sent after the cloud data has been taken over, because UITheme's listener reads the settings
    // again to redraw its card-front preview.
    Messenger::Broadcast(Messenger::FB_LOGIN_CHANGE_CARD_FRONT);
    OnClose();
}

void UI_LoginDataUse::OnLocalBtn() {
    if (!IsShowing() || IsClosing() || answered) {
        return;
    }
    answered = true;
    GameAdHelper::LogEvent("Login_KeepLocal");
    // The kept cloud record is not used on this path.
    if (DataManager* data = DataManager::Instance()) {
        data->KeepLocalData();
    }
    OnClose();
}

void UI_LoginDataUse::OnLogoutBtn() {
    if (!IsShowing() || IsClosing() || answered) {
        return;
    }
    answered = true;
    GameAdHelper::LogEvent("Login_DataUse_Logout");
    // Signing out chooses neither set of data, so DataManager is not called. Without an FBManager
    // the dialog still closes.
    if (FBManager* fb = FBManager::Instance()) {
        fb->LogOut();
    }
    OnClose();
}

} // namespace game
