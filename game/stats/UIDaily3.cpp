// The seven-day dialog and its items.
#include "game/stats/UIDaily3.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/res/Resources.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/screens/ScreenParts.h"
#include "game/stats/ScoreStats.h"

namespace game {
namespace {
// Builds the seven-day dialog from engine objects and refills it from ScoreStats at each opening.
// Create lays out the frame, the tabs and the empty holders, wires the buttons, and lets
// SetupItems put one item into each holder. Start then picks the first tab or shows both contents,
// and OnShow copies the stored window into dayItems and historyItems. Those two lists match the
// window by index, so the order in which the holders are created is the order of the days.
const eng::Color INK = eng::Color::Rgb(0x3a2a1a);
constexpr float MARK = 76;
constexpr float ROW_W = 540, ROW_H = 62;

// Factory handed to Instantiate for the day template. The two rounds have the same place and size
// and are told apart by SetDone, which leaves just one of them active.
eng::GameObject* BuildDayItem(eng::GameObject* parent) {
    eng::GameObject* go = parent->CreateChild("UI_Daily3Item");
    auto* item = go->AddComponent<UIDaily3Item>();
    eng::Sprite* undone = AddFrame(go, "uiUndoneGo", "Btn_Round_Light", {0, 0, 0}, MARK, MARK, 3);
    undone->color = eng::Color::Rgb(0xd9d2c3);
    eng::Sprite* done = AddFrame(go, "uiDoneGo", "Btn_Round_Light", {0, 0, 0}, MARK, MARK, 3);
    done->color = eng::Color::Rgb(0x2fa353);
    // A child of the done round, so it appears and disappears with it. Its centre lies 76 / 2 + 24
    // = 62 below that of the round.
    eng::Sprite* check = AddFrame(done->gameObject, "Check", "Icon_Check", {0, -MARK / 2 - 24, 0}, 34, 34, 5);
    check->type = eng::Sprite::Type::Simple;
    check->color = eng::Color::Rgb(0x2fa353);
    item->uiDayLabel = AddLabel(go, "uiDayLabel", "", {0, 0, 0}, MARK - 10, 44, 36, 4);
    item->uiDayLabel->font = "bold";
    item->uiDoneGo = done->gameObject;
    item->uiUndoneGo = undone->gameObject;
    // The animation sits on the done round, so the pop scales the round and its check mark but not
    // the day number, which hangs on the item itself.
    item->ani = done->gameObject->AddComponent<eng::Animation>();
    eng::AnimationClip clip;
    clip.name = UIDaily3Item::DONE_ANI;
    clip.length = 0.4f;
    eng::AnimationTrack scale;
    scale.property = eng::AnimationTrack::Property::Scale;
    // Grows from 30% to 120% and settles at full size. The last key falls on the clip's length,
    // 0.4, and its scale of 1 is what the round keeps afterwards.
    scale.keys = {{0, {0.3f, 0.3f, 1}}, {0.25f, {1.2f, 1.2f, 1}}, {0.4f, {1, 1, 1}}};
    clip.tracks = {scale};
    item->ani->AddClip(clip);
    return go;
}

// Factory for a row of the score list. Positions count from the middle of the row: with a width of
// 540 the number sits at -220, the score at 120 and the trophy at 230.
eng::GameObject* BuildHistoryItem(eng::GameObject* parent) {
    eng::GameObject* go = parent->CreateChild("UI_Daily3HistoryItem");
    auto* item = go->AddComponent<UIDaily3HistoryItem>();
    item->uiBGGo = AddFrame(go, "uiBGGo", "Panel_Inner", {0, 0, 0}, ROW_W, ROW_H - 4, 2)->gameObject;
    auto label = [go](const char* name, float x, float w, eng::Label::Align align) {
        eng::Label* l = AddLabel(go, name, "", {x, 0, 0}, w, 40, 30, 4);
        l->align = align;
        l->color = INK;
        return l;
    };
    item->uiNo = label("uiNo", -ROW_W / 2 + 50, 60, eng::Label::Align::Center);
    item->uiDate = label("uiDate", -40, 220, eng::Label::Align::Center);
    item->uiScore = label("uiScore", ROW_W / 2 - 150, 150, eng::Label::Align::Right);
    item->uiScore->font = "bold";
    eng::Sprite* icon = AddFrame(go, "uiIconGo", "Icon_Trophy", {ROW_W / 2 - 40, 0, 0}, 44, 44, 5);
    icon->type = eng::Sprite::Type::Simple;
    icon->color = eng::Color::Rgb(0xf2b705);
    item->uiIconGo = icon->gameObject;
    return go;
}

// An item from its template.
template <class T>
T* Instantiate(const char* path, eng::Resources::Factory factory, eng::GameObject* parent) {
    // T has to be the component that the given factory adds, and path has to be that item's own
    // template path. Without an object or without that component the result is null.
    eng::GameObject* go = InstantiateTemplate(path, factory, parent);
    return go ? go->GetComponent<T>() : nullptr;
}

// Makes the two forms of a tab at one spot: the touchable button is returned and the highlighted
// plate goes out through selected. SelectTab later keeps one of the two active.
eng::Button* AddTab(eng::GameObject* box, const std::string& field, const char* key, eng::Vec3 at, float w,
                    eng::GameObject** selected) {
    eng::Button* b = AddTextButton(box, field, "Btn_Grey", key, at, w, 70, 4);
    // The highlighted form: the same plate in blue, not touchable.
    eng::Sprite* plate =
        AddFrame(box, field.substr(0, field.size() - 6) + "SelectedBtn", "Btn_Blue", at, w, 70, 4);
    // Hangs on the plate, so the caption is hidden along with it.
    eng::Label* caption = AddLabel(plate->gameObject, "Label", key, {0, 0, 0}, w - 16, 42, 28, 6);
    caption->font = "bold";
    *selected = plate->gameObject;
    return b;
}
} // namespace

void UIDaily3Item::SetDay(int number) {
    uiDayLabel->SetText(std::to_string(number));
}

void UIDaily3Item::SetDone(bool done) {
    uiDoneGo->SetActive(done);
    uiUndoneGo->SetActive(!done);
    // The number is light on the green round and dark on the pale one.
    uiDayLabel->color = done ? eng::Color::White() : INK;
}

void UIDaily3Item::PlayDoneAni() {
    // The clip belongs to the done round, which has to be shown before its pop can be seen.
    SetDone(true);
    ani->Play(DONE_ANI);
}

bool UIDaily3Item::IsDone() const {
    // No separate flag is kept: the visible round is the state, so SetDone and PlayDoneAni both
    // change this answer.
    return uiDoneGo->ActiveSelf();
}

void UIDaily3HistoryItem::SetEntry(const std::string& date, const std::string& score) {
    uiDate->SetText(date);
    uiScore->SetText(score);
}

UIDaily3* UIDaily3::Create(eng::GameObject* parent, int layout) {
    // Any layout other than LANDSCAPE gets the portrait measures.
    const bool landscape = layout == ScreenLayout::LANDSCAPE;
    const float w = landscape ? 900.0f : 640.0f, h = landscape ? 660.0f : 900.0f;
    eng::Panel* panel =
        AddScreenPanel(parent, std::string("UIDaily3") + ScreenLayout::Suffix(layout), ScreenDepth::DIALOG);
    eng::GameObject* go = panel->gameObject;
    AddMask(go);
    eng::Sprite* frame = AddFrame(go, "Box", "Dialog_Frame", {0, 0, 0}, w, h, 1);
    eng::GameObject* box = frame->gameObject;
    auto* self = go->AddComponent<UIDaily3>();
    AddFrame(box, "Header", "Dialog_Header", {0, h / 2 - 52, 0}, w - 200, 72, 2);
    eng::Label* title = AddLabel(box, "uiTitle", "7 DAY SCORES", {0, h / 2 - 52, 0}, w - 240, 56, 40, 3);
    title->font = "bold";

    const float tabY = h / 2 - 140, tabW = 250;
    self->uiTab1SelectBtn =
        AddTab(box, "uiTab1SelectBtn", "7 DAYS", {-tabW / 2 - 8, tabY, 0}, tabW, &self->uiTab1SelectedBtn);
    self->uiTab2SelectBtn =
        AddTab(box, "uiTab2SelectBtn", "SCORES", {tabW / 2 + 8, tabY, 0}, tabW, &self->uiTab2SelectedBtn);
    self->uiTab1SelectBtn->onClick.push_back([self] { self->SelectTab(1); });
    self->uiTab2SelectBtn->onClick.push_back([self] { self->SelectTab(2); });

    // The first tab: the seven days in a row, with what they mean below.
    self->uiTab1ContentGo = box->CreateChild("uiTab1ContentGo");
    self->uiTab1ContentGo->localPosition = {0, landscape ? 20.0f : 60.0f, 0};
    const float pitch = landscape ? 110.0f : 84.0f;
    for (int i = 0; i < ScoreStats::WINDOW_DAYS; ++i) {
        eng::GameObject* at = self->uiTab1ContentGo->CreateChild("Day" + std::to_string(i + 1));
        // Subtracting 3 centres the seven holders: in portrait they run from -252 to 252, 84
        // apart, which leaves 8 between rounds 76 wide. The 3 has to change together with
        // WINDOW_DAYS.
        at->localPosition = {pitch * static_cast<float>(i - 3), 40, 0};
        self->uiDailyItemGoList.push_back(at);
    }
    eng::Label* tip = AddLabel(self->uiTab1ContentGo, "uiTip", "7DAY_TIP", {0, -90, 0}, w - 100, 110, 30, 3);
    tip->multiLine = true;
    tip->color = INK;

    // The second tab: one row per day.
    self->uiTab2ContentGo = box->CreateChild("uiTab2ContentGo");
    // In portrait the tabs are at 310, the first row at 220 and the seventh at -200. In landscape
    // the rows run from 120 to -180, above the OK button at -260.
    const float rowTop = tabY - (landscape ? 70.0f : 90.0f);
    const float rowPitch = landscape ? 50.0f : ROW_H + 8;
    for (int i = 0; i < ScoreStats::WINDOW_DAYS; ++i) {
        eng::GameObject* at = self->uiTab2ContentGo->CreateChild("Row" + std::to_string(i + 1));
        at->localPosition = {0, rowTop - rowPitch * static_cast<float>(i), 0};
        self->uiDailyHistoryItemGoList.push_back(at);
    }

    self->uiConfirmBtn =
        AddTextButton(box, "uiConfirmBtn", "Btn_Green", "OK", {0, -h / 2 + 70, 0}, 240, 80, 4);
    self->uiConfirmBtn->onClick.push_back([self] { self->OnConfirmBtn(); });
    // The maps hold the same pointers under their names; SetupItems adds the ones for days and
    // rows, such as day1Done and row7Best.
    self->buttonFields["uiTab1SelectBtn"] = self->uiTab1SelectBtn;
    self->buttonFields["uiTab2SelectBtn"] = self->uiTab2SelectBtn;
    self->buttonFields["uiConfirmBtn"] = self->uiConfirmBtn;
    self->objectFields["uiTab1ContentGo"] = self->uiTab1ContentGo;
    self->objectFields["uiTab2ContentGo"] = self->uiTab2ContentGo;
    self->objectFields["uiTab1SelectedBtn"] = self->uiTab1SelectedBtn;
    self->objectFields["uiTab2SelectedBtn"] = self->uiTab2SelectedBtn;

    self->ani = box->AddComponent<eng::Animation>();
    self->closeAniName = "AM_UI_TipBox_Close3";
    self->closeWait = 0.3f;
    self->openAniName = "AM_UI_TipBox_OP3";
    AddBoxClips(self->ani, self->openAniName, self->closeAniName, 0.2f);
    // Has to come after both loops above, because it makes one item per holder in the two lists.
    self->SetupItems();
    return self;
}

void UIDaily3::SetupItems() {
    for (std::size_t i = 0; i < uiDailyItemGoList.size(); ++i) {
        auto* item =
            Instantiate<UIDaily3Item>(UIDaily3Item::TEMPLATE_PATH, BuildDayItem, uiDailyItemGoList[i]);
        item->SetDay(static_cast<int>(i) + 1);
        // A new item has both rounds active; this hides the done one until OnShow knows better.
        item->SetDone(false);
        dayItems.push_back(item);
        std::string n = std::to_string(i + 1);
        labelFields["day" + n] = item->uiDayLabel;
        objectFields["day" + n + "Done"] = item->uiDoneGo;
    }
    for (std::size_t i = 0; i < uiDailyHistoryItemGoList.size(); ++i) {
        auto* row = Instantiate<UIDaily3HistoryItem>(UIDaily3HistoryItem::TEMPLATE_PATH, BuildHistoryItem,
                                                     uiDailyHistoryItemGoList[i]);
        std::string n = std::to_string(i + 1);
        row->uiNo->SetText(n);
        row->SetEntry("--", "--");
        row->uiIconGo->SetActive(false);
        // Rows 1, 3, 5 and 7 get a background. In landscape rows are only 50 apart and a
        // background is 58 high, so neighbouring ones would overlap; alternate ones are 100 apart.
        row->uiBGGo->SetActive(i % 2 == 0);
        historyItems.push_back(row);
        labelFields["row" + n + "Date"] = row->uiDate;
        labelFields["row" + n + "Score"] = row->uiScore;
        objectFields["row" + n + "Best"] = row->uiIconGo;
    }
}

void UIDaily3::Start() {
    // Without tabs both contents are shown together and no tab is selected.
    if (showTabBtn) {
        SelectTab(1);
    } else {
        uiTab1ContentGo->SetActive(true);
        uiTab2ContentGo->SetActive(true);
    }
}

void UIDaily3::SelectTab(int tab) {
    // Any number other than 1 means the second tab. The button of the selected tab is hidden, so a
    // tab already open cannot be pressed again.
    const bool first = tab == 1;
    uiTab1SelectedBtn->SetActive(first);
    uiTab1SelectBtn->gameObject->SetActive(!first);
    uiTab2SelectedBtn->SetActive(!first);
    uiTab2SelectBtn->gameObject->SetActive(first);
    uiTab1ContentGo->SetActive(first);
    uiTab2ContentGo->SetActive(!first);
}

void UIDaily3::OnShow() {
    PlayOpen();
    ScoreStats* stats = ScoreStats::Instance();
    if (!stats) {
        // With no statistics the items keep what they last showed, which is "--" for a dialog
        // never filled.
        return;
    }
    const std::vector<ScoreData>& window = stats->Get7DaysStatus();
    // One past the last index stands for no best day yet.
    std::size_t best = window.size();
    for (std::size_t i = 0; i < window.size() && i < dayItems.size(); ++i) {
        // Takes away the icon left by an earlier opening. The loop is bounded by dayItems, and the
        // same index is valid here because Create makes WINDOW_DAYS holders for each list.
        historyItems[i]->uiIconGo->SetActive(false);
        const bool done = window[i].score > 0;
        dayItems[i]->SetDone(done);
        historyItems[i]->SetEntry(done ? window[i].date : "--",
                                  done ? std::to_string(window[i].score) : "--");
        // The check for no best comes first, so window[best] is not read past the end. The strict
        // comparison keeps the earlier day: 300, 500, 500 marks index 1.
        if (done && (best == window.size() || window[i].score > window[best].score)) {
            best = i;
        }
    }
    // Fails when no day has a win, and then no icon is shown.
    if (best < window.size() && best < historyItems.size()) {
        historyItems[best]->uiIconGo->SetActive(true);
    }
}

} // namespace game
