// What the fuzz targets share: the input as text or as parts, and a check that a message quotes only
// a bounded part of what it read.
#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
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

// The in-memory store of an engine that lives as long as the target, for parsers that read the store.
inline eng::KeyValueStore& EngineStore() {
    static std::unique_ptr<eng::KeyValueStore> store = eng::MakeMemoryStore();
    static std::unique_ptr<eng::Engine> engine = [] {
        auto e = std::make_unique<eng::Engine>(std::make_unique<eng::ManualClock>(eng::LocalDateTime{}));
        e->GetServices().store = store.get();
        return e;
    }();
    return *store;
}

} // namespace fuzz
