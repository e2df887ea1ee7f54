// The engine's diagnostic log: one line per call, to standard error and optionally a file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

// Writes one line. Lines carry no behaviour; tests may capture them through SetLogSink.
void Log(std::string_view line);

// Replaces where lines go (nullptr restores standard error). Returns the previous sink.
using LogSink = std::function<void(std::string_view)>;
LogSink SetLogSink(LogSink sink);

// When true, lines are not written to standard error (the sink still sees them).
void SetLogQuiet(bool quiet);

} // namespace eng
