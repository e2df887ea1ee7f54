// Listing and ordering the card backs.
#include "game/settings/DataCardback.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/res/Resources.h"
#include "game/settings/GameSetting.h"

#include <algorithm>
#include <cstdio>

namespace game {

std::string DataCardback::BackName(int n) {
    char name[32];
    // Two digits with a leading zero: 4 gives "Card-Back-BG-04".
    std::snprintf(name, sizeof name, "Card-Back-BG-%02d", n);
    return name;
}

std::vector<std::string> DataCardback::Catalogue(const std::function<bool(const std::string&)>& has) {
    std::vector<std::string> out;
    // Stops at the first gap: with 1 to 16 and 18 present, 18 is left out. The bound ends the loop
    // even if has accepts everything.
    for (int n = 1; n < 100 && has(BackName(n)); ++n) {
        out.push_back(BackName(n));
    }
    return out;
}

const std::vector<std::string>& DataCardback::SortedCardBack() {
    // Built on the first call and kept for the run, so the returned reference stays valid.
    static const std::vector<std::string> order = [] {
        std::vector<std::string> v;
        for (int n : {1, 2, 3, 4, 27, 28, 29, 30, 5, 6, 7, 8, 9, 26}) {
            v.push_back(BackName(n));
        }
        return v;
    }();
    return order;
}

// The result runs parallel to backs: names[i] belongs to backs[i].
std::vector<std::string> DataCardback::TileNames(const std::vector<std::string>& backs) {
    const std::vector<std::string>& order = SortedCardBack();
    std::vector<std::string> names;
    int next = static_cast<int>(order.size());
    for (const std::string& back : backs) {
        auto it = std::find(order.begin(), order.end(), back);
        // Backs outside the fixed order are numbered after its 14 places as they come: back 27
        // gets "04", while 10 and 11 get "14" and "15".
        int place = it != order.end() ? static_cast<int>(it - order.begin()) : next++;
        char name[16];
        std::snprintf(name, sizeof name, "%02d", place);
        names.push_back(name);
    }
    return names;
}

void DataCardback::Awake() {
    eng::Engine& e = GetEngine();
    // Leaves backs empty, which Accepts takes as nothing known.
    if (!e.GetServices().resources) {
        return;
    }
    eng::Resources& res = e.Res();
    backs = Catalogue([&res](const std::string& name) { return res.FindSprite(ATLAS, name).Valid(); });
    eng::Log("==DataCardback== " + std::to_string(backs.size()) + " card backs");
}

bool DataCardback::Accepts(const std::string& name) const {
    // An empty catalogue accepts every name, so a saved choice is not reset just because the atlas
    // could not be read.
    return backs.empty() || std::find(backs.begin(), backs.end(), name) != backs.end();
}

std::string DataCardback::CheckedCardback(GameSetting& settings) {
    DataCardback* catalogue = Instance();
    if (!catalogue || catalogue->Accepts(settings.cardback)) {
        return settings.cardback;
    }
    eng::Log("====ex= card back '" + settings.cardback + "' is not in the atlas; using " + DEFAULT_BACK);
    settings.SetCardback(DEFAULT_BACK);
    return settings.cardback;
}

} // namespace game
