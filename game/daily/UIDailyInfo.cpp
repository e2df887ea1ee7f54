// The help pages of the daily calendar.
#include "game/daily/UIDailyInfo.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/screens/ScreenParts.h"

#include <string>

namespace game {
namespace {
// Builds the help dialog from a small table of pages and turns through them. Each table row
// becomes one page object in the box, and all pages share the same place, so ShowPage keeps just
// the one at pageIndex active. The previous and next buttons change pageIndex and then call
// ShowPage, which is what makes the change visible.
struct Page {
    const char* text;
    const char* icon;
};
// What each page explains, with the picture that goes with it.
constexpr Page PAGES[] = {
    {"DAILY_INFO_1", "Icon_Daily"},
    {"DAILY_INFO_2", "Crown"},
    {"DAILY_INFO_3", "Medal_Gold"},
};
} // namespace

UIDailyInfo* UIDailyInfo::Create(eng::GameObject* parent, int layout) {
    // Only the height depends on the layout, so the header and buttons are placed from h. At 600
    // the header sits at y 248 and the buttons at -230; at 700 they sit at 298 and -280.
    const float w = 600, h = layout == ScreenLayout::LANDSCAPE ? 600.0f : 700.0f;
    eng::Panel* panel = AddScreenPanel(parent, std::string("UIDailyInfo") + ScreenLayout::Suffix(layout),
                                       ScreenDepth::DIALOG + 10);
    eng::GameObject* go = panel->gameObject;
    AddMask(go);
    eng::GameObject* box = AddFrame(go, "Box", "Dialog_Frame", {0, 0, 0}, w, h, 1)->gameObject;
    AddFrame(box, "Header", "Dialog_Header", {0, h / 2 - 52, 0}, w - 160, 72, 2);
    AddLabel(box, "uiTitle", "HOW TO PLAY", {0, h / 2 - 52, 0}, w - 200, 56, 38, 3)->font = "bold";
    auto* self = go->AddComponent<UIDailyInfo>();
    for (const Page& p : PAGES) {
        // The list has not grown yet, hence the + 1: the first object is Page1. The field name
        // below is made after the push, so it needs no + 1 to give page1.
        eng::GameObject* page = box->CreateChild("Page" + std::to_string(self->uiPageList.size() + 1));
        eng::Sprite* icon = AddFrame(page, "Icon", p.icon, {0, 90, 0}, 120, 120, 3);
        icon->type = eng::Sprite::Type::Simple;
        // With a start position of 0, rfind can match only at the beginning, so this is a prefix
        // test. Icon_Daily is tinted, while Crown and Medal_Gold keep their own colours.
        if (std::string(p.icon).rfind("Icon_", 0) == 0) {
            icon->color = eng::Color::Rgb(0x2f6fb5); // white line icons take the dialog's blue
        }
        eng::Label* text = AddLabel(page, "Text", p.text, {0, -60, 0}, w - 90, 150, 30, 3);
        text->multiLine = true;
        text->color = eng::Color::Rgb(0x3a2a1a);
        self->uiPageList.push_back(page);
        self->objectFields["page" + std::to_string(self->uiPageList.size())] = page;
    }
    const float y = -h / 2 + 70;
    self->uiPagePrevBtn =
        AddIconButton(box, "uiPagePrevBtn", "Btn_Blue", "Icon_Arrow_Left", {-w / 2 + 80, y, 0}, 80, 48, 4);
    self->uiPageNextBtn =
        AddIconButton(box, "uiPageNextBtn", "Btn_Blue", "Icon_Arrow_Right", {w / 2 - 80, y, 0}, 80, 48, 4);
    self->uiConfirmBtn = AddTextButton(box, "uiConfirmBtn", "Btn_Green", "OK", {0, y, 0}, 200, 80, 4);
    self->uiPagePrevBtn->onClick.push_back([self] { self->OnPrevPage(); });
    self->uiPageNextBtn->onClick.push_back([self] { self->OnNextPage(); });
    self->uiConfirmBtn->onClick.push_back([self] { self->OnClose(); });
    self->buttonFields = {{"uiPagePrevBtn", self->uiPagePrevBtn},
                          {"uiPageNextBtn", self->uiPageNextBtn},
                          {"uiConfirmBtn", self->uiConfirmBtn}};
    self->ani = box->AddComponent<eng::Animation>();
    self->closeAniName = "AM_UI_TipBox_Close2";
    self->closeWait = 0.25f;
    self->openAniName = "AM_UI_TipBox_OP2";
    // Both clip names must be set before this call, since it takes them as arguments.
    AddBoxClips(self->ani, self->openAniName, self->closeAniName, 0.2f);
    self->pageIndex = 0;
    // All pages have been created by now, so this leaves only the first one active.
    self->ShowPage();
    return self;
}

void UIDailyInfo::OnShow() {
    PlayOpen();
    ShowPage();
}

void UIDailyInfo::OnPrevPage() {
    const int n = static_cast<int>(uiPageList.size());
    // Adding n keeps the result from going negative: with 3 pages, index 0 gives (0 + 3 - 1) % 3 =
    // 2. Without it, -1 % 3 stays -1 in C++ and no page would match. The list must not be empty,
    // or the remainder divides by zero.
    pageIndex = (pageIndex + n - 1) % n;
    ShowPage();
}

void UIDailyInfo::OnNextPage() {
    pageIndex = (pageIndex + 1) % static_cast<int>(uiPageList.size());
    ShowPage();
}

void UIDailyInfo::ShowPage() {
    for (std::size_t i = 0; i < uiPageList.size(); ++i) {
        uiPageList[i]->SetActive(static_cast<int>(i) == pageIndex);
    }
}

} // namespace game
