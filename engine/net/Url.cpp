// Percent-encoding, query strings and the address splitter.
#include "engine/net/Url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace eng {
namespace {
// Encodes and decodes URL text and takes addresses apart. UrlEncode and UrlDecode work byte by
// byte, and FormEncode and ParseQuery build on them for name=value pairs. SplitUrl cuts an address
// into UrlParts, lower-casing the scheme and host before the host is checked. CheckServiceUrl runs
// SplitUrl first, then applies its stricter rules to the parts and rebuilds the address from them.
bool Unreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Gives -1 for a character that is no hex digit, since 0 is a valid value.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A registered name (letters, digits, dots, hyphens) or a bracketed IPv6 literal.
bool GoodHost(std::string_view h) {
    if (h.empty()) {
        return false;
    }
    if (h.front() == '[') {
        // The size test comes first: for a lone "[" the range between the brackets would end
        // before it begins.
        return h.size() > 2 && h.back() == ']' &&
               std::all_of(h.begin() + 1, h.end() - 1,
                           [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
    }
    return h.front() != '.' && h.front() != '-' && std::all_of(h.begin(), h.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '.' || c == '-';
           });
}
} // namespace

std::string UrlEncode(std::string_view text) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Reading bytes as unsigned keeps both table indexes within 0 to 15: 0xC3 gives 12 and 3, so
    // "%C3".
    for (unsigned char c : text) {
        if (Unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

std::string UrlDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        int hi = 0, lo = 0;
        // An escape needs two characters after the '%'. If either is missing or not a hex digit,
        // just the '%' is copied and the loop goes on with the character after it.
        if (c == '%' && i + 2 < text.size() && (hi = HexValue(text[i + 1])) >= 0 &&
            (lo = HexValue(text[i + 2])) >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            // Skipping both digits means a decoded byte is not looked at again: "%2B" becomes 2 *
            // 16 + 11 = 43, a '+', and stays one even with plusIsSpace.
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string FormEncode(const std::map<std::string, std::string>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Every pair adds at least its '=', so out is empty only before the first one, even when a
        // name and value are both empty.
        if (!out.empty()) {
            out += '&';
        }
        out += UrlEncode(name) + '=' + UrlEncode(value);
    }
    return out;
}

std::map<std::string, std::string> ParseQuery(std::string_view query) {
    if (!query.empty() && query.front() == '?') {
        query.remove_prefix(1);
    }
    std::map<std::string, std::string> out;
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        // Pairs are cut before decoding, so an encoded "%26" stays inside its value instead of
        // splitting it.
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) {
            continue;
        }
        // Only the first '=' separates: "a=b=c" gives a the value "b=c".
        std::size_t eq = pair.find('=');
        std::string name = UrlDecode(pair.substr(0, eq), true);
        std::string value = eq == std::string_view::npos ? "" : UrlDecode(pair.substr(eq + 1), true);
        out.emplace(std::move(name), std::move(value)); // a name's first value stays
    }
    return out;
}

// out is reset at once and filled step by step, so after a false return it may hold some of the
// parts; use it only on true.
bool SplitUrl(std::string_view text, UrlParts& out) {
    out = UrlParts{};
    if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c >= 0x7f; })) {
        return false;
    }
    std::size_t sep = text.find("://");
    // The test for 0 is needed because all_of accepts an empty range, which would let an empty
    // scheme through.
    if (sep == std::string_view::npos || sep == 0 ||
        !std::all_of(text.begin(), text.begin() + sep, [](unsigned char c) { return std::isalpha(c); })) {
        return false;
    }
    out.scheme = Lower(text.substr(0, sep));
    std::string_view rest = text.substr(sep + 3);
    // The order of the cuts matters. A '?' after '#' belongs to the fragment, and a '/' after '?'
    // belongs to the query, so the path's slash is looked for last.
    if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        out.hasFragment = true;
        out.fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    if (std::size_t q = rest.find('?'); q != std::string_view::npos) {
        out.hasQuery = true;
        out.query = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    out.path = slash == std::string_view::npos ? "" : rest.substr(slash);
    if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        out.userInfo = true;
        authority = authority.substr(at + 1);
    }
    // The port's colon is the last one after an IPv6 literal's closing bracket, if any.
    std::size_t close = authority.rfind(']');
    std::size_t colon = authority.rfind(':');
    // In "[::1]:8080" the last colon follows the bracket and starts a port; in "[::1]" it lies
    // inside the literal, so no port is read.
    if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
        std::string_view digits = authority.substr(colon + 1);
        int port = 0;
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // from_chars stops at the first character it can't use, so the end pointer must be checked
        // to refuse "80x". It also reads a minus sign, which the lower bound then refuses.
        if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size() || port < 1 ||
            port > 65535) {
            return false;
        }
        out.port = port;
        out.portGiven = true;
        authority = authority.substr(0, colon);
    } else {
        out.port = out.scheme == "https" ? 443 : out.scheme == "http" ? 80 : 0;
    }
    out.host = Lower(authority);
    return GoodHost(out.host);
}

bool CheckServiceUrl(std::string_view text, std::string& out, std::string& error) {
    UrlParts u;
    if (!SplitUrl(text, u) || (u.scheme != "http" && u.scheme != "https")) {
        error = "not an http:// or https:// address";
    } else if (u.userInfo) {
        error = "an address with a user name or password";
    } else if (u.hasQuery || u.hasFragment) {
        error = "an address with a query or a fragment";
    } else if (!u.path.empty() && u.path != "/") {
        error = "an address with a path";
    } else if (u.scheme == "http" && u.host != "127.0.0.1" && u.host != "localhost" && u.host != "[::1]") {
        // Exact comparison is enough here, as SplitUrl has already lower-cased the host.
        error = "plain http is only for this machine (127.0.0.1, localhost, [::1]); use https";
    } else {
        // The port appears only if it was written, and in plain form: "0443" comes out as "443".
        // out is set on this branch alone.
        out = u.scheme + "://" + u.host + (u.portGiven ? ":" + std::to_string(u.port) : "");
        return true;
    }
    return false;
}

} // namespace eng
