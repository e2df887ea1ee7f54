// Script commands for the screens.
#include "game/app/ScreenScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/app/ScriptSupport.h"
#include "game/daily/DataDaily.h"
#include "game/daily/UIDaily.h"
#include "game/daily/UIDaily30GetCrown.h"
#include "game/daily/UIDaily30GetMedal.h"
#include "game/daily/UIDate.h"
#include "game/deals/Utils.h"
#include "game/screens/Messenger.h"
#include "game/screens/UIBottom.h"
#include "game/screens/UIControl.h"
#include "game/screens/UIGameTipBox.h"
#include "game/screens/UILogin.h"
#include "game/screens/UIMessageBoxNYLogin.h"
#include "game/screens/UITheme.h"
#include "game/screens/UITop.h"
#include "game/screens/UI_LoginDataUse.h"
#include "game/screens/UI_LoginGetCardFront.h"
#include "game/settings/FBManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SignIn.h"
#include "game/table/CardBase.h"
#include "game/util/GameAdHelper.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace game {
namespace {
using eng::CommandResult;
using eng::ScriptRun;
using Args = std::vector<std::string>;
using Json = nlohmann::ordered_json;

// Gives scripts commands to tap the game's screens, change settings and stored values, and write
// the state out as JSON. RegisterScreenCommands ties the command names to handlers, which fail the
// run with a message when an argument does not fit. Taps go from a named button or tile through
// ObjectTapPoint, which finds a pixel where the object itself would be hit, to a queued press and
// release. DumpScreens gathers the state by way of DumpScreen, DumpDaily and DumpLogin. Handlers
// that cause a visible change yield afterwards, before the script's next command.
UIControl* Screens(ScriptRun& run) {
    if (!Control(run)) {
        return nullptr;
    }
    if (!UIControl::uiControl) {
        run.Fail("the main screen's bars are not built");
    }
    return UIControl::uiControl;
}

// A label with a key is looked up in the localization by that key; one without gives its own text.
// Dumps therefore hold words, not keys.
std::string Shown(const eng::Label* label) {
    return label->Key().empty() ? label->Text() : Utils::GetLocalizationValue(label->Key());
}

Json DumpDaily(const UIDaily& d) {
    // Turns a list of objects into flags in the same order: three icons with the second one on
    // give [false, true, false]. ActiveSelf ignores whether a parent is hidden.
    auto shown = [](const auto& list) {
        Json a = Json::array();
        for (const eng::GameObject* go : list) {
            a.push_back(go->ActiveSelf());
        }
        return a;
    };
    std::string button = "none";
    // The last active button of the three gives the name, so play and replay both active would
    // read "replay"; with none active it stays "none".
    for (const auto& [name, b] :
         {std::pair{"play", d.uiPlayButton}, std::pair{"unlock", d.uiUnlockPlayButton},
          std::pair{"replay", d.uiReplayButton}}) {
        button = b->gameObject->ActiveSelf() ? name : button;
    }
    Json cells = Json::array();
    for (const UIDate* c : d.dateList) {
        // A hidden cell is written as day 0 with every flag false, so whatever state it still
        // holds does not reach the dump.
        const bool shownCell = c->IsShown();
        cells.push_back({{"day", shownCell ? c->day : 0},
                         {"crown", shownCell && c->IsShowCrown()},
                         {"platinum", shownCell && c->IsShowPlatinumCrown()},
                         {"clickable", shownCell && c->clickable},
                         {"before", shownCell && c->uiBefore->ActiveSelf()},
                         {"today", shownCell && c->uiTodayMark->ActiveSelf()},
                         {"selected", shownCell && c->IsSelected()},
                         {"new", shownCell && c->uiNewTipGo->ActiveSelf()}});
    }
    Json tips = Json::array();
    // The status and progress lists are read by the tip box's index and must be at least as long
    // as the box list.
    for (std::size_t i = 0; i < d.uiMedalTipBox.size(); ++i) {
        tips.push_back({{"shown", d.uiMedalTipBox[i]->ActiveSelf()},
                        {"status", Shown(d.uiMedalTipBoxStatus[i])},
                        {"progress", Shown(d.uiMedalTipBoxProgress[i])}});
    }
    const DataDaily* data = DataDaily::Instance();
    // Absent things keep their field with a stand-out value: an empty text when no day is
    // selected, and -1 for medalPopup while that popup is closed.
    return {{"month", {data->showingYear, data->showingMonth}},
            {"today", d.Today().ToString()},
            {"title", Shown(d.uiTitle)},
            {"selected", d.selectedDate ? d.selectedDate->Date().ToString() : ""},
            {"dayTitle", Shown(d.uiDayTitle)},
            {"dayState", Shown(d.uiDayState)},
            {"button", button},
            {"monthWins", Shown(d.uiMonthWinTimes)},
            {"allWins", Shown(d.uiAllWinTimes)},
            {"totalDays", Shown(d.uiTotalDays)},
            {"progress", d.Progress()},
            {"medalBar", shown(d.uiMedalBarIcon)},
            {"medalTop", shown(d.uiMedalTopIcon)},
            {"dayStateIcon", shown(d.uiDayStateIcon)},
            {"tips", tips},
            {"notify", d.uiCheckToggle->Value()},
            {"crownPopup", d.uiGetCrown->IsShowing()},
            {"medalPopup", d.uiGetMedal->IsShowing() ? d.uiGetMedal->ShownMedal() : -1},
            {"cells", cells}};
}

Json DumpScreen(const UIControl& ui, const UIControl::Entry& e) {
    // The current orientation is the index into the screen's two variants. Labels, buttons and
    // objects come from that variant, while "variants" below tells for both whether they show.
    UIBase* inUse = e.variants[static_cast<std::size_t>(ui.currentOrientation())];
    Json labels = Json::object(), buttons = Json::object();
    for (const auto& [field, label] : inUse->labelFields) {
        labels[field] = Shown(label);
    }
    for (const auto& [field, button] : inUse->buttonFields) {
        // Visible takes the parents into account. Enabled needs both the component switched on and
        // interactable set, so a greyed button can be visible but not enabled.
        buttons[field] = {{"visible", button->gameObject->ActiveInHierarchy()},
                          {"enabled", button->Enabled() && button->interactable},
                          {"x", button->gameObject->localPosition.x}};
    }
    Json objects = Json::object();
    for (const auto& [field, go] : inUse->objectFields) {
        objects[field] = go->ActiveInHierarchy();
    }
    Json out = {{"showing", inUse->IsShowing()},
                {"variant", ui.currentOrientation()},
                {"variants", {e.variants[0]->IsShowing(), e.variants[1]->IsShowing()}},
                {"labels", labels},
                {"buttons", buttons},
                {"objects", objects}};
    // The casts add a section for the kinds of screen that have one; for the others the keys are
    // left out instead of being written empty.
    if (const auto* picker = dynamic_cast<const UIThemePicker*>(inUse)) {
        Json tiles = Json::array();
        for (const ThemeTile& t : picker->Tiles()) {
            tiles.push_back(
                {{"name", t.name}, {"selected", t.selected}, {"locked", t.locked}, {"new", t.isNew}});
        }
        out["tiles"] = tiles;
        // Counts the objects under the grid, apart from the tiles the picker lists, so that a
        // script can compare the two. Without a grid it is 0.
        out["tileObjects"] = picker->uiGrid ? picker->uiGrid->gameObject->Children().size() : 0;
        const eng::GameObject* frame = picker->uiSelect ? picker->uiSelect->gameObject : nullptr;
        out["frame"] = {{"shown", frame && frame->ActiveSelf()},
                        {"x", frame ? frame->localPosition.x : 0},
                        {"y", frame ? frame->localPosition.y : 0}};
    }
    if (const auto* daily = dynamic_cast<const UIDaily*>(inUse)) {
        out["daily"] = DumpDaily(*daily);
    }
    return out;
}

// The screen's button named "SCREEN/FIELD", or nullptr with the run failed saying why.
eng::Button* FindButton(ScriptRun& run, const UIControl& ui, const std::string& path) {
    // Splits at the first slash: "a/b/c" means screen "a" and field "b/c".
    auto slash = path.find('/');
    if (slash == std::string::npos) {
        run.Fail("tapbutton wants SCREEN/FIELD, not '" + path + "'");
        return nullptr;
    }
    std::string screenName = path.substr(0, slash), field = path.substr(slash + 1);
    UIBase* screen = ui.Find(screenName);
    if (!screen) {
        run.Fail("tapbutton " + path + ": no screen '" + screenName + "'");
        return nullptr;
    }
    auto it = screen->buttonFields.find(field);
    if (it == screen->buttonFields.end()) {
        run.Fail("tapbutton " + path + ": screen '" + screenName + "' has no button '" + field + "'");
        return nullptr;
    }
    // A button under a hidden parent counts as hidden too, so a script cannot tap something the
    // player does not see.
    if (!it->second->gameObject->ActiveInHierarchy()) {
        run.Fail("tapbutton " + path + ": the button is hidden");
        return nullptr;
    }
    return it->second;
}

} // namespace

bool ObjectTapPoint(eng::AppContext& app, const eng::GameObject& go, eng::Vec2& px, std::string& coveredBy) {
    // The anchors are brought up to date first, as the corners read below would otherwise belong
    // to an older layout. The object must carry a Widget.
    app.ui->UpdateAllAnchors();
    const auto* widget = go.GetComponent<eng::Widget>();
    eng::Vec2 c[4];
    widget->WorldCorners(c);
    const eng::DeviceInfo& d = app.engine->Device();
    eng::Affine2D toPixels = eng::WorldToPixels(d.screenWidth, d.screenHeight);
    // The centre; for an area around a panel (a tap outside it), the first point near a corner
    // that the panel leaves free.
    const eng::Vec2 spots[] = {{0.5f, 0.5f}, {0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}};
    eng::Widget* first = nullptr; // what covers the centre
    for (eng::Vec2 f : spots) {
        // Walks from corner 0 along the edges to corners 3 and 1, which also works for a turned
        // widget. With corners 0, 3 and 1 at (0, 0), (200, 0) and (0, 100), the spot (0.9, 0.1) is
        // (180, 10).
        eng::Vec2 world = c[0] + (c[3] - c[0]) * f.x + (c[1] - c[0]) * f.y;
        px = toPixels.Apply(world);
        eng::Widget* hit = app.ui->HitTest(px.x, px.y);
        // A hit on a child, such as a caption, counts as a hit on the object. px already holds the
        // point when this returns, and coveredBy is left untouched.
        if (hit && (hit->gameObject == &go || hit->gameObject->IsChildOf(&go))) {
            return true;
        }
        // The centre is the one spot with x at 0.5, so the name reported on failure is of what
        // lies there, not at a corner.
        if (f.x == 0.5f) {
            first = hit;
        }
    }
    // The loop left px at the last corner tried; it goes back to the centre for callers that tap
    // in spite of the cover. An empty coveredBy means that nothing was hit there.
    px = toPixels.Apply((c[0] + c[2]) * 0.5f);
    coveredBy = first ? first->gameObject->name : std::string();
    return false;
}

bool ButtonTapPoint(eng::AppContext& app, const eng::Button& button, eng::Vec2& px, std::string& coveredBy) {
    return ObjectTapPoint(app, *button.gameObject, px, coveredBy);
}

namespace {

// Presses and releases a finger on an object of the screens, through the touch dispatch. Unless
// throughCover, an object that something else covers fails the run instead.
CommandResult TapObject(ScriptRun& run, eng::GameObject* go, const std::string& what,
                        bool throughCover = false) {
    eng::AppContext& app = App(run);
    eng::Vec2 px;
    std::string cover;
    if (!ObjectTapPoint(app, *go, px, cover)) {
        std::string on = cover.empty() ? std::string("nothing touchable") : "'" + cover + "'";
        if (!throughCover) {
            run.Fail(what + ": covered by " + on);
            return CommandResult::Failed;
        }
        // With throughCover the tap still goes to the centre, and the log tells what will receive
        // it.
        eng::Log(what + ": lands on " + on);
    }
    app.engine->QueuePointer({eng::PointerPhase::Down, 0, px.x, px.y});
    app.engine->QueuePointer({eng::PointerPhase::Up, 0, px.x, px.y});
    // Yields once both events are queued, so the script does not run straight on to a command that
    // expects the tap's result.
    run.Yield();
    return CommandResult::Done;
}

CommandResult TapButton(ScriptRun& run, const Args& a) {
    UIControl* ui = Screens(run);
    // A missing screen or button leaves the pointer null, and the failure has been reported by
    // then, so no message is added here.
    eng::Button* button = ui ? FindButton(run, *ui, a[0]) : nullptr;
    if (!button) {
        return CommandResult::Failed;
    }
    return TapObject(run, button->gameObject, "tapbutton " + a[0]);
}

// A picker's tile by its place in the order shown, scrolled into view first as a finger would. A
// tile under something else (a lock) is tapped all the same: the finger lands on what covers it.
CommandResult TapTile(ScriptRun& run, const Args& a) {
    UIControl* ui = Screens(run);
    if (!ui) {
        return CommandResult::Failed;
    }
    long long index = -1;
    // The kind of screen decides what the index means: a calendar cell for daily, a place in the
    // shown order for a picker. An unknown name passes both casts as null and ends in the usage
    // message.
    if (auto* daily = dynamic_cast<UIDaily*>(ui->Find(a[0]))) {
        // The calendar's cells by index, hidden ones included: the finger lands where the cell would be.
        if (!daily->IsShowing() || !ScriptRun::ParseInt(a[1], index) || index < 0 ||
            index >= UIDaily::CELLS) {
            run.Fail("taptile daily wants a cell from 0 to 41 of the calendar showing");
            return CommandResult::Failed;
        }
        UIDate* cell = daily->dateList[static_cast<std::size_t>(index)];
        return TapObject(run, cell->uiBG_Light->gameObject, "taptile daily " + a[1], true);
    }
    auto* picker = dynamic_cast<UIThemePicker*>(ui->Find(a[0]));
    if (!picker || !ScriptRun::ParseInt(a[1], index)) {
        run.Fail("taptile wants a picker (backdropPicker, cardBackPicker, cardFrontPicker) or daily, and an "
                 "index");
        return CommandResult::Failed;
    }
    std::vector<ThemeTile> tiles = picker->Tiles();
    if (!picker->IsShowing() || index < 0 || index >= static_cast<long long>(tiles.size())) {
        run.Fail("taptile " + a[0] + " " + a[1] + ": the picker shows " +
                 (picker->IsShowing() ? std::to_string(tiles.size()) + " tiles" : std::string("nothing")));
        return CommandResult::Failed;
    }
    eng::GameObject* tile = tiles[static_cast<std::size_t>(index)].go;
    // Has to come before the tap, because the tap point is worked out from where the tile lies at
    // that moment.
    picker->Reveal(tile);
    return TapObject(run, tile, "taptile " + a[0] + " " + a[1], true);
}

// Pairs a script's name for a setting with a pointer to the GameSetting member, so Setting can
// write any listed field without a branch for it.
struct IntSetting {
    const char* name;
    int GameSetting::*field;
};
struct TextSetting {
    const char* name;
    std::string GameSetting::*field;
};
// A new whole-number setting needs a row here, and a branch in ApplySetting if something on screen
// must follow it.
constexpr IntSetting INT_SETTINGS[] = {
    {"hint", &GameSetting::hint},
    {"sound", &GameSetting::sound},
    {"cardMode", &GameSetting::cardMode},
    {"timeMoves", &GameSetting::timeMoves},
    {"leftHanded", &GameSetting::leftHanded},
    {"scoring", &GameSetting::scoring},
    {"style", &GameSetting::style},
    {"orientation", &GameSetting::orientation},
};
constexpr TextSetting TEXT_SETTINGS[] = {{"backdrop", &GameSetting::backdrop},
                                         {"cardback", &GameSetting::cardback},
                                         {"language", &GameSetting::language}};

// What the options and theme screens run after changing a setting.
void ApplySetting(const std::string& name, GameControl& gc, UIControl* ui) {
    // Names without a branch, such as hint or sound, are just stored. The two layout changes are
    // left out while the bars are not built.
    if (name == "leftHanded" && ui) {
        ui->ChangeHandedLayout();
    } else if (name == "orientation" && ui) {
        // Reads the value back from GameSetting, so the new value must be stored before this
        // function is called.
        ui->ChangeOrientation(GameSetting::Instance()->orientation);
    } else if (name == "style") {
        gc.ChangeCardFront();
    } else if (name == "cardback") {
        gc.ChangeCardBack();
    } else if (name == "backdrop") {
        gc.ChangeBackdrop();
    } else if (name == "language") {
        if (auto* loc = gc.GetEngine().GetServices().localization) {
            loc->SetLanguage(GameSetting::Instance()->language);
        }
    }
}

CommandResult Setting(ScriptRun& run, const Args& a) {
    GameControl* gc = Control(run);
    GameSetting* settings = GameSetting::Instance();
    if (!gc || !settings) {
        return CommandResult::Failed;
    }
    bool known = false;
    for (const IntSetting& s : INT_SETTINGS) {
        if (a[0] == s.name) {
            long long v = 0;
            // Text that does not parse ends the command before any field is written or saved.
            if (!ScriptRun::ParseInt(a[1], v)) {
                run.Fail("setting " + a[0] + " wants a whole number, not '" + a[1] + "'");
                return CommandResult::Failed;
            }
            settings->*s.field = static_cast<int>(v);
            known = true;
        }
    }
    for (const TextSetting& s : TEXT_SETTINGS) {
        if (a[0] == s.name) {
            settings->*s.field = a[1];
            known = true;
        }
    }
    if (!known) {
        run.Fail("setting: no setting '" + a[0] + "'");
        return CommandResult::Failed;
    }
    // Reached once a table has matched, so an unknown name neither saves nor applies anything.
    // Applying comes last because it reads the stored value.
    settings->Save();
    ApplySetting(a[0], *gc, UIControl::uiControl);
    run.Yield();
    return CommandResult::Done;
}

CommandResult SetStore(ScriptRun& run, const Args& a) {
    eng::KeyValueStore& store = App(run).engine->Store();
    if (a[1] == "int") {
        long long v = 0;
        // The range test makes the cast below exact: 2147483647 is accepted and 2147483648 is
        // refused.
        if (!ScriptRun::ParseInt(a[2], v) || v < INT32_MIN || v > INT32_MAX) {
            run.Fail("setstore: '" + a[2] + "' is not a 32-bit integer");
            return CommandResult::Failed;
        }
        store.SetInt(a[0], static_cast<int>(v));
    } else if (a[1] == "text") {
        store.SetString(a[0], a[2]);
    } else {
        run.Fail("setstore wants int or text, not '" + a[1] + "'");
        return CommandResult::Failed;
    }
    // Flushed at once, so the change does not wait for a later save.
    store.Flush();
    return CommandResult::Done;
}

// The stored value of each key as JSON: a text, else an integer, or null when absent.
CommandResult DumpStore(ScriptRun& run, const Args& a) {
    const eng::KeyValueStore& store = App(run).engine->Store();
    Json out = Json::object();
    // a[0] is the file, so the keys start at 1. A key given twice is written once, as the second
    // assignment replaces the first.
    for (std::size_t i = 1; i < a.size(); ++i) {
        const std::string& key = a[i];
        if (!store.HasKey(key)) {
            // Null keeps an absent key apart from a stored 0 or an empty text.
            out[key] = nullptr;
        } else if (std::string text = store.GetString(key, "\x01"); text != "\x01") {
            // GetString returned something other than the "\x01" given as its default, so the key
            // holds a text.
            out[key] = text;
        } else {
            out[key] = store.GetInt(key);
        }
    }
    std::ofstream file(a[0], std::ios::binary);
    file << out.dump() << "\n";
    // One test is enough for a file that could not be opened: the stream is then already in a
    // failed state and the write above does nothing.
    if (!file) {
        run.Fail("dumpstore: cannot write " + a[0]);
        return CommandResult::Failed;
    }
    return CommandResult::Done;
}

// The sign-in's state: who is signed in, the dialog on top by its class and the box's text.
Json DumpLogin(const UIControl& ui, const GameControl& gc) {
    const UIDialog* top = ui.LoginDialogOnTop();
    // Stays empty when the dialog on top matches none of the ones compared below.
    std::string dialog;
    if (top == gc.uiLogin) {
        dialog = "UILogin";
    } else if (top && (top == gc.uiLoginDataUse[0] || top == gc.uiLoginDataUse[1])) {
        // Both data-use dialogs get the same name, so the dump does not tell which of the two is
        // up.
        dialog = "UI_LoginDataUse";
    } else if (top == gc.uiLoginGetCardFront) {
        dialog = "UI_LoginGetCardFront";
    } else if (top == gc.uiGetNewCardFront) {
        dialog = "UI_GetNewCardFront";
    } else if (top && top == gc.uiLoginBox) {
        dialog = "UIMessageBoxNYLogin";
    }
    const FBManager* fb = FBManager::Instance();
    // "signedIn" and "isLogin" come from different sources and are written side by side. Without
    // an FBManager, "isLogin" and "available" are false.
    return {{"signedIn", PlayerSignedIn()},
            {"isLogin", fb && fb->isLogin},
            {"available", fb && fb->Available()},
            {"dialog", dialog},
            {"message", gc.uiLoginBox ? gc.uiLoginBox->Message() : ""}};
}

// The sign-in's hooks as the sign-in manager calls them: "datachoice FILE" (a JSON object of
// texts, the cloud record), "newcardfront", "message KEY", "screensup 1|0".
CommandResult CloudHook(ScriptRun& run, const Args& a) {
    FBManager* fb = FBManager::Instance();
    if (!Control(run) || !fb) {
        return CommandResult::Failed;
    }
    const CloudHooks& h = fb->hooks;
    if (a[0] == "datachoice" && a.size() == 2 && h.showDataChoice) {
        std::ifstream in(a[1]);
        // The last argument turns exceptions off. A missing file or bad JSON gives a discarded
        // value, which is not an object and so ends in the failure below.
        Json j = Json::parse(in, nullptr, false);
        CloudRecord record;
        if (!j.is_object()) {
            run.Fail("cloudhook datachoice: " + a[1] + " is not a JSON object");
            return CommandResult::Failed;
        }
        for (const auto& [key, value] : j.items()) {
            // The record holds texts, so other values are stored as their JSON form: 12 becomes
            // "12" and true becomes "true".
            record[key] = value.is_string() ? value.get<std::string>() : value.dump();
        }
        h.showDataChoice(record);
    } else if (a[0] == "newcardfront" && a.size() == 1 && h.showNewCardFront) {
        h.showNewCardFront();
    } else if (a[0] == "message" && a.size() == 2 && h.showMessage) {
        h.showMessage(a[1]);
    } else if (a[0] == "screensup" && a.size() == 2 && h.signInScreensUp) {
        // Just "1" means up; any other text is passed on as false.
        h.signInScreensUp(a[1] == "1");
    } else {
        // A wrong name, a wrong number of arguments and a hook that is not set all end here, which
        // is why the message names all three.
        run.Fail("cloudhook wants datachoice FILE, newcardfront, message KEY or screensup 1|0, with the hook "
                 "set");
        return CommandResult::Failed;
    }
    run.Yield();
    return CommandResult::Done;
}

} // namespace

std::string DumpScreens() {
    UIControl* ui = UIControl::uiControl;
    GameControl* gc = GameControl::gameControl;
    if (!ui || !gc) {
        return "{}";
    }
    const eng::UIRoot* root = ui->uiRoot;
    // The ordered JSON type keeps keys as they were added, so the order of these assignments is
    // the order in the file.
    Json out;
    out["orientation"] = {{"current", ui->currentOrientation()},
                          {"landscape", GameAdHelper::GetOrientationIsLanscape()},
                          {"designWidth", root ? root->designWidth : 0},
                          {"designHeight", root ? root->designHeight : 0}};
    out["flags"] = {
        {"isPause", gc->isPause},   {"isSettingUI", gc->isSettingUI},       {"isThemeUI", gc->isThemeUI},
        {"isDailUI", gc->isDailUI}, {"isStatisticsUI", gc->isStatisticsUI}, {"isGameEndUI", gc->isGameEndUI},
        {"isLogin", gc->isLogin}};
    Json screens = Json::object();
    for (const UIControl::Entry& e : ui->Registry()) {
        screens[e.name] = DumpScreen(*ui, e);
    }
    out["screens"] = screens;
    out["login"] = DumpLogin(*ui, *gc);
    out["top"] = {{"score", Shown(ui->uiTop->uiScore)},
                  {"time", Shown(ui->uiTop->uiTime)},
                  {"moves", Shown(ui->uiTop->uiMoves)}};
    out["bottom"] = {{"collapsed", ui->bottom()->IsCollapse()}, {"flashing", ui->bottom()->IsFlashing()}};
    out["gameMenu"] = {{"restartEnabled", ui->gameMenu()->RestartEnabled()},
                       {"red", ui->gameMenu()->Red->ActiveSelf()}};
    // What the table shows: every card's back and style when they agree, "mixed" otherwise.
    std::string back = gc->deck.empty() ? "" : gc->deck.front()->cardBack()->SpriteName();
    // An empty deck gives -1, and cards of different styles give -2.
    int style = gc->deck.empty() ? -1 : gc->deck.front()->style;
    for (const CardBase* c : gc->deck) {
        // Once two cards differ, "mixed" stays, since the following sprite names do not match it
        // either. Styles 1, 1, 3, 1 go the same way: 3 turns the value to -2, and the last 1 does
        // not match -2.
        back = c->cardBack()->SpriteName() == back ? back : "mixed";
        style = c->style == style ? style : -2;
    }
    out["table"] = {
        {"backdrop", gc->uiBackgroud ? gc->uiBackgroud->Path() : ""}, {"cardback", back}, {"style", style}};
    return out.dump(2);
}

void RegisterScreenCommands(eng::AppContext& app) {
    eng::Script& s = app.script;
    // The two numbers bound how many arguments a command takes, which is why the handlers read
    // a[0], a[1] and so on without testing the size.
    s.Register("tapbutton", {1, 1, "tapbutton SCREEN/FIELD", TapButton});
    s.Register("taptile", {2, 2, "taptile PICKER|daily INDEX", TapTile});
    s.Register("dumpui", {1, 1, "dumpui FILE", [](ScriptRun& run, const Args& a) {
                              // Asks for the controller and the bars first, so a script fails here
                              // instead of getting the bare "{}" that DumpScreens returns without
                              // them.
                              if (!Screens(run)) {
                                  return CommandResult::Failed;
                              }
                              std::ofstream out(a[0], std::ios::binary);
                              out << DumpScreens() << "\n";
                              if (!out) {
                                  run.Fail("dumpui: cannot write " + a[0]);
                                  return CommandResult::Failed;
                              }
                              return CommandResult::Done;
                          }});
    s.Register("promptquit", ControllerCommand("promptquit", [](GameControl& gc) { gc.PromptQuitGame(); }));
    s.Register("setting", {2, 2, "setting NAME VALUE", Setting});
    s.Register("broadcast", {1, 1, "broadcast EVENT", [](ScriptRun& run, const Args& a) {
                                 // The event name goes out as written in the script, without being
                                 // compared with a list of known events.
                                 Messenger::Broadcast(a[0]);
                                 run.Yield();
                                 return CommandResult::Done;
                             }});
    s.Register("cloudhook",
               {1, 2, "cloudhook datachoice FILE|newcardfront|message KEY|screensup 1|0", CloudHook});
    s.Register("setstore", {3, 3, "setstore KEY int|text VALUE", SetStore});
    // At least a file and one key, at most a file and 63 keys.
    s.Register("dumpstore", {2, 64, "dumpstore FILE KEY...", DumpStore});
    s.Register("delstore", {1, 1, "delstore KEY", [](ScriptRun& run, const Args& a) {
                                eng::KeyValueStore& store = App(run).engine->Store();
                                store.DeleteKey(a[0]);
                                store.Flush();
                                return CommandResult::Done;
                            }});
}

} // namespace game
