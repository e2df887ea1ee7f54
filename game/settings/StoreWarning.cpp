// The warning that progress cannot be saved.
#include "game/settings/StoreWarning.h"

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/deals/Utils.h"
#include "game/settings/MyPlayerPrefs.h"
#include "game/util/Singleton.h"

namespace game {
namespace {
bool told = false;
// A new engine is a new run: it tells again.
[[maybe_unused]] const bool registered = (SingletonRegistry::Register([] { told = false; }), true);
} // namespace

std::function<void(const std::string& text)> StoreWarning::showMessageBox;

void StoreWarning::Check() {
    eng::KeyValueStore* store = MyPlayerPrefs::Store();
    if (told || !store) {
        return;
    }
    const std::string why = store->WriteProblem();
    if (why.empty()) {
        return;
    }
    told = true;
    // The reason is the store's own words; the sentence before it is the player's language.
    const std::string text = Utils::GetLocalizationValue("store_cannotSave") + ": " + why;
    eng::Log("==store== progress cannot be saved: " + why);
    if (showMessageBox) {
        showMessageBox(text);
    }
}

} // namespace game
