// The calendar's day cell and its template.
#include "game/daily/UIDate.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "game/screens/ScreenParts.h"

#include <string>

namespace game {
namespace {
// Builds the calendar's day cell and switches its layers. BuildDate stacks backgrounds, marks,
// number, crowns and badge at rising depths, and Create places a cell made from that template. Set
// then gives the cell a date and resets its look, after which the crown methods swap the number
// for a crown, with or without a clip. The state is kept in the active flags of the child objects,
// which the Is... methods read back.
const eng::Color INK = eng::Color::Rgb(0x3a2a1a);

eng::GameObject* Icon(eng::GameObject* go, const char* name, const char* sprite, float w, float h,
                      int depth) {
    eng::Sprite* s = AddFrame(go, name, sprite, {0, 0, 0}, w, h, depth);
    s->type = eng::Sprite::Type::Simple;
    return s->gameObject;
}

// The crown drops in large and settles, with a short fade in.
eng::AnimationClip CrownClip(const char* name, const char* path) {
    eng::AnimationClip clip;
    clip.name = name;
    clip.length = 0.6f;
    eng::AnimationTrack scale;
    scale.path = path;
    scale.property = eng::AnimationTrack::Property::Scale;
    // The crown shrinks from 2.4 past its final size to 0.85, bounces to 1.1 and ends at 1, the
    // same scale the cell uses for a crown at rest.
    scale.keys = {
        {0, {2.4f, 2.4f, 1}}, {0.35f, {0.85f, 0.85f, 1}}, {0.5f, {1.1f, 1.1f, 1}}, {0.6f, {1, 1, 1}}};
    eng::AnimationTrack alpha;
    alpha.path = path;
    alpha.property = eng::AnimationTrack::Property::Alpha;
    alpha.keys = {{0, {0, 0, 0}}, {0.3f, {1, 0, 0}}};
    clip.tracks = {scale, alpha};
    return clip;
}

eng::GameObject* BuildDate(eng::GameObject* parent) {
    eng::GameObject* go = parent->CreateChild("Date");
    auto* cell = go->AddComponent<UIDate>();
    const float w = UIDate::WIDTH - 6, h = UIDate::HEIGHT - 6;
    cell->uiBG_Light = AddFrame(go, "uiBG_Light", "Cal_Cell_Disabled", {0, 0, 0}, w, h, 3);
    cell->uiBG_Light->touchable = true;
    cell->uiBG_Light->gameObject->AddComponent<eng::Button>()->onClick.push_back([cell] {
        // onClick is tested at the press, not when the cell is built, so it can be assigned later;
        // a cell without one ignores the press.
        if (cell->onClick) {
            cell->onClick(cell);
        }
    });
    // Lies over uiBG_Light at the same size, so turning it off uncovers the disabled look beneath.
    cell->uiBefore = AddFrame(go, "uiBefore", "Cal_Cell", {0, 0, 0}, w, h, 4)->gameObject;
    cell->uiTodayMark = AddFrame(go, "uiTodayMark", "Cal_Cell_Today", {0, 0, 0}, w, h, 5)->gameObject;
    // This is the selection frame that SetSelected switches; the mark for today is uiTodayMark.
    cell->uiTodayIcon =
        AddFrame(go, "uiTodayIcon", "Cal_Cell_Selected", {0, 0, 0}, w + 4, h + 4, 6)->gameObject;
    cell->uiNumber = AddLabel(go, "uiNumber", "", {0, 0, 0}, w - 8, 40, 30, 7);
    cell->uiNumber->font = "bold";
    cell->uiNumber->color = INK;
    cell->uiIconCrown = Icon(go, "uiIconCrown", "Crown", 50, 41, 8);
    cell->uiIconPlatinumCrown = Icon(go, "uiIconPlatinumCrown", "Crown_Platinum", 50, 41, 8);
    eng::Sprite* badge = AddFrame(go, "uiNewTipGo", "Btn_Red", {w / 2 - 14, h / 2 - 6, 0}, 40, 20, 9);
    eng::Label* text = AddLabel(badge->gameObject, "Label", "NEW", {0, 0, 0}, 36, 18, 14, 10);
    text->font = "bold";
    cell->uiNewTipGo = badge->gameObject;
    cell->ani = go->AddComponent<eng::Animation>();
    // Each clip path must equal the name of the crown object created above.
    cell->ani->AddClip(CrownClip(UIDate::CROWN_ANI, "uiIconCrown"));
    cell->ani->AddClip(CrownClip(UIDate::PLATINUM_CROWN_ANI, "uiIconPlatinumCrown"));
    // Set uses the number, both crowns, the badge and the animation, so it can run only once all
    // of them exist.
    cell->Set(0, 0, 0, false, false, false, false);
    cell->MarkToday(false);
    return go;
}
} // namespace

// Returns null if the template gives no object or the object has no UIDate; the position is
// applied only on success.
UIDate* UIDate::Create(eng::GameObject* parent, eng::Vec3 position) {
    eng::GameObject* go = InstantiateTemplate(TEMPLATE_PATH, BuildDate, parent);
    auto* cell = go ? go->GetComponent<UIDate>() : nullptr;
    if (cell) {
        go->localPosition = position;
        go->localScale = {1, 1, 1};
    }
    return cell;
}

// Readies a cell for a new date, clearing the badge and any running clip. It leaves the cell's own
// visibility and the mark for today alone; Show and MarkToday handle those.
void UIDate::Set(int y, int m, int d, bool isCrown, bool isPlatinumCrown, bool isSelected, bool isBefore) {
    if (ani) {
        // Stopping comes first so that a crown clip still running cannot overwrite the scales set
        // below.
        ani->Stop();
    }
    // A day of 0 or less gives a blank cell.
    uiNumber->SetText(d > 0 ? std::to_string(d) : "");
    uiNumber->gameObject->SetActive(true);
    uiIconCrown->SetActive(isCrown);
    uiIconCrown->localScale = {1, 1, 1};
    uiIconPlatinumCrown->SetActive(isPlatinumCrown);
    uiIconPlatinumCrown->localScale = {1, 1, 1};
    SetSelected(isSelected);
    uiBefore->SetActive(isBefore);
    uiNumber->color = isBefore ? INK : eng::Color::Rgb(0x9a9286);
    ShowNewTip(false);
    uiBG_Light->color.a = 1;
    uiBG_Light->gameObject->localScale = {1, 1, 1};
    year = y;
    month = m;
    day = d;
}

// Showing one crown hides the number and the other crown. Hiding switches off only this icon and
// does not bring the number back; HideCrowns or Set does that.
void UIDate::ShowOneCrown(eng::GameObject* icon, eng::GameObject* other, const char* clip, bool isShow,
                          bool playAni) {
    if (!isShow) {
        icon->SetActive(false);
        return;
    }
    uiNumber->gameObject->SetActive(false);
    other->SetActive(false);
    icon->SetActive(true);
    // A clip that starts drives scale and alpha itself. If none is wanted, or Play reports
    // failure, the code falls through to set the resting look directly.
    if (playAni && ani && ani->Play(clip)) {
        return;
    }
    // Restores full size and opacity, which an earlier clip may have left part-way.
    icon->localScale = {1, 1, 1};
    if (auto* s = icon->GetComponent<eng::Sprite>()) {
        s->color.a = 1;
    }
}

void UIDate::ShowCrown(bool isShow, bool playAni) {
    ShowOneCrown(uiIconCrown, uiIconPlatinumCrown, CROWN_ANI, isShow, playAni);
}

void UIDate::ShowPlatinumCrown(bool isShow, bool playAni) {
    ShowOneCrown(uiIconPlatinumCrown, uiIconCrown, PLATINUM_CROWN_ANI, isShow, playAni);
}

void UIDate::HideCrowns() {
    uiNumber->gameObject->SetActive(true);
    uiIconCrown->SetActive(false);
    uiIconPlatinumCrown->SetActive(false);
}

bool UIDate::IsShowCrown() const {
    return uiIconCrown->ActiveSelf();
}

bool UIDate::IsShowPlatinumCrown() const {
    return uiIconPlatinumCrown->ActiveSelf();
}

void UIDate::Show(bool show) {
    gameObject->SetActive(show);
}

bool UIDate::IsShown() const {
    return gameObject->ActiveSelf();
}

void UIDate::SetSelected(bool selected) {
    uiTodayIcon->SetActive(selected);
}

bool UIDate::IsSelected() const {
    return uiTodayIcon->ActiveSelf();
}

void UIDate::ShowNewTip(bool show) {
    uiNewTipGo->SetActive(show);
}

void UIDate::MarkToday(bool today) {
    uiTodayMark->SetActive(today);
}

// A hidden cell matches no date, even if it still holds one from an earlier Set.
bool UIDate::Equal(const CalendarDate& dt) const {
    return IsShown() && year == dt.year && month == dt.month && day == dt.day;
}

} // namespace game
