// The options screen.
#include "game/screens/UIOption.h"

#include "engine/core/Backend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Renderer.h"
#include "engine/res/Localization.h"
#include "engine/res/Resources.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "game/control/GameControl.h"
#include "game/control/UIAutoComplete.h"
#include "game/deals/Utils.h"
#include "game/screens/ObrantisOrientation.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/UIConstantString.h"
#include "game/screens/UIControl.h"
#include "game/screens/UISelectLanguage.h"
#include "game/screens/UITipInvite.h"
#include "game/settings/GameSetting.h"
#include "game/settings/MyPlayerPrefs.h"
#include "game/settings/SignIn.h"
#include "game/util/GameAdHelper.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#ifndef KLONDIKE_VERSION
// Builds the options dialog for either layout and ties its controls to the stored settings. Create
// places the rows with a running index, wires each control to its handler and also creates the
// language list that leads back here. OnShow copies the stored settings into the toggles without
// notifying, refreshes the language and sign-in rows and sets the controller's two flags. The
// change handlers go the other way: they write to GameSetting, log an event and, where the game's
// layout depends on the value, tell UIControl.
#define KLONDIKE_VERSION "0.0.0"
#endif
#ifndef KLONDIKE_PRIVACY_URL
#define KLONDIKE_PRIVACY_URL "https://example.org/klondike/privacy"
#endif
#ifndef KLONDIKE_SUPPORT_MAIL
// ContactLink puts the address into the link unescaped, so a value defined by the build must
// already be fit for a mailto link.
#define KLONDIKE_SUPPORT_MAIL "support@example.org"
#endif

namespace game {
namespace {
const eng::Color INK = eng::Color::Rgb(0x3a2a1a);
// PITCH runs from centre to centre: 86 against a height of 80 leaves 6 units between two plates.
constexpr float ROW_H = 80, PITCH = 86;

// Where the rows go: one column in portrait; in landscape the toggles on the left and the
// entries on the right. Row i counts from the top of the whole list.
struct Place {
    float w, h;         // the box
    float rowW, firstY; // a row's width, the first row's centre
    int perColumn;      // rows before the second column starts (landscape)
    float columnX;
    // In landscape firstY is 345 - 125 = 220, so row 5 lies at {-295, 220 - 430 = -210} and row 6
    // starts the right column at {295, 220}.
    eng::Vec3 Row(int i) const {
        if (i < perColumn) {
            return {-columnX, firstY - PITCH * static_cast<float>(i), 0};
        }
        return {columnX, firstY - PITCH * static_cast<float>(i - perColumn), 0};
    }
};

Place PlaceFor(int layout) {
    if (layout == ScreenLayout::LANDSCAPE) {
        // The six rows on the left are the four toggles, the orientation caption and its choices.
        // Create must keep those first, since a row added before them pushes the choices into the
        // right column.
        return {1220, 690, 570, 690 / 2.0f - 125, 6, 295};
    }
    // Create uses 11 rows, so a perColumn of 99 is never reached and everything stays in the one
    // column, centred by a columnX of 0. The first row is at 460 and the last at 460 - 860 = -400.
    return {690, 1200, 630, 1200 / 2.0f - 140, 99, 0};
}

// A row plate that a tap turns; caption on the left.
eng::Button* AddRow(eng::GameObject* box, const std::string& field, const std::string& key, eng::Vec3 at,
                    float width) {
    eng::Sprite* plate = AddFrame(box, field, "List_Row", at, width, ROW_H, 3);
    plate->touchable = true;
    // The position is the label's centre, so half its width is added to put its left edge 24 units
    // inside the plate. On a row of 630 the label is 400 wide around -91 and spans -291 to 109,
    // which leaves the right end for a switch or an icon.
    eng::Label* caption = AddLabel(plate->gameObject, "Label", key,
                                   {-width / 2 + 24 + (width - 230) / 2, 0, 0}, width - 230, 44, 30, 4);
    caption->align = eng::Label::Align::Left;
    caption->color = INK;
    return plate->gameObject->AddComponent<eng::Button>();
}

// A switch at the right end of a row, shown on through its checkmark.
eng::Toggle* AddSwitch(eng::Button* row, float rowWidth, float x = 0) {
    // An x of 0 stands for the default place, 70 units in from the right edge: 245 on a row of
    // 630. A switch can therefore not be asked for at the exact centre.
    eng::Sprite* off =
        AddFrame(row->gameObject, "Switch", "Toggle_Off", {x != 0 ? x : rowWidth / 2 - 70, 0, 0}, 96, 52, 5);
    off->type = eng::Sprite::Type::Simple;
    eng::Sprite* on = AddFrame(off->gameObject, "On", "Toggle_On", {0, 0, 0}, 96, 52, 6);
    on->type = eng::Sprite::Type::Simple;
    auto* toggle = off->gameObject->AddComponent<eng::Toggle>();
    toggle->checkmark = on->gameObject;
    // The tap is heard by the row's button and passed on, so the whole plate works the switch and
    // not just its small picture.
    row->onClick.push_back([toggle] { toggle->OnClick(); });
    return toggle;
}

// One of the three orientation choices: a small plate with its caption and a mark when chosen.
eng::Button* AddChoice(eng::GameObject* box, const std::string& field, const std::string& key, eng::Vec3 at,
                       float width, eng::Toggle** toggle) {
    eng::Button* b = AddTextButton(box, field, "Btn_Grey", key, at, width, ROW_H - 10, 4);
    // The blue plate has the size of the grey button and a higher depth, so while it shows it
    // hides the button and its caption. That is why the caption is added a second time, at depth
    // 7.
    eng::Sprite* chosen = AddFrame(b->gameObject, "Chosen", "Btn_Blue", {0, 0, 0}, width, ROW_H - 10, 5);
    eng::Label* caption =
        AddLabel(chosen->gameObject, "Label", key, {0, 0, 0}, width - 16, 40, (ROW_H - 10) * 0.4f, 7);
    caption->font = "bold";
    // The state lives on an object a finger cannot hit, so that only the button hears the tap.
    *toggle = b->gameObject->CreateChild("State")->AddComponent<eng::Toggle>();
    (*toggle)->checkmark = chosen->gameObject;
    return b;
}

// Keeps only unreserved characters, everything else as %XX (so a space is %20, never '+').
std::string EscapeForLink(const std::string& text) {
    std::string out;
    // Read as unsigned: a byte above 0x7F in a signed char would turn negative and print as more
    // than two hex digits. Text is escaped byte by byte, so a two-byte UTF-8 letter such as C3 A9
    // becomes "%C3%A9".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminating null.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}
} // namespace

UIOption* UIOption::Create(eng::GameObject* parent, int layout, GameControl* control) {
    const Place p = PlaceFor(layout);
    const DialogFrame f = BuildDialogFrame(parent, std::string("UIOption") + ScreenLayout::Suffix(layout),
                                           ScreenDepth::DIALOG, p.w, p.h, "OPTIONS");
    eng::GameObject* box = f.box;
    auto* self = f.panel->AddComponent<UIOption>();
    self->control = control;
    self->uiConfirm = AddCloseButton(box, {p.w / 2 - 48, p.h / 2 - 48, 0}, 4);
    self->uiConfirm->onClick.push_back([self] { self->OnCloseBtn(); });

    struct ToggleRow {
        const char* field;
        const char* key;
        eng::Toggle** toggle;
        void (UIOption::*handler)(bool);
    };
    // Each entry carries the address of the member that will hold its toggle, so the loop below
    // can fill the four fields and connect their handlers alike. The order here is the order on
    // the screen.
    const ToggleRow toggles[] = {
        {"uiSound", "SOUND", &self->uiSound, &UIOption::OnSoundChange},
        {"uiDraw3", "DRAW 3", &self->uiDraw3, &UIOption::OnDraw3Change},
        {"uiHint", "AUTO HINT", &self->uiHint, &UIOption::OnHintChange},
        {"uiLeftHand", "LEFT HANDED", &self->uiLeftHand, &UIOption::OnLeftHandChange}};
    // Every call of Row advances this index, so the order of the statements below decides where
    // each entry stands; moving one shifts all that follow.
    int row = 0;
    for (const ToggleRow& t : toggles) {
        eng::Button* b = AddRow(box, t.field, t.key, p.Row(row++), p.rowW);
        *t.toggle = AddSwitch(b, p.rowW);
        (*t.toggle)->onChange.push_back([self, h = t.handler](bool on) { (self->*h)(on); });
        self->buttonFields[t.field] = b;
        self->objectFields[std::string(t.field) + "On"] = (*t.toggle)->checkmark;
    }
    eng::Label* orientCaption =
        AddLabel(box, "uiOrientationTitle", "ORIENTATION", p.Row(row++), p.rowW - 40, 44, 30, 3);
    orientCaption->color = INK;
    const char* choiceFields[] = {"uiPortrait", "uiLandscape", "uiAuto"};
    const char* choiceKeys[] = {"PORTRAIT", "LANDSCAPE", "AUTOMATIC"};
    const eng::Vec3 choicesAt = p.Row(row++);
    // Two gaps of 10 are taken off before the split: portrait gives (630 - 20) / 3 = 203.3, so
    // 203, and landscape gives 183.
    const float choiceW = std::floor((p.rowW - 20) / 3); // whole units: no seam in the plates
    for (int i = 0; i < 3; ++i) {
        eng::Vec3 at = choicesAt;
        // i - 1 runs from -1 to 1, which puts the middle choice at the row's centre and the others
        // 213 units to either side in portrait.
        at.x += (choiceW + 10) * static_cast<float>(i - 1);
        eng::Toggle** toggle = &self->uiOrientation[static_cast<std::size_t>(i)];
        eng::Button* b = AddChoice(box, choiceFields[i], choiceKeys[i], at, choiceW, toggle);
        // A chosen orientation stays chosen when tapped again; another one takes its place.
        b->onClick.push_back([self, i] {
            if (!self->uiOrientation[static_cast<std::size_t>(i)]->Value()) {
                // ShowOrientation sets the toggles without notifying, so the change has to be
                // reported by the separate call that follows.
                self->ShowOrientation(i);
                self->OnOrientationChange(i);
            }
        });
        self->buttonFields[choiceFields[i]] = b;
        self->objectFields[std::string(choiceFields[i]) + "On"] = (*toggle)->checkmark;
    }

    self->uiLanguageBtn = AddRow(box, "uiLanguageBtn", "LANGUAGE", p.Row(row++), p.rowW);
    // The flag and the empty name are only a start; SetLanguage fills in both when the screen
    // shows.
    self->uiLanguageSprite = AddFrame(self->uiLanguageBtn->gameObject, "uiLanguageSprite", "Flag_English",
                                      {p.rowW / 2 - 52, 0, 0}, 60, 40, 5);
    self->uiLanguageSprite->type = eng::Sprite::Type::Simple;
    self->uiLanguageName = AddLabel(self->uiLanguageBtn->gameObject, "uiLanguageName", "",
                                    {p.rowW / 2 - 190, 0, 0}, 190, 40, 26, 5);
    self->uiLanguageName->align = eng::Label::Align::Right;
    self->uiLanguageName->color = INK;
    self->uiLanguageBtn->onClick.push_back([self] { self->OnLanguageBtn(); });

    self->FBLoginBtn = AddRow(box, "FBLoginBtn", "SIGN IN", p.Row(row++), p.rowW);
    self->headTexture = AddFrame(self->FBLoginBtn->gameObject, "headTexture", "Icon_User",
                                 {p.rowW / 2 - 52, 0, 0}, 52, 52, 5);
    self->headTexture->type = eng::Sprite::Type::Simple;
    // The profile picture, when one is stored, covers the default head.
    eng::GameObject* pictureGo = self->headTexture->gameObject->CreateChild("headPicture", false);
    self->headPicture = pictureGo->AddComponent<eng::UITexture>();
    self->headPicture->width = self->headPicture->height = 52;
    // Between the default head at 5 and the check icon at 7, so the picture hides the head but not
    // the icon.
    self->headPicture->depth = 6;
    self->fbIcon =
        AddFrame(self->headTexture->gameObject, "fbIcon", "Icon_Check", {20, -18, 0}, 24, 24, 7)->gameObject;
    self->FBNameText = AddLabel(self->FBLoginBtn->gameObject, "FBNameText", UIConstantString::LOGIN,
                                {p.rowW / 2 - 190, 0, 0}, 200, 40, 26, 5);
    self->FBNameText->align = eng::Label::Align::Right;
    self->FBNameText->color = INK;
    self->FBLoginBtn->onClick.push_back([self] { self->OnLoginBtn(); });

    self->privacyPolicyBtn = AddRow(box, "privacyPolicyBtn", "PRIVACY POLICY", p.Row(row++), p.rowW);
    self->privacyPolicyBtn->onClick.push_back([self] { self->OnPrivacyPolicyBtn(); });
    self->contactBtn = AddRow(box, "contactBtn", "CONTACT US", p.Row(row++), p.rowW);
    self->contactBtn->onClick.push_back([self] { self->OnContactBtn(); });
    self->uiQuitBtn = AddTextButton(box, "uiQuitBtn", "Btn_Red", "QUIT", p.Row(row++), 260, 72, 4);
    self->uiQuitBtn->onClick.push_back([self] { self->OnQuitBtn(); });

    self->versionText = AddLabel(box, "versionText", "", {0, -p.h / 2 + 34, 0}, 300, 30, 22, 3);
    self->versionText->SetText(std::string("v:") + KLONDIKE_VERSION);
    self->versionText->color = INK;

    AddDialogClips(self, box);
    // Inserted rather than assigned, because the loops above have already put the toggle rows and
    // the orientation choices into this map.
    self->buttonFields.insert({{"uiConfirm", self->uiConfirm},
                               {"uiLanguageBtn", self->uiLanguageBtn},
                               {"FBLoginBtn", self->FBLoginBtn},
                               {"privacyPolicyBtn", self->privacyPolicyBtn},
                               {"contactBtn", self->contactBtn},
                               {"uiQuitBtn", self->uiQuitBtn}});
    self->labelFields = {{"uiTitle", f.title},
                         {"versionText", self->versionText},
                         {"FBNameText", self->FBNameText},
                         {"uiLanguageName", self->uiLanguageName}};
    self->objectFields["fbIcon"] = self->fbIcon;
    self->objectFields["headPicture"] = pictureGo;

    // The list gets the same parent and layout, and the link back makes its confirm show this
    // screen again.
    self->uiLanguage = UISelectLanguage::Create(parent, layout, control);
    self->uiLanguage->uiOption = self;
    return self;
}

void UIOption::OnShow() {
    PlayOpen();
    if (GameSetting* s = GameSetting::Instance()) {
        uiHint->SetValue(s->hint == 1, false);
        uiSound->SetValue(s->sound == 1, false);
        // cardMode holds 1 or 3 and not 0 or 1, so the switch is on for exactly 3.
        uiDraw3->SetValue(s->cardMode == 3, false);
        uiLeftHand->SetValue(s->leftHanded == 1, false);
        ShowOrientation(s->orientation);
    }
    // Read again on each showing, which is how a language picked in the list reaches this row on
    // the way back.
    SetLanguage();
    ShowLoginState();
    if (control) {
        control->isSettingUI = true;
        control->isPause = true;
    }
}

// Writes all three toggles in one pass, so the old choice goes out as the new one comes on. A
// value outside 0 to 2 leaves none of them marked.
void UIOption::ShowOrientation(int orientation) {
    for (int i = 0; i < 3; ++i) {
        uiOrientation[static_cast<std::size_t>(i)]->SetValue(i == orientation, false);
    }
}

void UIOption::ShowLoginState() {
    // Two separate sources: PlayerSignedIn decides only the check icon, while the stored FB_Name
    // decides between the player's name and the login caption. A name can thus show without the
    // icon.
    isLogin = PlayerSignedIn();
    fbIcon->SetActive(isLogin);
    if (!MyPlayerPrefs::HasKey("FB_Name")) {
        FBNameText->SetKey(UIConstantString::LOGIN);
        ReleaseHeadPicture();
        headPicture->gameObject->SetActive(false);
        return;
    }
    FBNameText->SetText(MyPlayerPrefs::GetString("FB_Name"));
    eng::Engine* e = eng::Engine::Current();
    // Without resources or a data path there is nowhere to load from; the name is already set and
    // the picture stays as it was.
    if (!e || !e->GetServices().resources || !control || control->dataPath.empty()) {
        return;
    }
    // A missing or unreadable picture keeps the one shown.
    eng::TextureInfo picture =
        e->Res().LoadTextureFile(std::filesystem::path(control->dataPath) / "Head" / "head.jpg");
    if (!picture.Valid()) {
        return;
    }
    // Must come before SetTextureInfo, since it takes the id to release from the widget. Done
    // afterwards it would release the new picture and lose track of the old one.
    ReleaseHeadPicture();
    headPicture->SetTextureInfo(picture);
    headPicture->gameObject->SetActive(true);
}

void UIOption::ReleaseHeadPicture() {
    // An id of 0 means there is no texture to give back.
    eng::TextureId id = headPicture->Texture().id;
    eng::Engine* e = eng::Engine::Current();
    if (id != 0 && e && e->GetRenderer()) {
        e->GetRenderer()->ReleaseTexture(id);
    }
    // Emptied even when there was no renderer, so the widget does not keep an id that has been
    // released and a later call does not release it twice.
    headPicture->SetTextureInfo({});
}

void UIOption::OnDestroy() {
    // The last picture loaded is still held when the screen goes, as closing it does not release
    // the texture.
    ReleaseHeadPicture();
}

void UIOption::SetLanguage() {
    if (!GetEngine().GetServices().localization) {
        return;
    }
    const std::string& language = GetEngine().Loc().CurrentLanguage();
    // The sprite's name is built from the language's name, "English" giving "Flag_English", so a
    // new language needs a flag sprite named in this way.
    uiLanguageSprite->SetSprite("Flag_" + language);
    uiLanguageName->SetText(UIConstantString::GetCountyLanguage(language));
}

void UIOption::OnSoundChange(bool on) {
    GameSetting* s = GameSetting::Instance();
    // Compared in the stored form, 0 or 1, so a call that changes nothing neither saves nor logs.
    if (s && s->sound != (on ? 1 : 0)) {
        s->sound = on ? 1 : 0;
        s->Save();
        GameAdHelper::LogEvent("Setting_Sound" + std::to_string(s->sound));
    }
}

void UIOption::OnDraw3Change(bool on) {
    // An auto-complete prompt that is showing is hidden before the number of cards drawn changes.
    if (control && control->uiAutoComplete && control->uiAutoComplete->IsShowing()) {
        control->uiAutoComplete->Show(false, nullptr);
    }
    if (GameSetting* s = GameSetting::Instance()) {
        // The event ends in the stored number: "Option_Card_Num3" for on and "Option_Card_Num1"
        // for off.
        s->cardMode = on ? 3 : 1;
        s->Save();
        GameAdHelper::LogEvent("Option_Card_Num" + std::to_string(s->cardMode));
    }
}

void UIOption::OnHintChange(bool on) {
    if (GameSetting* s = GameSetting::Instance()) {
        s->hint = on ? 1 : 0;
        s->Save();
        GameAdHelper::LogEvent("Setting_Hint_Auto" + std::to_string(s->hint));
    }
}

void UIOption::OnLeftHandChange(bool on) {
    GameSetting* s = GameSetting::Instance();
    // Leaves early on an unchanged value, which also spares the layout change below.
    if (!s || s->leftHanded == (on ? 1 : 0)) {
        return;
    }
    s->leftHanded = on ? 1 : 0;
    s->Save();
    // The setting is already saved here, so without a UIControl the choice is still kept.
    if (UIControl::uiControl) {
        UIControl::uiControl->ChangeHandedLayout();
    }
    GameAdHelper::LogEvent(on ? "Option_Left" : "Option_Right");
}

void UIOption::OnOrientationChange(int orientation) {
    GameSetting* s = GameSetting::Instance();
    if (!s || s->orientation == orientation) {
        return;
    }
    // Indexed by the orientation itself, so the order must match PORTRAIT, LANDSCAPE and AUTO, and
    // callers must pass 0 to 2.
    const char* events[] = {"Option_Portrait", "Option_Landscape", "Option_Orientation_Auto"};
    GameAdHelper::LogEvent(events[orientation]);
    s->SetOrientation(orientation);
    if (UIControl::uiControl) {
        UIControl::uiControl->ChangeOrientation(orientation);
    }
    // Passes true for LANDSCAPE alone; the other choices, automatic included, pass false.
    GameAdHelper::SetOrientation(orientation == ObrantisOrientation::LANDSCAPE);
    if (control) {
        control->ChangeBackdrop(); // some backdrops have a picture for each layout
    }
}

void UIOption::OnCloseBtn() {
    OnClose();
    if (control) {
        control->isSettingUI = false;
        control->isPause = false;
    }
}

void UIOption::OnLanguageBtn() {
    uiLanguage->Show(true, [this] { SetLanguage(); });
    OnClose(); // the flags stay: the list returns here
}

void UIOption::OnQuitBtn() {
    // Quitting is left to the controller's prompt, and this screen stays open beneath it with its
    // flags set.
    if (control) {
        control->PromptQuitGame();
    }
}

void UIOption::OnPrivacyPolicyBtn() {
    GameAdHelper::LogEvent("Option_PrivacyPolic");
    OpenLink(KLONDIKE_PRIVACY_URL);
}

void UIOption::OnLoginBtn() {
    GameAdHelper::LogEvent("OpenLogin_Option");
    // With no controller there is no sign-in to open, so the screen stays as it is instead of
    // closing onto nothing.
    if (!control) {
        return;
    }
    control->ShowLogin(true);
    OnClose();
    // This way out does not pass through OnCloseBtn, so the two flags are cleared here as well.
    control->isSettingUI = false;
    control->isPause = false;
}

std::string UIOption::ContactLink(const std::string& address, const std::string& version,
                                  const std::string& model, const std::string& system) {
    // With "0.0.0", "desktop" and "Linux" the subject is "Klondike feedback (0.0.0, desktop,
    // Linux)" and goes into the link as
    // "Klondike%20feedback%20%280.0.0%2C%20desktop%2C%20Linux%29". Escaping keeps an "&" or "?" in
    // one of the values from ending the subject early. The body is left empty for the player.
    const std::string subject = "Klondike feedback (" + version + ", " + model + ", " + system + ")";
    return "mailto:" + address + "?subject=" + EscapeForLink(subject) + "&body=";
}

void UIOption::OnContactBtn() {
    OpenLink(ContactLink(KLONDIKE_SUPPORT_MAIL, KLONDIKE_VERSION, "desktop", "Linux"));
}

void UIOption::OpenLink(const std::string& url) {
    // Logged first, so the link can be read in the log even when there is no engine or backend to
    // open it.
    eng::Log("open " + url);
    if (eng::Backend* backend =
            eng::Engine::Current() ? eng::Engine::Current()->GetServices().backend : nullptr) {
        backend->OpenUrl(url);
    }
}

void UIOption::OnEscapeKeyDown() {
    // The key goes to one screen only, asked in the order invite tip, language list, this screen.
    // Without that order a press meant for the tip or the list would close the options and clear
    // the flags.
    if (control && control->uiTipInvite && control->uiTipInvite->IsShowing()) {
        control->uiTipInvite->OnEscapeKeyDown();
    } else if (uiLanguage->IsShowing()) {
        uiLanguage->OnEscapeKeyDown();
    } else {
        OnCloseBtn();
    }
}

} // namespace game
