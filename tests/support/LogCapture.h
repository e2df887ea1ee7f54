// Lines logged while a test runs, kept off standard error.
#pragma once

#include "engine/core/Log.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng::test {

// Replaces the log sink for the lifetime of the object, storing each line as its own string so
// that a test can search them later, and puts the previous sink back at the end.
class LogCapture {
  public:
    LogCapture() {
        previous = SetLogSink([this](std::string_view line) { lines.emplace_back(line); });
        SetLogQuiet(true);
    }
    ~LogCapture() {
        SetLogSink(std::move(previous));
        SetLogQuiet(false);
    }
    // The installed sink holds this object's address, so it must stay where it was built.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(std::string_view text) const {
        for (const auto& l : lines) {
            if (l.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> lines;

  private:
    LogSink previous;
};

} // namespace eng::test
