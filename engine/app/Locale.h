// The device's language and country from a POSIX locale name ("fi_FI.UTF-8", "zh_CN", "C").
#pragma once

#include <string>
#include <string_view>

namespace eng {

struct LocaleFacts {
    std::string language = "English"; // the engine's name of the language ("ChineseSimplified", ...)
    std::string country = "US";       // upper case; empty when the locale names none
};

// "ll[_CC][.codeset][@modifier]": the language from ll (Chinese from the country or the script
// modifier: TW, HK, MO or "Hant" give ChineseTraditional), the country from CC. "C" and "POSIX"
// are English in the US; a language the engine does not name is "Unknown". False, changing
// nothing, for text that is no locale name.
bool ParseLocale(std::string_view name, LocaleFacts& out);

// The first set of LC_ALL, LC_MESSAGES and LANG, as the C library picks the messages' language;
// empty when none is set.
std::string LocaleFromEnvironment();

} // namespace eng
