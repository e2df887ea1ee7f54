// Pieces of URLs: percent-encoding, form bodies, query strings, and the parts of an address.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace eng {

// Percent-encodes every byte but RFC 3986's unreserved ones (letters, digits, "-._~").
std::string UrlEncode(std::string_view text);
// Undoes percent-encoding; with plusIsSpace (form bodies and queries) '+' is a space too. An
// escape that is not two hex digits stays as it is, so bad input decodes to something, never fails.
std::string UrlDecode(std::string_view text, bool plusIsSpace = false);

// name=value pairs joined by '&', both sides encoded (application/x-www-form-urlencoded).
std::string FormEncode(const std::map<std::string, std::string>& fields);
// The pairs of a query string or form body (a leading '?' is skipped), decoded; a name given twice
// keeps its first value, a name without '=' has an empty value.
std::map<std::string, std::string> ParseQuery(std::string_view query);

// An absolute address taken apart. The scheme and the host are in lower case; an IPv6 host keeps
// its brackets ("[::1]"); port is the one written, else the scheme's usual one (80, 443, or 0).
struct UrlParts {
    std::string scheme, host;
    int port = 0;
    bool portGiven = false;
    bool userInfo = false; // "user@" or "user:password@" before the host
    std::string path;      // "" or from the first '/'
    std::string query;     // after '?', without it
    std::string fragment;  // after '#', without it
    bool hasQuery = false; // a '?' was there, even with nothing after it
    bool hasFragment = false;
};
// False when text is no absolute scheme://host[:port] address (a bad port or host included).
bool SplitUrl(std::string_view text, UrlParts& out);

// Whether text may be the sign-in and cloud service's address: https to any host, or plain http to
// this machine only (127.0.0.1, localhost, [::1]), with an optional port and nothing else but a
// trailing slash. On success out is the address as the game uses it (lower case, no trailing
// slash); else error says why.
bool CheckServiceUrl(std::string_view text, std::string& out, std::string& error);

} // namespace eng
