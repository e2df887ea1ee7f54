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
    bool headless = false;
    std::filesystem::path dataDir;    // empty: the user's data folder
    std::filesystem::path scriptFile; // empty: no script
    std::filesystem::path screenshotFile;
    int width = 0, height = 0;
    std::optional<std::uint64_t> seed;
    std::optional<LocalDateTime> clock;
};

// Parses argv; false with a message for anything it does not understand.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// The usage text of the engine's own options.
std::string CommandLineUsage(const std::string& program);

} // namespace eng
