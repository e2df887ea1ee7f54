// Random tokens and hashes for the sign-in: PKCE's verifier and challenge (RFC 7636), SHA-256.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// base64url (RFC 4648, section 5) without '=' padding.
std::string Base64UrlEncode(std::string_view bytes);

// bytes random bytes from the system's cryptographic source, as base64url without padding (32
// bytes give the 43 characters a PKCE verifier wants). Empty when no random bytes could be had, so
// a caller never signs in with a guessable value.
std::string RandomUrlSafe(std::size_t bytes);

// The S256 code challenge of a verifier: base64url(SHA-256(verifier)) without padding.
std::string PkceChallengeS256(std::string_view verifier);

// SHA-256 of text as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view text);

} // namespace eng
