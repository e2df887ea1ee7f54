// The service's secrets: random tokens, SHA-256 digests, salted password hashes and the PKCE check.
#pragma once

#include <string>
#include <string_view>

namespace cloud {

// A fresh random secret of `bytes` random bytes, as URL-safe base64 without padding; throws
// std::runtime_error when the system has no randomness to give (nothing else is safe to hand out).
std::string RandomSecret(std::size_t bytes);

// The SHA-256 digest of `text` as 64 lower-case hex digits. Codes, tokens and tickets are stored
// only as this digest, so a copy of the database grants nothing.
std::string Sha256Hex(std::string_view text);

// URL-safe base64 without padding (RFC 4648 section 5), as PKCE wants it.
std::string Base64Url(std::string_view bytes);

// True when `a` and `b` are equal; the time taken depends only on their lengths.
bool SameSecret(std::string_view a, std::string_view b);

// A code verifier as RFC 7636 allows it: 43 to 128 characters of [A-Za-z0-9-._~].
bool ValidVerifier(std::string_view verifier);

// True when base64url(SHA-256(verifier)) is `challenge` (the S256 method), compared in constant time.
bool VerifierMatches(std::string_view verifier, std::string_view challenge);

// A salted scrypt hash of `password` in one self-describing text: "scrypt$N$r$p$SALT$HASH".
std::string HashPassword(std::string_view password);

// True when `password` hashes to `stored`; false for any stored text that cannot be read.
bool PasswordMatches(std::string_view password, std::string_view stored);

} // namespace cloud
