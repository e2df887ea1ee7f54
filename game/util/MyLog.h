// The game's formatted log: "[date time] [module] text" lines on the engine's log.
#pragma once

#include <string>

namespace game {

// Static helpers, no state. Every line carries the local date and time of the engine's clock (the
// machine's clock when no engine runs) and the module in brackets. The engine's log has a single
// level, so warnings are told apart by a leading "Warning: ". LogDebug(text) alone writes nothing:
// it marks lines that are only wanted while developing.
class MyLog {
  public:
    // "[yyyy-MM-dd HH:mm:ss] [module] text".
    static std::string Format(const std::string& module, const std::string& text);

    static void LogInfo(const std::string& text);
    static void LogInfo(const std::string& module, const std::string& text);
    static void LogDebug(const std::string& text);
    static void LogDebug(const std::string& module, const std::string& text);
    static void LogWarning(const std::string& text);
    static void LogWarning(const std::string& module, const std::string& text);

    // Switches the engine's log output on or off as a whole.
    static void SetLogEnabled(bool logEnabled);
};

} // namespace game
