// The program's command line.
#pragma once

#include "engine/core/Clock.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool verbose = false; // every log line on the terminal, not only warnings and errors
    bool headless = false;
    std::filesystem::path dataDir;    // empty: the user's data folder
    std::filesystem::path scriptFile; // empty: no script
    std::filesystem::path screenshotFile;
    int width = 0, height = 0;
    std::optional<std::uint64_t> seed;
    std::optional<LocalDateTime> clock;
    std::string locale; // empty: the environment's, on the desktop
    // The sign-in and cloud service's address, checked and without a trailing slash; empty: none.
    std::string cloudUrl;
};

// Parses argv; false with a message for anything it does not understand.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// Whether an output file can be written where it is asked for: its folder must already exist (none
// is created on the user's behalf) and the name must not be a folder. False with the reason.
bool CheckOutputFile(const std::filesystem::path& file, std::string& error);

// The environment variable that asks for every log line on the terminal, as --verbose does.
inline constexpr const char* VERBOSE_ENVIRONMENT = "KLONDIKE_VERBOSE";

// The usage text of the engine's own options.
std::string CommandLineUsage(const std::string& program);

} // namespace eng
