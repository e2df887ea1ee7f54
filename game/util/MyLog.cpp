// The game's formatted log lines.
#include "game/util/MyLog.h"

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cstdio>

namespace game {

// Puts a time stamp and a module name before each text and passes the line to the engine's log,
// with the time taken from the running engine's clock or, without an engine, from the system
// clock.
std::string MyLog::Format(const std::string& module, const std::string& text) {
    eng::Engine* engine = eng::Engine::Current();
    eng::LocalDateTime t = engine ? engine->Clock().LocalNow() : eng::SystemClock().LocalNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return "[" + std::string(stamp) + "] [" + module + "] " + text;
}

void MyLog::LogInfo(const std::string& text) {
    LogInfo("vesk", text);
}

void MyLog::LogInfo(const std::string& module, const std::string& text) {
    eng::Log(Format(module, text));
}

// Discards its text, while the form with a module writes it.
void MyLog::LogDebug(const std::string& /*text*/) {}

void MyLog::LogDebug(const std::string& module, const std::string& text) {
    eng::Log(Format(module, text));
}

// The empty module still prints its brackets, as "[]".
void MyLog::LogWarning(const std::string& text) {
    LogWarning("", text);
}

void MyLog::LogWarning(const std::string& module, const std::string& text) {
    eng::LogWarning("Warning: " + Format(module, text));
}

void MyLog::SetLogEnabled(bool logEnabled) {
    // The engine's flag means quiet, hence the negation.
    eng::SetLogQuiet(!logEnabled);
}

} // namespace game
