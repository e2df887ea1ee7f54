// The statistics dialog.
#include "game/stats/UIStatistics.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/control/GameControl.h"
#include "game/deals/Utils.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/UIConstantString.h"
#include "game/stats/TotalStats.h"

namespace game {
namespace {
// Builds the statistics dialog once and fills in its figures whenever it opens or is reset. Create
// lays out the frame, striped rows and buttons from a per-layout Grid and stores an empty label
// for every column and figure in labelFields. SetStats later finds each label by the same joined
// name, so both must put the names together alike. Captions, column heads and values pair up by
// array index, which makes the order of those tables part of the logic.
const eng::Color INK = eng::Color::Rgb(0x3a2a1a);

// Where the parts go in one layout.
struct Grid {
    float w, h; // the frame
    float captionX, captionW;
    // Column c goes at firstValueX + c * valuePitch: -10, 155 and 320 in landscape. Keep the pitch
    // at least as large as valueW, here 165 against 160, or neighbouring values overlap.
    float firstValueX, valuePitch, valueW;
    float headerY, firstRowY, rowH;
    float buttonsY;
};

// Any layout other than LANDSCAPE gets the tall grid. The numbers follow the field order of Grid,
// so a field added in the middle shifts all those after it.
Grid GridFor(int layout) {
    if (layout == ScreenLayout::LANDSCAPE) {
        return {920, 660, -260, 300, -10, 165, 160, 212, 158, 50, -270};
    }
    return {680, 920, -198, 210, -25, 135, 128, 322, 250, 72, -368};
}

// The captions of the figures, in FIGURES order.
constexpr const char* FIGURE_KEYS[] = {"GAMES PLAYED", "GAMES WON", "WINNING STREAK", "WIN PERCENTAGE",
                                       "BEST MOVES",   "BEST TIME", "BEST SCORE",     "CUMULATIVE SCORE"};
constexpr const char* COLUMN_KEYS[] = {"ALL", "DRAW 1", "DRAW 3"};

// The order must match FIGURES, since SetStats writes value f into the label of figure f.
std::array<std::string, 8> Figures(const TotalStats::Stats& s) {
    return {std::to_string(s.gamePlayed),    std::to_string(s.gameWon),
            std::to_string(s.winningStreak), s.WinPercentage(),
            std::to_string(s.bestMoves),     s.BestTime(),
            std::to_string(s.bestScore),     std::to_string(s.cumulativeScore)};
}
} // namespace

UIStatistics* UIStatistics::Create(eng::GameObject* parent, int layout, GameControl* control) {
    const Grid g = GridFor(layout);
    eng::Panel* panel = AddScreenPanel(parent, std::string("UIStatistics") + ScreenLayout::Suffix(layout),
                                       ScreenDepth::DIALOG);
    eng::GameObject* go = panel->gameObject;
    AddMask(go);
    eng::Sprite* frame = AddFrame(go, "Box", "Dialog_Frame", {0, 0, 0}, g.w, g.h, 1);
    eng::GameObject* box = frame->gameObject;
    // The component has to exist before the loops below, which put their labels into its
    // labelFields.
    auto* self = go->AddComponent<UIStatistics>();
    self->control = control;
    AddFrame(box, "Header", "Dialog_Header", {0, g.h / 2 - 52, 0}, g.w - 200, 72, 2);
    eng::Label* title = AddLabel(box, "uiTitle", "STATISTICS", {0, g.h / 2 - 52, 0}, g.w - 240, 56, 40, 3);
    title->font = "bold";

    for (std::size_t c = 0; c < COLUMNS.size(); ++c) {
        float x = g.firstValueX + g.valuePitch * static_cast<float>(c);
        eng::Label* head = AddLabel(box, std::string(COLUMNS[c]) + "Header", COLUMN_KEYS[c],
                                    {x, g.headerY, 0}, g.valueW, 40, 25, 3);
        head->font = "bold";
        head->color = eng::Color::Rgb(0x2e6fd0);
    }
    for (std::size_t f = 0; f < FIGURES.size(); ++f) {
        // Rows run downward from firstRowY: in landscape the eighth lies at 158 - 7 * 50 = -192,
        // above the buttons at -270.
        float y = g.firstRowY - g.rowH * static_cast<float>(f);
        if (f % 2 == 0) {
            AddFrame(box, std::string("Row") + FIGURES[f], "Panel_Inner", {0, y, 0}, g.w - 50, g.rowH - 6, 2);
        }
        eng::Label* caption = AddLabel(box, std::string(FIGURES[f]) + "Caption", FIGURE_KEYS[f],
                                       {g.captionX, y, 0}, g.captionW, 40, 25, 3);
        caption->align = eng::Label::Align::Left;
        caption->color = INK;
        for (std::size_t c = 0; c < COLUMNS.size(); ++c) {
            std::string name = std::string(COLUMNS[c]) + FIGURES[f];
            float x = g.firstValueX + g.valuePitch * static_cast<float>(c);
            eng::Label* value = AddLabel(box, name, "", {x, y, 0}, g.valueW, 40, 28, 3);
            value->font = "bold";
            value->color = INK;
            self->labelFields[name] = value;
        }
    }

    self->uiResetBtn =
        AddTextButton(box, "uiResetBtn", "Btn_Red", "RESET", {-140, g.buttonsY, 0}, 230, 80, 4);
    self->uiConfirmBtn =
        AddTextButton(box, "uiConfirmBtn", "Btn_Green", "OK", {140, g.buttonsY, 0}, 230, 80, 4);
    self->uiCloseBtn = AddCloseButton(box, {g.w / 2 - 48, g.h / 2 - 48, 0}, 4);
    self->uiConfirmBtn->onClick.push_back([self] { self->OnConfirmBtn(); });
    self->uiCloseBtn->onClick.push_back([self] { self->OnConfirmBtn(); });
    self->uiResetBtn->onClick.push_back([self] { self->OnResetBtn(); });
    self->buttonFields["uiResetBtn"] = self->uiResetBtn;
    self->buttonFields["uiConfirmBtn"] = self->uiConfirmBtn;
    self->buttonFields["uiCloseBtn"] = self->uiCloseBtn;
    // The animation sits on the box, so the mask, added to the panel object, is not part of it.
    // closeWait exceeds the 0.2 handed to the clips by 0.05.
    self->ani = box->AddComponent<eng::Animation>();
    AddBoxClips(self->ani, self->openAniName, self->closeAniName, 0.2f);
    self->closeWait = 0.25f;
    return self;
}

void UIStatistics::OnShow() {
    PlayOpen();
    SetStats();
    if (control) {
        control->isStatisticsUI = true;
    }
}

// Without a TotalStats instance the labels keep the text they had.
void UIStatistics::SetStats() {
    TotalStats* stats = TotalStats::Instance();
    if (!stats) {
        return;
    }
    // The array holds pointers, so the total is kept in a local that outlives the loop; entry 0
    // stays null until that local exists.
    const TotalStats::Stats* records[] = {nullptr, &stats->GetDraw1Stats(), &stats->GetDraw3Stats()};
    const TotalStats::Stats total = stats->GetTotalStats();
    records[0] = &total;
    for (std::size_t c = 0; c < COLUMNS.size(); ++c) {
        std::array<std::string, 8> values = Figures(*records[c]);
        for (std::size_t f = 0; f < FIGURES.size(); ++f) {
            labelFields[std::string(COLUMNS[c]) + FIGURES[f]]->SetText(values[f]);
        }
    }
}

void UIStatistics::OnConfirmBtn() {
    OnClose();
    if (control) {
        control->isStatisticsUI = false;
        control->isPause = false;
    }
}

void UIStatistics::OnResetBtn() {
    if (!control) {
        return;
    }
    // Nothing is erased until the question is answered with yes. SetStats runs after ResetData so
    // that the open dialog shows the records as the reset left them.
    control->ShowNYMessageBox(
        Utils::GetLocalizationValue(UIConstantString::STATS_RESET_TIP),
        [this](bool yes) {
            if (!yes) {
                return;
            }
            if (TotalStats* stats = TotalStats::Instance()) {
                stats->ResetData();
            }
            SetStats();
        },
        true);
}

} // namespace game
