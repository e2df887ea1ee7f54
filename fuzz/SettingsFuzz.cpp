// Fuzz target: any store contents ("key=text" or "key#number" a line) load into the settings
// without a crash, and every setting loaded holds a value the game could have written.
#include "fuzz/FuzzSupport.h"
#include "game/settings/GameSetting.h"
#include "game/settings/MyPlayerPrefs.h"
#include "game/settings/SettingRanges.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Fills the key-value store from the input, lets GameSetting load itself from there, then tests
// ten loaded fields by name with IsSettingInRange.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietBoundedLog();
    eng::KeyValueStore* store = &fuzz::EngineStore();
    // The store is static and outlives the call; keys left by an earlier input would make a crash
    // impossible to repeat from its own input.
    store->DeleteAll();
    for (const std::string& line : fuzz::Parts(fuzz::Text(data, size), '\n')) {
        // '=' is looked for first, so "a#1=b" stores the text "b" under "a#1". A line with neither
        // sign is skipped.
        if (std::size_t eq = line.find('='); eq != std::string::npos) {
            store->SetString(line.substr(0, eq), line.substr(eq + 1));
        } else if (std::size_t hash = line.find('#'); hash != std::string::npos) {
            // Stays 0 when no number can be read or it overflows an int; "hint#12x" stores 12.
            int value = 0;
            std::from_chars(line.data() + hash + 1, line.data() + line.size(), value);
            store->SetInt(line.substr(0, hash), value);
        }
    }
    game::GameSetting settings;
    settings.Load();
    const std::pair<const char*, int> loaded[] = {
        {"hint", settings.hint},
        {"sound", settings.sound},
        {"cardMode", settings.cardMode},
        {"leftHanded", settings.leftHanded},
        {"style", settings.style},
        {"notify", settings.notify},
        {"orientation", settings.orientation},
        {"firstPlay", settings.firstPlay},
        {"gameStart", settings.gameStart},
        {"gameCompleteNumber", settings.gameCompleteNumber},
    };
    for (const auto& [key, value] : loaded) {
        if (!game::IsSettingInRange(key, value)) {
            std::abort();
        }
    }
    game::MyPlayerPrefs::GetBool("DedlAnim");
    return 0;
}
