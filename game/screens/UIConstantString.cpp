// The language names the language list shows.
#include "game/screens/UIConstantString.h"

#include "engine/core/Engine.h"
#include "engine/res/Localization.h"

namespace game {

// Read from the table each time rather than kept: a short lookup, and always the loaded table's.
std::string UIConstantString::GetCountyLanguage(const std::string& country) {
    eng::Engine* engine = eng::Engine::Current();
    if (!engine || !engine->GetServices().localization) {
        return country;
    }
    const eng::Localization& loc = engine->Loc();
    for (const std::string& known : loc.KnownLanguages()) {
        if (known == country) {
            return loc.Get(LANGUAGE, country);
        }
    }
    return country;
}

} // namespace game
