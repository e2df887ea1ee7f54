// The engine's diagnostic log: one line per call, to a size-capped file, the terminal and a sink.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// How much a line matters. The terminal shows lines from its level up; the file and the sink see all.
enum class LogLevel { Info, Warning, Error };

// Writes one line. Lines carry no behaviour; tests may capture them through SetLogSink.
void Log(std::string_view line);
void Log(LogLevel level, std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);

// Replaces where lines go besides the file and the terminal (nullptr: nowhere). Returns the previous sink.
using LogSink = std::function<void(std::string_view)>;
LogSink SetLogSink(LogSink sink);

// When true, lines are not written to standard error (the file and the sink still see them).
void SetLogQuiet(bool quiet);

// The least level standard error shows (Info until a program says otherwise).
void SetLogTerminalLevel(LogLevel level);

// Decides the level of lines logged as Info from their text, so that a program whose lines mark
// their own warnings ("Warning: ...") gets them on the terminal. nullptr: every Info line stays Info.
using LogClassifier = std::function<LogLevel(std::string_view)>;
void SetLogClassifier(LogClassifier classify);

// Every line also goes to this file, appended. Once it would grow past maxBytes it becomes
// "<file>.1" (replacing the one before) and a new file begins, so the log never takes more than
// twice maxBytes. False, with the reason, when the file cannot be opened; logging goes on without it.
bool OpenLogFile(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string& error);
void CloseLogFile();

} // namespace eng
