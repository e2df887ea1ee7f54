// Random secrets, digests and password hashes through OpenSSL's libcrypto.
#include "cloud/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace cloud {

namespace {

// scrypt's cost: about 16 MiB and a few tens of milliseconds a check, so a stolen database is slow
// to attack while a sign-in stays quick.
constexpr std::uint64_t SCRYPT_N = 1u << 14;
// scrypt needs about 128 * N * r bytes, here 128 * 16384 * 8 = 16 MiB. Raising either must stay
// below SCRYPT_MAX_MEMORY, or HashPassword throws.
constexpr std::uint64_t SCRYPT_R = 8;
constexpr std::uint64_t SCRYPT_P = 1;
// Can change without breaking stored hashes, since PasswordMatches takes a salt of any length but
// zero.
constexpr std::size_t SALT_BYTES = 16;
// PasswordMatches insists on exactly this length, so changing it makes every hash stored before
// fail.
constexpr std::size_t HASH_BYTES = 32;
// Stored hashes may name a higher cost than today's; this caps what a corrupt row can ask for.
constexpr std::uint64_t SCRYPT_MAX_MEMORY = 256ull * 1024 * 1024;

std::string Hex(const unsigned char* data, std::size_t size) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: the byte 0xA7 becomes "a7".
        out += DIGITS[data[i] >> 4];
        out += DIGITS[data[i] & 15];
    }
    return out;
}

// Accepts either letter case, and empty text gives an empty result. After a false return `out` may
// hold the bytes read so far, so callers must not use it.
bool FromHex(std::string_view hex, std::vector<unsigned char>& out) {
    if (hex.size() % 2 != 0) {
        return false;
    }
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        // from_chars stops at the first bad digit without an error, so "1g" would pass as 1 if the
        // end were not checked.
        if (ec != std::errc() || end != hex.data() + i + 2) {
            return false;
        }
        out.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

// The size of `out` on entry decides how many bytes are derived, so the caller must size it first.
// Returns false when OpenSSL refuses the cost, such as an N that is not a power of two or one that
// needs too much memory.
bool Scrypt(std::string_view password, const std::vector<unsigned char>& salt, std::uint64_t n,
            std::uint64_t r, std::uint64_t p, std::vector<unsigned char>& out) {
    return EVP_PBE_scrypt(password.data(), password.size(), salt.data(), salt.size(), n, r, p,
                          SCRYPT_MAX_MEMORY, out.data(), out.size()) == 1;
}

// Whole text or nothing: empty text, a sign, a space, trailing characters and a number beyond 64
// bits all fail.
bool ParseNumber(std::string_view text, std::uint64_t& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string RandomSecret(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    // Only a result of 1 means the buffer was filled; going on otherwise would hand out the zeros
    // it was created with.
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
        throw std::runtime_error("no random bytes available");
    }
    return Base64Url(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
}

std::string Sha256Hex(std::string_view text) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return Hex(digest.data(), digest.size());
}

std::string Base64Url(std::string_view bytes) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    // Rounds 4/3 of the size up: 32 bytes give (128 + 2) / 3 = 43 characters.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        // At most 4 bits wait from earlier bytes, so 12 are in use at once; older ones drift up
        // and out, and the mask below hides them.
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += ALPHABET[(buffer >> bits) & 63];
        }
    }
    // The last 2 or 4 bits are padded with zeros on the right. The single byte 0xFF gives 63 and
    // then 48, so "_w".
    if (bits > 0) {
        out += ALPHABET[(buffer << (6 - bits)) & 63];
    }
    return out;
}

bool SameSecret(std::string_view a, std::string_view b) {
    // The sizes must be compared first, because CRYPTO_memcmp reads a.size() bytes from both
    // sides.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool ValidVerifier(std::string_view verifier) {
    if (verifier.size() < 43 || verifier.size() > 128) {
        return false;
    }
    for (char c : verifier) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '.' || c == '_' || c == '~';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool VerifierMatches(std::string_view verifier, std::string_view challenge) {
    if (!ValidVerifier(verifier)) {
        return false;
    }
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
    // Encodes the raw 32 digest bytes, not their hex form, so only a challenge of 43 characters
    // can match.
    std::string expected =
        Base64Url(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
    return SameSecret(expected, challenge);
}

// Each call draws a new salt, so hashing one password twice gives different texts; check with
// PasswordMatches, never by comparing texts.
std::string HashPassword(std::string_view password) {
    std::vector<unsigned char> salt(SALT_BYTES);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
        throw std::runtime_error("no random bytes available");
    }
    std::vector<unsigned char> hash(HASH_BYTES);
    if (!Scrypt(password, salt, SCRYPT_N, SCRYPT_R, SCRYPT_P, hash)) {
        throw std::runtime_error("scrypt failed");
    }
    // PasswordMatches reads these six parts by position, so the order and the '$' between them
    // must stay in step with it. Hex never contains a '$'.
    return "scrypt$" + std::to_string(SCRYPT_N) + "$" + std::to_string(SCRYPT_R) + "$" +
           std::to_string(SCRYPT_P) + "$" + Hex(salt.data(), salt.size()) + "$" +
           Hex(hash.data(), hash.size());
}

bool PasswordMatches(std::string_view password, std::string_view stored) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Stops at six parts, or earlier when the text runs out, which leaves fewer than six for the
    // check below to refuse.
    while (parts.size() < 6) {
        std::size_t end = stored.find('$', start);
        parts.push_back(
            stored.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    std::uint64_t n = 0, r = 0, p = 0;
    std::vector<unsigned char> salt, expected;
    // The count is tested first because the later conditions index `parts`.
    if (parts.size() != 6 || parts[0] != "scrypt" || !ParseNumber(parts[1], n) || !ParseNumber(parts[2], r) ||
        !ParseNumber(parts[3], p) || !FromHex(parts[4], salt) || !FromHex(parts[5], expected) ||
        salt.empty() || expected.size() != HASH_BYTES) {
        // A hash cut short is a prefix of the full one, easier to hit with every byte lost: only
        // the full length is trusted.
        return false;
    }
    std::vector<unsigned char> actual(expected.size());
    // Uses the cost written in the stored text, not today's constants, so older hashes still match
    // after the constants change. A cost scrypt refuses counts as a mismatch.
    if (!Scrypt(password, salt, n, r, p, actual)) {
        return false;
    }
    return CRYPTO_memcmp(actual.data(), expected.data(), actual.size()) == 0;
}

} // namespace cloud
