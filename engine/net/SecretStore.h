// Where the sign-in keeps its secrets: the desktop's keyring when one answers, else a private file.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace eng {

// Secrets by name (a token under "fb.token", say). Put replaces what the name held; Get is empty for
// a name never put or removed, or one that cannot be read; Remove is true once the name holds
// nothing. A failure is logged by the name, never with the secret's value, and returns false or
// nothing: the caller signs in again instead of crashing. Calls may wait for the keyring, each
// for a few seconds at most.
class SecretStore {
  public:
    virtual ~SecretStore() = default;
    virtual bool Put(const std::string& name, const std::string& secret) = 0;
    virtual std::optional<std::string> Get(const std::string& name) = 0;
    virtual bool Remove(const std::string& name) = 0;
    // Where the secrets are, for the log and for a person reading it ("the desktop keyring", or
    // the folder of the files).
    virtual std::string Where() const = 0;
};

// The environment variable that, set to "file", keeps secrets in files even when a keyring answers.
inline constexpr const char* SECRET_STORE_ENVIRONMENT = "KLONDIKE_SECRET_STORE";

// The keyring (the Secret Service, through libsecret) when the session has a D-Bus and a keyring
// answers it within about a second, else files in "<dataFolder>/secrets". Decided once per store,
// when it is first used (not when it is made, so a start never waits on the session bus): a run
// makes one.
std::unique_ptr<SecretStore> MakeSecretStore(const std::filesystem::path& dataFolder);

// The files alone: the folder is made (and kept) readable by the user only, each secret one file
// readable by the user only, replaced whole (written beside it, synced, renamed), so a crash leaves
// the old secret or the new one, never half of one.
std::unique_ptr<SecretStore> MakeFileSecretStore(const std::filesystem::path& folder);

} // namespace eng
