// Locale names.
#include "engine/app/Locale.h"

#include <cctype>
#include <cstdlib>

namespace eng {
namespace {
// Turns a POSIX locale name into the engine's language name and an upper-case country, and fetches
// such a name from the environment. ParseLocale cuts the name apart, checks the pieces and looks
// the language up in a table, except for Chinese, which depends on country or script.
// LocaleFromEnvironment returns its text unchecked, so it still has to go through ParseLocale.
struct Code {
    const char* code;
    const char* language;
};
// ISO 639 codes and the engine's names for them.
constexpr Code LANGUAGES[] = {
    {"en", "English"},    {"fr", "French"},   {"de", "German"},     {"es", "Spanish"},   {"it", "Italian"},
    {"pt", "Portuguese"}, {"ru", "Russian"},  {"fi", "Finnish"},    {"fil", "Filipino"}, {"tl", "Filipino"},
    {"ms", "Malay"},      {"ja", "Japanese"}, {"ko", "Korean"},     {"nl", "Dutch"},     {"pl", "Polish"},
    {"sv", "Swedish"},    {"da", "Danish"},   {"nb", "Norwegian"},  {"no", "Norwegian"}, {"tr", "Turkish"},
    {"uk", "Ukrainian"},  {"cs", "Czech"},    {"el", "Greek"},      {"hu", "Hungarian"}, {"ro", "Romanian"},
    {"id", "Indonesian"}, {"th", "Thai"},     {"vi", "Vietnamese"}, {"hi", "Hindi"},     {"ar", "Arabic"},
    {"he", "Hebrew"},
};

// True for empty text, which is what lets a name without a country, such as "fi", through.
bool AllLetters(std::string_view s) {
    for (char c : s) {
        // The cast matters: a negative char is outside what isalpha accepts.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

std::string Lower(std::string_view s) {
    std::string out;
    for (char c : s) {
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}
} // namespace

bool ParseLocale(std::string_view name, LocaleFacts& out) {
    if (name == "C" || name == "POSIX" || name.starts_with("C.")) {
        out = {};
        return true;
    }
    std::string_view modifier;
    // The modifier stands last and is cut first; cutting at the dot before it would lose "@hant"
    // from "zh.UTF-8@hant".
    if (auto at = name.find('@'); at != std::string_view::npos) {
        modifier = name.substr(at + 1);
        name = name.substr(0, at);
    }
    if (auto dot = name.find('.'); dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    std::string_view code = name, country;
    // Only the first separator splits, so in "zh_Hant_TW" the country would be "Hant_TW", which
    // the check below refuses.
    if (auto sep = name.find_first_of("_-"); sep != std::string_view::npos) {
        code = name.substr(0, sep);
        country = name.substr(sep + 1);
    }
    if (code.size() < 2 || code.size() > 3 || !AllLetters(code) || !AllLetters(country) ||
        country.size() > 3) {
        return false;
    }
    LocaleFacts facts;
    // The default is "US", so without this "fi" would come out as Finnish in the US.
    facts.country.clear();
    for (char c : country) {
        facts.country += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::string lang = Lower(code);
    facts.language = "Unknown";
    if (lang == "zh") {
        const std::string& cc = facts.country;
        // "zh_HK" gives ChineseTraditional; "zh" alone and "zh_SG" give ChineseSimplified.
        bool traditional = cc == "TW" || cc == "HK" || cc == "MO" || Lower(modifier) == "hant";
        facts.language = traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    // The table has no "zh" row, so this cannot overwrite the choice made above.
    for (const Code& c : LANGUAGES) {
        if (lang == c.code) {
            facts.language = c.language;
        }
    }
    out = facts;
    return true;
}

std::string LocaleFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (value && *value) {
            return value;
        }
    }
    return "";
}

} // namespace eng
