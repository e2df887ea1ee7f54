// Small pieces every route shares: JSON errors, single-valued fields, credentials, escaping.
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cloud {

// Answers {"error": code, "message": message} with `status`. Neither ever holds a secret.
void SendError(httplib::Response& res, int status, const std::string& code, const std::string& message);
void SendJson(httplib::Response& res, const nlohmann::ordered_json& body, int status = 200);

// The one value of a query or form field; nothing when it is missing or given more than once
// (a repeated field could mean one thing to us and another to the browser).
std::optional<std::string> SingleField(const httplib::Request& req, const std::string& name);

// The credential after "SCHEME " in the Authorization header (scheme matched without case).
std::optional<std::string> Credential(const httplib::Request& req, std::string_view scheme);

// `text` made safe inside HTML text and double- or single-quoted attributes.
std::string EscapeHtml(std::string_view text);

// `text` percent-encoded for a query value: everything but [A-Za-z0-9-._~].
std::string EncodeQueryValue(std::string_view text);

// The request's JSON body as an object; nothing when it is not JSON or not an object.
std::optional<nlohmann::json> JsonObjectBody(const httplib::Request& req);

std::int64_t UnixNow();

} // namespace cloud
