// Fuzz target for the localisation table: any input loads or fails cleanly, and a failure keeps the old
// table.
#include "engine/core/Log.h"
#include "engine/res/Localization.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::SetLogQuiet(true);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::Localization loc;
    if (!loc.Load("key,English,French\nok,OK,D'accord\n", nullptr) || !loc.SetLanguage("French")) {
        __builtin_trap();
    }
    std::string error;
    if (!loc.Load(text, &error)) {
        if (error.rfind("line ", 0) != 0 || loc.CurrentLanguage() != "French" ||
            loc.Get("ok") != "D'accord") {
            __builtin_trap();
        }
        return 0;
    }
    const auto& languages = loc.KnownLanguages();
    if (languages.empty() ||
        std::find(languages.begin(), languages.end(), loc.CurrentLanguage()) == languages.end()) {
        __builtin_trap();
    }
    // Look up keys taken from the input itself, so that some of them exist.
    for (std::size_t start = 0; start < text.size() && start < 64; start += 7) {
        std::string_view key = text.substr(start, 5);
        std::string value = loc.Get(key);
        if (!loc.HasKey(key) && value != key) {
            __builtin_trap();
        }
    }
    for (const std::string& language : languages) {
        if (!loc.SetLanguage(language) || loc.CurrentLanguage() != language) {
            __builtin_trap();
        }
        loc.Get("ok");
    }
    return 0;
}
