// Helpers shared by the sign-in and the cloud routes.
#include "cloud/Http.h"

#include <cctype>
#include <chrono>

namespace cloud {

// Holds what the route handlers share for reading requests and writing answers. Errors pass
// through SendJson, so they get the same headers and encoding as normal answers. The readers
// return nothing on bad input instead of throwing, which leaves the choice of error to the route.
// The two escaping functions are not interchangeable: one is for HTML, the other for query values.
void SendError(httplib::Response& res, int status, const std::string& code, const std::string& message) {
    nlohmann::ordered_json body;
    body["error"] = code;
    body["message"] = message;
    SendJson(res, body, status);
}

void SendJson(httplib::Response& res, const nlohmann::ordered_json& body, int status) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    // With the default handler dump() throws on invalid UTF-8; `replace` puts U+FFFD there, so an
    // answer can still be sent.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

std::optional<std::string> SingleField(const httplib::Request& req, const std::string& name) {
    if (req.get_param_value_count(name.c_str()) != 1) {
        return std::nullopt;
    }
    return req.get_param_value(name.c_str());
}

std::optional<std::string> Credential(const httplib::Request& req, std::string_view scheme) {
    std::string header = req.get_header_value("Authorization");
    // Proves that the separator and at least one character after it exist before either is read:
    // "Ticket abc" has 10 characters, more than 6 + 1.
    if (header.size() <= scheme.size() + 1 || header[scheme.size()] != ' ') {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        // The casts matter: tolower is undefined for a negative char.
        if (std::tolower(static_cast<unsigned char>(header[i])) !=
            std::tolower(static_cast<unsigned char>(scheme[i]))) {
            return std::nullopt;
        }
    }
    std::string value = header.substr(scheme.size() + 1);
    // Trims spaces at both ends only; spaces inside the credential stay.
    while (!value.empty() && value.front() == ' ') {
        value.erase(value.begin());
    }
    while (!value.empty() && value.back() == ' ') {
        value.pop_back();
    }
    if (value.empty()) {
        return std::nullopt;
    }
    return value;
}

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // A single pass over the input, so the ampersands it writes are not escaped again.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string EncodeQueryValue(std::string_view text) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // Works byte by byte, so é in UTF-8 becomes %C3%A9; unsigned keeps the shift within
        // DIGITS.
        auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += DIGITS[c >> 4];
            out += DIGITS[c & 15];
        }
    }
    return out;
}

std::optional<nlohmann::json> JsonObjectBody(const httplib::Request& req) {
    // The false turns off exceptions: bad JSON comes back as a discarded value, tested below.
    nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        return std::nullopt;
    }
    return body;
}

// Wall-clock time cut down to whole seconds; it can jump when the system clock is set.
std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace cloud
