// Random tokens and hashes over OpenSSL's libcrypto.
#include "engine/net/Pkce.h"

#include "engine/core/Log.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <climits>
#include <vector>

namespace eng {
namespace {
// Turns bytes into URL-safe text and hashes for a sign-in. Sha256 yields the raw 32-byte digest,
// which PkceChallengeS256 encodes as base64url and Sha256Hex as hex digits. RandomUrlSafe fills a
// buffer from RAND_bytes and passes it through the same base64url encoder.
std::string Sha256(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}
} // namespace

std::string Base64UrlEncode(std::string_view bytes) {
    static const char* ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += ALPHABET[v >> 18 & 63];
        out += ALPHABET[v >> 12 & 63];
        out += ALPHABET[v >> 6 & 63];
        out += ALPHABET[v & 63];
    }
    // One leftover byte gives two characters, two give three. So 32 bytes make ten full groups and
    // a pair: 40 + 3 = 43.
    if (std::size_t left = bytes.size() - i; left > 0) {
        unsigned v = at(i) << 16 | (left == 2 ? at(i + 1) << 8 : 0);
        out += ALPHABET[v >> 18 & 63];
        out += ALPHABET[v >> 12 & 63];
        if (left == 2) {
            out += ALPHABET[v >> 6 & 63];
        }
    }
    return out;
}

std::string RandomUrlSafe(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    // RAND_bytes takes an int count, so the range is checked before the cast.
    if (bytes == 0 || bytes > INT_MAX || RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1) {
        LogError("Random: the system gave no random bytes");
        return {};
    }
    return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(buffer.data()), bytes));
}

std::string PkceChallengeS256(std::string_view verifier) {
    // The digest's raw bytes are encoded, not its hex form.
    return Base64UrlEncode(Sha256(verifier));
}

std::string Sha256Hex(std::string_view text) {
    static const char* HEX = "0123456789abcdef";
    std::string out;
    // Unsigned bytes keep c >> 4 within 0 to 15.
    for (unsigned char c : Sha256(text)) {
        out += HEX[c >> 4];
        out += HEX[c & 15];
    }
    return out;
}

} // namespace eng
