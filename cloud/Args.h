// The command line: serving, or adding an account, parsed without side effects.
#pragma once

#include "cloud/Settings.h"

#include <string>
#include <variant>
#include <vector>

namespace cloud {

// --help was asked for: the usage goes to standard output (exit 0).
struct HelpRequest {};

// A command line that cannot be run; `message` says what is wrong, for standard error (exit 2).
struct ArgsError {
    std::string message;
};

using Command = std::variant<ServeSettings, AccountSettings, HelpRequest, ArgsError>;

// Reads the arguments after the program name. Nothing is opened or checked on disk here.
Command ParseArgs(const std::vector<std::string>& args);

// Splits "HOST:PORT" or "[V6]:PORT" into its parts; false when either is missing or bad.
bool ParseListen(const std::string& text, std::string& host, int& port);

std::string UsageText();

} // namespace cloud
