// One row of the language list: the language's flag and its name written in that language.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace eng {
class Button;
class GameObject;
class Label;
} // namespace eng

namespace game {

class UILanguageItem : public eng::Component {
  public:
    static constexpr const char* TEMPLATE = "Prefabs/UI_LanguageItem";
    static constexpr const char* TEMPLATE_LANDSCAPE = "Prefabs/UI_LanguageItem_Horizontal";

    eng::Label* uiCountry = nullptr;
    eng::GameObject* uiSelectedGo = nullptr;
    eng::Button* button = nullptr;

    const std::string& countryName() const { return country; }

    // A row for country from the template of the layout (1: landscape), under parent at position
    // zero and scale one, labelled with the language's own name and without its mark.
    static UILanguageItem* Create(eng::GameObject* parent, const std::string& country, int orientation);
    void ShowSelected(bool selected);

  private:
    std::string country;
};

} // namespace game
