// Script commands for the screens.
#include "game/app/ScreenScript.h"

#include "engine/core/GameObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/app/ScriptSupport.h"
#include "game/deals/Utils.h"
#include "game/screens/UIBottom.h"
#include "game/screens/UIControl.h"
#include "game/screens/UIGameTipBox.h"
#include "game/screens/UITop.h"
#include "game/settings/GameSetting.h"
#include "game/util/GameAdHelper.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace game {
namespace {
using eng::CommandResult;
using eng::ScriptRun;
using Args = std::vector<std::string>;
using Json = nlohmann::ordered_json;

UIControl* Screens(ScriptRun& run) {
    if (!Control(run)) {
        return nullptr;
    }
    if (!UIControl::uiControl) {
        run.Fail("the main screen's bars are not built");
    }
    return UIControl::uiControl;
}

std::string Shown(const eng::Label* label) {
    return label->Key().empty() ? label->Text() : Utils::GetLocalizationValue(label->Key());
}

Json DumpScreen(const UIControl& ui, const UIControl::Entry& e) {
    UIBase* inUse = e.variants[static_cast<std::size_t>(ui.currentOrientation())];
    Json labels = Json::object(), buttons = Json::object();
    for (const auto& [field, label] : inUse->labelFields) {
        labels[field] = Shown(label);
    }
    for (const auto& [field, button] : inUse->buttonFields) {
        buttons[field] = {{"visible", button->gameObject->ActiveInHierarchy()},
                          {"enabled", button->Enabled() && button->interactable}};
    }
    return {{"showing", inUse->IsShowing()},
            {"variant", ui.currentOrientation()},
            {"variants", {e.variants[0]->IsShowing(), e.variants[1]->IsShowing()}},
            {"labels", labels},
            {"buttons", buttons}};
}

// The screen's button named "SCREEN/FIELD", or nullptr with the run failed saying why.
eng::Button* FindButton(ScriptRun& run, const UIControl& ui, const std::string& path) {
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
    if (!it->second->gameObject->ActiveInHierarchy()) {
        run.Fail("tapbutton " + path + ": the button is hidden");
        return nullptr;
    }
    return it->second;
}

} // namespace

bool ButtonTapPoint(eng::AppContext& app, const eng::Button& button, eng::Vec2& px, std::string& coveredBy) {
    app.ui->UpdateAllAnchors();
    const eng::GameObject* go = button.gameObject;
    const auto* widget = go->GetComponent<eng::Widget>();
    eng::Vec2 c[4];
    widget->WorldCorners(c);
    const eng::DeviceInfo& d = app.engine->Device();
    eng::Affine2D toPixels = eng::WorldToPixels(d.screenWidth, d.screenHeight);
    const eng::Vec2 spots[] = {{0.5f, 0.5f}, {0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}};
    eng::Widget* first = nullptr; // what covers the centre
    for (eng::Vec2 f : spots) {
        eng::Vec2 world = c[0] + (c[3] - c[0]) * f.x + (c[1] - c[0]) * f.y;
        px = toPixels.Apply(world);
        eng::Widget* hit = app.ui->HitTest(px.x, px.y);
        if (hit && (hit->gameObject == go || hit->gameObject->IsChildOf(go))) {
            return true;
        }
        if (f.x == 0.5f) {
            first = hit;
        }
    }
    coveredBy = first ? first->gameObject->name : std::string();
    return false;
}

namespace {

CommandResult TapButton(ScriptRun& run, const Args& a) {
    UIControl* ui = Screens(run);
    eng::Button* button = ui ? FindButton(run, *ui, a[0]) : nullptr;
    if (!button) {
        return CommandResult::Failed;
    }
    eng::AppContext& app = App(run);
    eng::Vec2 px;
    std::string cover;
    if (!ButtonTapPoint(app, *button, px, cover)) {
        run.Fail("tapbutton " + a[0] + ": the button is covered by " +
                 (cover.empty() ? std::string("nothing touchable") : "'" + cover + "'"));
        return CommandResult::Failed;
    }
    app.engine->QueuePointer({eng::PointerPhase::Down, 0, px.x, px.y});
    app.engine->QueuePointer({eng::PointerPhase::Up, 0, px.x, px.y});
    run.Yield();
    return CommandResult::Done;
}

struct IntSetting {
    const char* name;
    int GameSetting::*field;
};
struct TextSetting {
    const char* name;
    std::string GameSetting::*field;
};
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
    if (name == "leftHanded" && ui) {
        ui->ChangeHandedLayout();
    } else if (name == "orientation" && ui) {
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
    settings->Save();
    ApplySetting(a[0], *gc, UIControl::uiControl);
    run.Yield();
    return CommandResult::Done;
}

CommandResult SetStore(ScriptRun& run, const Args& a) {
    eng::KeyValueStore& store = App(run).engine->Store();
    if (a[1] == "int") {
        long long v = 0;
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
    store.Flush();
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
    Json out;
    out["orientation"] = {{"current", ui->currentOrientation()},
                          {"landscape", GameAdHelper::GetOrientationIsLanscape()},
                          {"designWidth", root ? root->designWidth : 0},
                          {"designHeight", root ? root->designHeight : 0}};
    out["flags"] = {
        {"isPause", gc->isPause},   {"isSettingUI", gc->isSettingUI},       {"isThemeUI", gc->isThemeUI},
        {"isDailUI", gc->isDailUI}, {"isStatisticsUI", gc->isStatisticsUI}, {"isGameEndUI", gc->isGameEndUI}};
    Json screens = Json::object();
    for (const UIControl::Entry& e : ui->Registry()) {
        screens[e.name] = DumpScreen(*ui, e);
    }
    out["screens"] = screens;
    out["top"] = {{"score", Shown(ui->uiTop->uiScore)},
                  {"time", Shown(ui->uiTop->uiTime)},
                  {"moves", Shown(ui->uiTop->uiMoves)}};
    out["bottom"] = {{"collapsed", ui->bottom()->IsCollapse()}, {"flashing", ui->bottom()->IsFlashing()}};
    out["gameMenu"] = {{"restartEnabled", ui->gameMenu()->RestartEnabled()},
                       {"red", ui->gameMenu()->Red->ActiveSelf()}};
    return out.dump(2);
}

void RegisterScreenCommands(eng::AppContext& app) {
    eng::Script& s = app.script;
    s.Register("tapbutton", {1, 1, "tapbutton SCREEN/FIELD", TapButton});
    s.Register("dumpui", {1, 1, "dumpui FILE", [](ScriptRun& run, const Args& a) {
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
    s.Register("setting", {2, 2, "setting NAME VALUE", Setting});
    s.Register("setstore", {3, 3, "setstore KEY int|text VALUE", SetStore});
    s.Register("delstore", {1, 1, "delstore KEY", [](ScriptRun& run, const Args& a) {
                                eng::KeyValueStore& store = App(run).engine->Store();
                                store.DeleteKey(a[0]);
                                store.Flush();
                                return CommandResult::Done;
                            }});
}

} // namespace game
