// The service's replies, checked whole: each parser gives a complete value or nothing and a reason.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// One key of the cloud record as the service keeps it: its text and how often it was written.
struct CloudEntry {
    std::string value;
    std::int64_t revision = 0;
    bool operator==(const CloudEntry&) const = default;
};
using CloudEntries = std::map<std::string, CloudEntry>;

struct TokenReply {
    std::string accessToken;
    std::int64_t expiresIn = 0;
};

struct LoginReply {
    std::string ticket, playerId;
    bool newlyCreated = false;
};

struct ProfileReply {
    std::string id, name, gender, email, pictureUrl;
};

struct ErrorReply {
    std::string error, message;
    CloudEntries current; // a stale refusal's current values
};

// The limits every reply is held to; anything beyond them is refused, not cut.
struct CloudLimits {
    static constexpr std::size_t MAX_BODY = 512 * 1024;
    static constexpr std::size_t MAX_KEYS = 200;
    static constexpr std::size_t MAX_KEY = 64;
    static constexpr std::size_t MAX_VALUE = 16 * 1024;
    static constexpr std::size_t MAX_SECRET = 4096; // a token or a ticket
    static constexpr std::size_t MAX_TEXT = 256;    // a profile's name, id, gender, mail
    static constexpr std::size_t MAX_URL = 2048;
    static constexpr int MAX_DEPTH = 8;
    static constexpr std::int64_t MAX_REVISION = std::int64_t{1} << 53;
};

// A key the service accepts: 1 to 64 characters from A-Z, a-z, 0-9, '_', '.', '-'.
bool IsCloudKey(std::string_view key);

// Each parser answers nullopt with why set (never quoting a secret) when the body is not exactly the
// reply's shape: a member missing or of another type, a number out of range, a text too long, an
// unknown key. Members the parser does not use are allowed, so the service may grow.
std::optional<TokenReply> ParseTokenReply(std::string_view body, std::string& why);
std::optional<LoginReply> ParseLoginReply(std::string_view body, std::string& why);
std::optional<ProfileReply> ParseProfileReply(std::string_view body, std::string& why);
std::optional<CloudEntries> ParseDataReply(std::string_view body, std::string& why);
// An update's answer: each key's new revision.
std::optional<std::map<std::string, std::int64_t>> ParseUpdateReply(std::string_view body, std::string& why);
std::optional<ErrorReply> ParseErrorReply(std::string_view body, std::string& why);

} // namespace game
