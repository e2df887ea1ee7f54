// The add-account command: a sign-in account from a name, a password file and an optional picture.
#pragma once

#include "cloud/Settings.h"

#include <optional>
#include <string>

namespace cloud {

// An account name as the sign-in page takes it: 1 to 64 bytes, no control characters, not only
// spaces.
bool ValidAccountName(const std::string& name);

// True when `bytes` starts with the PNG signature and an IHDR chunk.
bool LooksLikePng(const std::string& bytes);

// Adds the account; answers the exit code (0 done, 1 failed, 2 bad input) after saying why on
// standard error.
int AddAccount(const AccountSettings& settings);

} // namespace cloud
