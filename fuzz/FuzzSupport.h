// What the fuzz targets share: the input as text or as parts, and a check that a message quotes only
// a bounded part of what it read.
#pragma once

#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The text cut at every separator; the last part runs to the end.
inline std::vector<std::string> Parts(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string_view::npos; from = at + 1) {
        parts.emplace_back(text.substr(from, at - from));
    }
    parts.emplace_back(text.substr(from));
    return parts;
}

// No message names more of its input than a bounded excerpt: a whole record copied into a log line
// or an error would show as a line longer than this.
constexpr std::size_t LONGEST_MESSAGE = 1024;

inline void RequireShort(std::string_view message) {
    if (message.size() > LONGEST_MESSAGE) {
        std::abort();
    }
}

// Keeps the log quiet and checks the length of every line logged.
inline void QuietBoundedLog() {
    static const bool once = [] {
        eng::SetLogQuiet(true);
        eng::SetLogSink([](std::string_view line) { RequireShort(line); });
        return true;
    }();
    (void)once;
}

} // namespace fuzz
