// The engine's diagnostic log.
#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>

namespace eng {
namespace fs = std::filesystem;

namespace {
// A file that starts over, keeping one backup, once it reaches its cap.
class CappedFile {
  public:
    ~CappedFile() { Close(); }
    // Closes any file already open, then takes up the existing size so that the cap also covers
    // lines from earlier runs. A file already at the cap is rotated at once; a missing one counts
    // as empty.
    bool Open(const fs::path& file, std::uintmax_t cap, std::string& error) {
        Close();
        path = file;
        maxBytes = cap;
        std::error_code ec;
        size = fs::exists(path, ec) ? fs::file_size(path, ec) : 0;
        if (ec) {
            size = 0;
        }
        if (size >= maxBytes) {
            return Rotate(error);
        }
        return Reopen(error);
    }
    void Close() {
        if (out) {
            std::fclose(out);
            out = nullptr;
        }
    }
    void Write(std::string_view line) {
        if (!out) {
            return;
        }
        std::string ignored;
        // The extra 1 is the newline. With a cap of 100 and 90 bytes written, a line of 9 still
        // fits and a line of 10 rotates. An empty file accepts even a line longer than the cap. If
        // reopening fails, later lines are dropped until a file is opened again.
        if (size > 0 && size + line.size() + 1 > maxBytes && !Rotate(ignored)) {
            return;
        }
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        std::fflush(out); // a crash keeps every line before it
        size += line.size() + 1;
    }

  private:
    bool Rotate(std::string& error) {
        // Closed before the rename, since an open stream would go on writing to the renamed
        // backup.
        Close();
        std::error_code ec;
        fs::rename(path, fs::path(path.string() + ".1"), ec);
        size = 0;
        return Reopen(error);
    }
    bool Reopen(std::string& error) {
        out = std::fopen(path.c_str(), "ab");
        if (!out) {
            // errno is read straight after fopen, before another call can overwrite it.
            error = std::error_code(errno, std::generic_category()).message();
            return false;
        }
        return true;
    }
    fs::path path;
    std::uintmax_t maxBytes = 0, size = 0;
    std::FILE* out = nullptr;
};

// Guards all the state below and keeps lines from different threads whole. It is not recursive and
// is held while the sink and classifier run, so neither may call Log or the setters here.
std::mutex logMutex;
LogSink logSink;
LogClassifier logClassifier;
CappedFile logFile;
bool logQuiet = false;
LogLevel terminalLevel = LogLevel::Info;
} // namespace

void Log(LogLevel level, std::string_view line) {
    std::lock_guard lock(logMutex);
    // Only Info lines are reclassified; an explicit Warning or Error keeps its level.
    if (level == LogLevel::Info && logClassifier) {
        level = logClassifier(line);
    }
    logFile.Write(line);
    if (logSink) {
        logSink(line);
    }
    if (!logQuiet && level >= terminalLevel) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

void Log(std::string_view line) {
    Log(LogLevel::Info, line);
}

void LogWarning(std::string_view line) {
    Log(LogLevel::Warning, line);
}

void LogError(std::string_view line) {
    Log(LogLevel::Error, line);
}

LogSink SetLogSink(LogSink sink) {
    std::lock_guard lock(logMutex);
    // Swapped under the lock, so no call to the old sink is still in progress when the caller gets
    // it back.
    LogSink previous = std::move(logSink);
    logSink = std::move(sink);
    return previous;
}

void SetLogQuiet(bool quiet) {
    std::lock_guard lock(logMutex);
    logQuiet = quiet;
}

void SetLogTerminalLevel(LogLevel level) {
    std::lock_guard lock(logMutex);
    terminalLevel = level;
}

void SetLogClassifier(LogClassifier classify) {
    std::lock_guard lock(logMutex);
    logClassifier = std::move(classify);
}

bool OpenLogFile(const fs::path& file, std::uintmax_t maxBytes, std::string& error) {
    std::lock_guard lock(logMutex);
    return logFile.Open(file, maxBytes, error);
}

void CloseLogFile() {
    std::lock_guard lock(logMutex);
    logFile.Close();
}

} // namespace eng
