// The language list's rows and their templates.
#include "game/screens/UILanguageItem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/res/Resources.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/UIConstantString.h"

namespace game {
namespace {
// Builds the rows of the language list from two named templates, one per orientation, and fills
// each with its country's data. Create registers a template when its path is first asked for,
// instantiates it, then sets the country, label text and flag on the new row and hides its mark.
// BuildRow makes only the neutral row, so whatever differs between languages has to be set in
// Create.
constexpr int ROW_DEPTH = ScreenDepth::DIALOG + 110; // above the list's box

// The row as the template builds it; the landscape rows are narrower, for three columns.
eng::GameObject* BuildRow(eng::GameObject* parent, float width) {
    const float height = 84;
    eng::Sprite* plate = AddFrame(parent, "Row", "List_Row", {0, 0, 0}, width, height, ROW_DEPTH);
    plate->touchable = true;
    eng::GameObject* go = plate->gameObject;
    auto* item = go->AddComponent<UILanguageItem>();
    item->button = go->AddComponent<eng::Button>();
    // Flag and mark are placed from the row's edges, so one layout serves both widths: at 360
    // their centres are at -128 and 144, at 310 at -103 and 119.
    eng::Sprite* flag =
        AddFrame(go, "uiFlag", "Flag_English", {-width / 2 + 52, 0, 0}, 64, 44, ROW_DEPTH + 1);
    flag->type = eng::Sprite::Type::Simple;
    // At either width the text box starts 15 units right of the flag: at 360 it begins at -81 and
    // the flag ends at -96.
    item->uiCountry = AddLabel(go, "uiCountry", "", {24, 0, 0}, width - 150, 44, 30, ROW_DEPTH + 1);
    item->uiCountry->align = eng::Label::Align::Left;
    item->uiCountry->color = eng::Color::Rgb(0x3a2a1a);
    eng::Sprite* mark =
        AddFrame(go, "uiSelectedGo", "Icon_Check", {width / 2 - 36, 0, 0}, 40, 40, ROW_DEPTH + 2);
    mark->type = eng::Sprite::Type::Simple;
    mark->color = eng::Color::Rgb(0x2f9e44);
    item->uiSelectedGo = mark->gameObject;
    return go;
}
} // namespace

UILanguageItem* UILanguageItem::Create(eng::GameObject* parent, const std::string& country, int orientation) {
    const bool landscape = orientation == 1;
    const char* path = landscape ? TEMPLATE_LANDSCAPE : TEMPLATE;
    // Captures by value because the registered factory has to stay usable after this call returns.
    eng::Resources::Factory factory = [landscape](eng::GameObject* p) {
        return BuildRow(p, landscape ? 360.0f : 310.0f);
    };
    eng::Engine* engine = eng::Engine::Current();
    eng::GameObject* go = nullptr;
    if (engine && engine->GetServices().resources) {
        eng::Resources& res = engine->Res();
        if (!res.HasTemplate(path)) {
            res.RegisterTemplate(path, factory);
        }
        go = res.Instantiate(path, parent);
    } else {
        go = factory(parent); // no resources: a unit test's bare engine
    }
    // A failed instantiation is passed on as null, so the caller must check the result.
    if (!go) {
        return nullptr;
    }
    go->localPosition = {0, 0, 0};
    go->localScale = {1, 1, 1};
    auto* item = go->GetComponent<UILanguageItem>();
    item->country = country;
    item->uiCountry->SetText(UIConstantString::GetCountyLanguage(country));
    // The sprite name comes from the country: "French" gives "Flag_French", replacing the
    // template's English flag.
    if (eng::GameObject* flag = go->Find("uiFlag")) {
        flag->GetComponent<eng::Sprite>()->SetSprite("Flag_" + country);
    }
    item->ShowSelected(false);
    return item;
}

void UILanguageItem::ShowSelected(bool selected) {
    uiSelectedGo->SetActive(selected);
}

} // namespace game
