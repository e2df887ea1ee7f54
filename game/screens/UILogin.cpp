// The sign-in dialog.
#include "game/screens/UILogin.h"

#include "engine/core/Backend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Renderer.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "game/control/GameControl.h"
#include "game/deals/Utils.h"
#include "game/screens/Messenger.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/UICardFront.h"
#include "game/screens/UIControl.h"
#include "game/screens/UILoginParts.h"
#include "game/screens/UIOption.h"
#include "game/settings/FBManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/MyPlayerPrefs.h"
#include "game/settings/SignIn.h"
#include "game/util/GameAdHelper.h"

#include <algorithm>
#include <cmath>

#ifndef KLONDIKE_TERMS_URL
// Runs a dialog whose sign-in result arrives later, over the event bus. Create builds the parts
// once, subscribes through Listen and leaves the vertical layout to PlaceParts, which runs again
// whenever the signed-in state is read or changes. OnShow refreshes that state and cuts the
// localized agreement into three labels, which PlaceAgreement measures and lines up. The buttons
// only start work: OnLoginBtn and OnLogoutBtn call FBManager, and the OnLogin handlers then update
// isLogin, the layout and the message shown.
#define KLONDIKE_TERMS_URL "https://example.org/klondike/terms"
#endif

namespace game {
namespace {
// The two box heights differ by the 110 units that the sign-out button takes at the bottom.
constexpr float W = 600, H_WITH_LOGOUT = 650, H_WITHOUT_LOGOUT = 540;
// The agreement line may be 540 units wide at most; PlaceAgreement shrinks a longer one.
constexpr float AGREE_MAX_W = W - 60, TICK = 44, GAP = 10;
// LinkMarkup writes these two strings and SplitAgreement searches for them, so both must use the
// same constants.
constexpr const char* LINK_OPEN = "[url=/][u]";
constexpr const char* LINK_CLOSE = "[/u][/url]";
const eng::Color LINK_BLUE = eng::Color::Rgb(0x2e6fd0);

// The search goes on behind each replacement, never inside it. This matters for LINK_CLOSE, which
// itself contains "[/url]": rescanning it would find the same tag again and never end. An empty
// from would not end either, so it must have at least one character.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
}

// The width of 1 and the zero position are placeholders until PlaceAgreement has measured the
// text.
eng::Label* AddSegment(eng::GameObject* row, const std::string& name, eng::Color colour) {
    eng::Label* label = AddLabel(row, name, "", {0, 0, 0}, 1, TICK, 26, 4);
    label->align = eng::Label::Align::Left;
    label->color = colour;
    return label;
}

// The width of a one-line text in design units. The line's parts are laid out before anything is
// drawn, so the text is rasterised once to be measured; without a renderer that draws text, an
// estimate from its letters.
float TextWidth(const eng::Label& label) {
    const std::string& text = label.Text();
    if (text.empty()) {
        return 0;
    }
    // The text is drawn at two pixels per unit for a finer measure: size 26 is rendered at 52
    // pixels, and a texture 300 pixels wide means 150 units.
    constexpr int PX_PER_UNIT = 2;
    eng::Engine* e = eng::Engine::Current();
    if (eng::Renderer* r = e ? e->GetRenderer() : nullptr) {
        int size = static_cast<int>(std::lround(label.fontSize * PX_PER_UNIT));
        eng::TextureInfo t = r->RenderText({label.font, size, text, 0});
        if (t.Valid()) {
            // Only the size is wanted, so the texture is released at once; otherwise each
            // measurement would leave one behind.
            r->ReleaseTexture(t.id);
            return static_cast<float>(t.width) / PX_PER_UNIT;
        }
    }
    // Counts letters rather than bytes by leaving out UTF-8 continuation bytes (10xxxxxx), so a
    // two-byte "é" counts once. Ten letters at size 26 give 10 * 26 * 0.55 = 143 units.
    auto letters =
        std::count_if(text.begin(), text.end(), [](unsigned char c) { return (c & 0xc0) != 0x80; });
    return static_cast<float>(letters) * label.fontSize * 0.55f;
}
} // namespace

// "[url]Terms[/url]" becomes "[url=/][u]Terms[/u][/url]". Apply it once only: a second pass would
// match the closing tag again and add another "[/u]".
std::string UILogin::LinkMarkup(const std::string& text) {
    std::string out = text;
    ReplaceAll(out, "[url]", LINK_OPEN);
    ReplaceAll(out, "[/url]", LINK_CLOSE);
    return out;
}

// Works on text that has been through LinkMarkup: "See [url=/][u]terms[/u][/url]." gives "See ",
// "terms" and ".". Only the first link is cut out. The closing tag is looked for behind the
// opening one, and if either is missing the whole text comes back in before, tags included.
UILogin::Agreement UILogin::SplitAgreement(const std::string& marked) {
    const std::string open = LINK_OPEN, close = LINK_CLOSE;
    std::size_t start = marked.find(open);
    std::size_t end = start == std::string::npos ? start : marked.find(close, start + open.size());
    if (end == std::string::npos) {
        return {marked, "", ""};
    }
    return {marked.substr(0, start), marked.substr(start + open.size(), end - start - open.size()),
            marked.substr(end + close.size())};
}

std::string UILogin::TermsUrl(const std::string& stored) {
    auto startsWith = [&](const char* scheme) { return stored.rfind(scheme, 0) == 0; };
    std::size_t schemeEnd = startsWith("https://") ? 8 : startsWith("http://") ? 7 : 0;
    // Quotes and backslashes are refused along with blanks and control characters. The bytes are
    // compared as unsigned so that those from 0x80 up are not taken for negative values and
    // rejected.
    bool clean = std::none_of(stored.begin(), stored.end(),
                              [](unsigned char c) { return c <= ' ' || c == 0x7f || c == '"' || c == '\\'; });
    if (schemeEnd == 0 || stored.size() == schemeEnd || !clean) {
        return KLONDIKE_TERMS_URL;
    }
    return stored;
}

// Most parts are created at height zero because PlaceParts sets their y later, finding them by the
// names given here; renaming a part means changing its table too.
UILogin* UILogin::Create(eng::GameObject* parent, GameControl* control) {
    DialogFrame f = BuildDialogFrame(parent, "UILogin", LoginDepth::LOGIN, W, H_WITH_LOGOUT, "login_title");
    auto* self = f.panel->AddComponent<UILogin>();
    self->control = control;
    self->box = f.box;
    self->uiCloseBtn = AddCloseButton(f.box, {W / 2 - 48, 0, 0}, 4);
    eng::Sprite* disc = AddFrame(f.box, "uiHead", "Btn_Round_Light", {0, 0, 0}, 150, 150, 3);
    disc->type = eng::Sprite::Type::Simple;
    eng::Sprite* head = AddFrame(disc->gameObject, "Icon", "Icon_User", {0, 0, 0}, 100, 100, 4);
    head->type = eng::Sprite::Type::Simple;
    head->color = eng::Color::Rgb(0x8b9099);
    self->uiUserName = AddLoginText(f.box, "uiUserName", "login", {0, 0, 0}, W - 80, 48, 32);
    self->uiLoginBtn = AddTextButton(f.box, "uiLoginBtn", "Btn_Blue", "SIGN IN", {0, 0, 0}, 380, 92, 4);
    self->uiLogoutBtn = AddTextButton(f.box, "uiLogoutBtn", "Btn_Red", "SIGN OUT", {0, 0, 0}, 300, 76, 4);
    self->agreeRow = f.box->CreateChild("uiAgree");
    eng::Sprite* tickBox = AddFrame(self->agreeRow, "uiAgreeBtn", "Panel_Inner", {0, 0, 0}, TICK, TICK, 4);
    tickBox->touchable = true;
    eng::Sprite* tick = AddFrame(tickBox->gameObject, "Tick", "Icon_Check", {0, 2, 0}, TICK - 6, TICK - 6, 5);
    tick->type = eng::Sprite::Type::Simple;
    tick->color = eng::Color::Rgb(0x2fa353);
    self->uiAgreeBtn = tickBox->gameObject->AddComponent<eng::Button>();
    // The state sits where no finger lands, so only the box hears the tap.
    self->uiAgreeToggle = tickBox->gameObject->CreateChild("State")->AddComponent<eng::Toggle>();
    self->uiAgreeToggle->checkmark = tick->gameObject;
    self->uiAgreeBefore = AddSegment(self->agreeRow, "uiAgreeBefore", LOGIN_INK);
    self->uiAgreeLinkText = AddSegment(self->agreeRow, "uiAgreeLink", LINK_BLUE);
    self->uiAgreeLinkText->touchable = true;
    self->uiAgreeUnderline =
        AddFrame(self->uiAgreeLinkText->gameObject, "Underline", "White", {0, -TICK / 2 + 7, 0}, 1, 3, 5);
    self->uiAgreeUnderline->color = LINK_BLUE;
    self->uiAgreeLink = self->uiAgreeLinkText->gameObject->AddComponent<eng::Button>();
    self->uiAgreeAfter = AddSegment(self->agreeRow, "uiAgreeAfter", LOGIN_INK);

    AddDialogClips(self, f.box);
    self->uiCloseBtn->onClick.push_back([self] { self->OnCloseBtn(); });
    self->uiLoginBtn->onClick.push_back([self] { self->OnLoginBtn(); });
    self->uiLogoutBtn->onClick.push_back([self] { self->OnLogoutBtn(); });
    // The toggle sits on a child that gets no taps itself, so the box's button has to pass them
    // on.
    self->uiAgreeBtn->onClick.push_back([self] { self->uiAgreeToggle->OnClick(); });
    self->uiAgreeLink->onClick.push_back([self] { self->OnAgreeLink(); });
    self->buttonFields = {{"uiCloseBtn", self->uiCloseBtn},
                          {"uiLoginBtn", self->uiLoginBtn},
                          {"uiLogoutBtn", self->uiLogoutBtn},
                          {"uiAgreeBtn", self->uiAgreeBtn},
                          {"uiAgreeLink", self->uiAgreeLink}};
    self->labelFields = {{"uiUserName", self->uiUserName},
                         {"uiAgreeBefore", self->uiAgreeBefore},
                         {"uiAgreeLink", self->uiAgreeLinkText},
                         {"uiAgreeAfter", self->uiAgreeAfter}};
    self->objectFields["uiAgreeOn"] = tick->gameObject;
    self->Listen(); // now: the panel wakes only when first shown
    // Must follow the creation of every part: it looks them up in the box and uses uiLogoutBtn
    // directly.
    self->PlaceParts(false);
    return self;
}

// The y values are distances from the top edge. The box is centred, so a new height moves that
// edge and every part must be placed again: the sign-in button, 380 down, is at 325 - 380 = -55 in
// the tall box and at 270 - 380 = -110 in the short one.
void UILogin::PlaceParts(bool withLogout) {
    // Everything hangs from the top edge; the box ends under the last part shown.
    const float h = withLogout ? H_WITH_LOGOUT : H_WITHOUT_LOGOUT, top = h / 2;
    box->GetComponent<eng::Sprite>()->height = h;
    const std::pair<const char*, float> fromTop[] = {
        {"Header", 50},      {"uiTitle", 50},     {"uiCloseBtn", 48}, {"uiHead", 175},
        {"uiUserName", 285}, {"uiLoginBtn", 380}, {"uiAgree", 470},   {"uiLogoutBtn", 565}};
    for (const auto& [name, y] : fromTop) {
        if (eng::GameObject* go = box->Find(name)) {
            go->localPosition.y = top - y;
        }
    }
    uiLogoutBtn->gameObject->SetActive(withLogout);
}

// Call it once per dialog, since every call adds three more handlers. Each handler tests the weak
// pointer before it touches this, which would dangle once the dialog is destroyed; the dialog must
// therefore stay the only owner of alive.
void UILogin::Listen() {
    // The bus outlives the scene: a handler of a dialog that is gone does nothing.
    std::weak_ptr<bool> dialog = alive;
    Messenger::AddListener(Messenger::FB_LOGIN_SUCCESS_CALLBACK, [this, dialog] {
        if (!dialog.expired()) {
            OnLoginSuccess();
        }
    });
    Messenger::AddListener(Messenger::FB_LOGIN_FAIL_CALLBACK, [this, dialog] {
        if (!dialog.expired()) {
            OnLoginFail();
        }
    });
    Messenger::AddListener(Messenger::FB_LOGIN_OUT_CALLBACK, [this, dialog] {
        if (!dialog.expired()) {
            OnLoginOut();
        }
    });
}

void UILogin::OnShow() {
    PlayOpen();
    uiAgreeToggle->SetValue(true, false);
    isLogin = PlayerSignedIn();
    PlaceParts(isLogin);
    if (isLogin) {
        // The player's name is shown as stored, while the signed-out text goes in as a key.
        uiUserName->SetText(MyPlayerPrefs::GetString("FB_Name"));
    } else {
        uiUserName->SetKey("login");
    }
    Agreement a = SplitAgreement(LinkMarkup(Utils::GetLocalizationValue("login_userText")));
    uiAgreeBefore->SetText(a.before);
    uiAgreeLinkText->SetText(a.link);
    uiAgreeAfter->SetText(a.after);
    // Without a link the middle label is switched off, underline and button with it.
    uiAgreeLinkText->gameObject->SetActive(!a.link.empty());
    // Has to come after the three SetText calls, because it measures the labels' current text.
    PlaceAgreement();
}

// Adds up the widths, then walks from the left end placing centres. With texts 100, 80 and 20 wide
// the total is 54 + 200 = 254, so the line starts at -127: the tick box is centred at -105, the
// texts at -23, 67 and 117, and the line ends at 127.
void UILogin::PlaceAgreement() {
    eng::Label* parts[] = {uiAgreeBefore, uiAgreeLinkText, uiAgreeAfter};
    float total = TICK + GAP;
    for (eng::Label* l : parts) {
        // An empty label keeps a width of 1 but takes no room in the line, here or in the loop
        // below.
        l->width = std::max(1.0f, TextWidth(*l));
        total += l->Text().empty() ? 0 : l->width;
    }
    uiAgreeUnderline->width = uiAgreeLinkText->width; // just under the link's letters
    float scale = total > AGREE_MAX_W ? AGREE_MAX_W / total : 1.0f;
    agreeRow->localScale = {scale, scale, 1};
    float x = -total / 2;
    uiAgreeBtn->gameObject->localPosition.x = x + TICK / 2;
    x += TICK + GAP;
    for (eng::Label* l : parts) {
        float w = l->Text().empty() ? 0 : l->width;
        l->gameObject->localPosition.x = x + w / 2; // a label's position is its centre
        x += w;
    }
}

void UILogin::ShowBox(const char* key) {
    if (control) {
        control->ShowLoginMessageBox(Utils::GetLocalizationValue(key), nullptr);
    }
}

// The checks run in a fixed order: an unticked agreement is reported first, even to a signed-in
// player; someone signed in then gets no further; a missing service is reported last.
void UILogin::OnLoginBtn() {
    GameAdHelper::LogEvent("Login_Btn");
    if (!uiAgreeToggle->Value()) {
        ShowBox("login_agreeText");
        return;
    }
    if (isLogin) {
        return;
    }
    FBManager* fb = FBManager::Instance();
    if (!fb || !fb->Available()) {
        ShowBox("login_unavailable");
        return;
    }
    fb->Login();
    if (control) {
        control->isLogin = true; // no advert over the browser
    }
}

// Leaves isLogin and the layout alone: OnLoginOut changes them when the sign-out notice arrives.
// The dialog closes even without a manager.
void UILogin::OnLogoutBtn() {
    GameAdHelper::LogEvent("Logout_Btn");
    if (FBManager* fb = FBManager::Instance()) {
        fb->LogOut();
    }
    OnClose();
}

void UILogin::OnCloseBtn() {
    GameAdHelper::LogEvent("Login_Close");
    OnClose();
    if (isOption) {
        // Cleared before the options open, so one opening from there leads back only once.
        isOption = false;
        if (UIControl* ui = UIControl::uiControl) {
            GameSetting* s = GameSetting::Instance();
            // Index 0 is used for orientation 0 or when there are no settings, index 1 for any
            // other orientation.
            std::size_t layout = s && s->orientation != 0 ? 1 : 0;
            ui->uiOption[layout]->Show(true, nullptr);
        }
    }
}

void UILogin::OnAgreeLink() {
    GameAdHelper::LogEvent("Login_Terms");
    std::string url = TermsUrl(MyPlayerPrefs::GetString(TERMS_URL_KEY));
    eng::Log("open " + url);
    // Without a backend the address is only logged.
    if (eng::Engine* e = eng::Engine::Current(); e && e->GetServices().backend) {
        e->GetServices().backend->OpenUrl(url);
    }
}

// Closes with OnClose rather than OnCloseBtn, so a success does not lead back to the options;
// clearing isOption keeps a later close from doing so. The notice can arrive while the dialog is
// hidden, hence the test.
void UILogin::OnLoginSuccess() {
    if (IsShowing()) {
        OnClose();
    }
    isOption = false;
    isLogin = true;
    PlaceParts(true);
    ShowBox("login_success");
}

void UILogin::OnLoginFail() {
    GameAdHelper::LogEvent("Login_Fail");
    if (control) {
        control->isLogin = false;
    }
    ShowBox("login_fail");
}

void UILogin::OnLoginOut() {
    GameAdHelper::LogEvent("Login_Out");
    isLogin = false;
    PlaceParts(false);
    ShowBox("login_outSuccess");
    GameSetting* s = GameSetting::Instance();
    // Only the signed-in style is replaced; any other choice survives the sign-out.
    if (s && s->style == UICardFront::LOGIN_STYLE) {
        // The upper bound is strict because LOGIN_STYLE itself would put the signed-in style
        // straight back. A stored -1 gives 0, as does a missing value.
        int before = MyPlayerPrefs::GetInt("nologincardfront", 0);
        // A stored style that is no free one (a damaged store) gives the first.
        s->SetCardFront(before >= 0 && before < UICardFront::LOGIN_STYLE ? before : 0);
    }
}

} // namespace game
