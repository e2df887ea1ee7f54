// Small text helpers shared by the file readers.
#pragma once

#include <string_view>

namespace eng {

// A space or a tab: the blanks the engine's own file formats allow around fields.
constexpr bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

// `s` without the leading and trailing characters for which `blank` holds.
template <class Blank> constexpr std::string_view TrimIf(std::string_view s, Blank blank) {
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

constexpr std::string_view TrimSpaces(std::string_view s) {
    return TrimIf(s, IsSpaceOrTab);
}

} // namespace eng
