// The engine's diagnostic log.
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
std::mutex logMutex;
LogSink logSink;
bool logQuiet = false;
} // namespace

void Log(std::string_view line) {
    std::lock_guard lock(logMutex);
    if (logSink) {
        logSink(line);
    }
    if (!logQuiet) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

LogSink SetLogSink(LogSink sink) {
    std::lock_guard lock(logMutex);
    LogSink previous = std::move(logSink);
    logSink = std::move(sink);
    return previous;
}

void SetLogQuiet(bool quiet) {
    std::lock_guard lock(logMutex);
    logQuiet = quiet;
}

} // namespace eng
