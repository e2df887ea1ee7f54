// Small text helpers shared by the file readers.
#pragma once

#include <string>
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

// At most the first `limit` bytes of an input, quoted, with the length of the rest when it is cut:
// log lines and error messages name what they read without ever copying a whole file into a line.
inline std::string Excerpt(std::string_view s, std::size_t limit = 80) {
    if (s.size() <= limit) {
        return "'" + std::string(s) + "'";
    }
    return "'" + std::string(s.substr(0, limit)) + "'... (" + std::to_string(s.size()) + " bytes)";
}

} // namespace eng
