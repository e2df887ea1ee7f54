// The service's settings: where it listens, what it stores, and the limits it holds players to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cloud {

// What one player may keep, and how much one request may carry. A request beyond any of them is
// refused whole; nothing of it is written.
struct Limits {
    int maxKeys = 200;
    std::size_t maxKeyLength = 64;
    std::size_t maxValueBytes = 16 * 1024;
    std::size_t maxBodyBytes = 256 * 1024;
    std::size_t maxPictureBytes = 256 * 1024;
};

// How long each secret lasts, in seconds.
struct Lifetimes {
    std::int64_t code = 60;
    std::int64_t token = 60ll * 24 * 3600;
    std::int64_t ticket = 24 * 3600;
};

// What the server runs with: the database, where it listens, the limits, the secrets' lifetimes
// and the client ids allowed to sign in.
struct ServeSettings {
    std::string dbPath;
    std::string host = "127.0.0.1";
    int port = 8723;
    std::string portFile; // empty: none written
    Limits limits;
    Lifetimes lifetimes;
    std::vector<std::string> clients{"klondike"};
};

// One account to add: its name, e-mail and picture, and the file whose first line is its password.
struct AccountSettings {
    std::string dbPath;
    std::string name;
    std::string passwordFile;
    std::string email;
    std::string picturePath; // empty: no picture
    Limits limits;
};

} // namespace cloud
