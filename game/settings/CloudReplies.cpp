// Checking the service's replies before anything of them is used.
#include "game/settings/CloudReplies.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace game {

namespace {

using Json = nlohmann::json;

// Refuses a body nested deeper than any reply is, before the parser recurses into it.
bool ShallowEnough(std::string_view body) {
    // Counts brackets only and checks no grammar. With MAX_DEPTH 8, eight open brackets pass and
    // the ninth ends the scan.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // text. In "a\"[" the bracket is still text and is not counted.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > CloudLimits::MAX_DEPTH) {
                return false;
            }
        } else if (c == '}' || c == ']') {
            // A stray closing bracket takes the count below zero. Such a body is not valid JSON,
            // so the parser refuses it later.
            --depth;
        }
    }
    return true;
}

// The checks run from cheap to costly: length, then depth, then the parse. On success why is left
// untouched, so callers look at it only after a nullopt.
std::optional<Json> ParseObject(std::string_view body, std::string& why) {
    if (body.size() > CloudLimits::MAX_BODY) {
        why = "reply of " + std::to_string(body.size()) + " bytes is too long";
        return std::nullopt;
    }
    if (!ShallowEnough(body)) {
        why = "reply nested too deep";
        return std::nullopt;
    }
    // The last argument turns exceptions off. A malformed body comes back as a discarded value,
    // which the next test refuses together with arrays and bare values.
    Json j = Json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "reply is not a JSON object";
        return std::nullopt;
    }
    return j;
}

// The member as a text of 1 (0 when allowEmpty) to limit bytes; secrets are checked for printable
// ASCII without blanks, since they go into headers.
const std::string* Text(const Json& j, const char* name, std::size_t limit, std::string& why, bool allowEmpty,
                        bool secret = false) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_string()) {
        why = std::string(name) + " missing or not a text";
        return nullptr;
    }
    // The reference points into j, so the returned pointer is good only while j lives unchanged.
    // The callers copy the text before their Json goes away.
    const std::string& s = it->get_ref<const std::string&>();
    // A text of exactly limit bytes still passes. The reason names the member and its length but
    // never its content, so a token cannot end up in it.
    if ((s.empty() && !allowEmpty) || s.size() > limit) {
        why = std::string(name) + " of " + std::to_string(s.size()) + " characters";
        return nullptr;
    }
    // Bytes above 127 fail whether char is signed or not: as negative numbers they are below ' ',
    // as positive ones they are not below 127.
    if (secret && !std::all_of(s.begin(), s.end(), [](char c) { return c > ' ' && c < 127; })) {
        why = std::string(name) + " holds characters a header cannot carry";
        return nullptr;
    }
    return &s;
}

// Only numbers written as integers pass: 3 is accepted, 3.0 is parsed as a floating-point number
// and refused.
bool Revision(const Json& j, std::int64_t& out, std::string& why) {
    auto it = j.find("revision");
    if (it == j.end() || !it->is_number_integer()) {
        why = "revision missing or not a whole number";
        return false;
    }
    // The parser keeps non-negative integers as unsigned, so those are compared unsigned before
    // any conversion. Read as signed first, 18446744073709551615 would become -1.
    if (it->is_number_unsigned()
            ? it->get<std::uint64_t>() > std::uint64_t(CloudLimits::MAX_REVISION)
            : (it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > CloudLimits::MAX_REVISION)) {
        why = "revision out of range";
        return false;
    }
    out = it->get<std::int64_t>();
    return true;
}

// {"KEY": {"value": TEXT, "revision": N}, ...}; withValue false: {"KEY": {"revision": N}}.
bool Entries(const Json& data, bool withValue, CloudEntries& out, std::string& why) {
    if (!data.is_object()) {
        why = "data is not an object";
        return false;
    }
    // Tested before the loop, so an oversized reply costs no copying of its values.
    if (data.size() > CloudLimits::MAX_KEYS) {
        why = "data of " + std::to_string(data.size()) + " keys";
        return false;
    }
    for (const auto& [key, entry] : data.items()) {
        // The bad key is not quoted in the reason. The reasons further down do quote the key,
        // which by then is known to be short and of plain characters.
        if (!IsCloudKey(key)) {
            why = "a key the service never accepts";
            return false;
        }
        if (!entry.is_object()) {
            why = "entry " + key + " is not an object";
            return false;
        }
        CloudEntry e;
        if (withValue) {
            // An empty value is allowed here; only a missing one, one that is not a text or one
            // over the limit is refused.
            const std::string* value = Text(entry, "value", CloudLimits::MAX_VALUE, why, true);
            if (!value) {
                // Text has already filled why, and the key is put in front of it, as in "entry
                // KEY: value missing or not a text".
                why = "entry " + key + ": " + why;
                return false;
            }
            e.value = *value;
        }
        if (!Revision(entry, e.revision, why)) {
            why = "entry " + key + ": " + why;
            return false;
        }
        // When a later entry fails, the earlier ones are already in out. Both callers then drop
        // the whole map, so a partial record does not get out.
        out.emplace(key, std::move(e));
    }
    return true;
}

} // namespace

bool IsCloudKey(std::string_view key) {
    // The ranges are spelled out, so the answer does not depend on the locale, and bytes outside
    // ASCII fail.
    return !key.empty() && key.size() <= CloudLimits::MAX_KEY &&
           std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '.' || c == '-';
           });
}

std::optional<TokenReply> ParseTokenReply(std::string_view body, std::string& why) {
    auto j = ParseObject(body, why);
    if (!j) {
        return std::nullopt;
    }
    const std::string* token = Text(*j, "access_token", CloudLimits::MAX_SECRET, why, false, true);
    // The second member is looked at only when the first passed, so why keeps the first failure's
    // reason and one null test covers both.
    const std::string* type = token ? Text(*j, "token_type", 32, why, false) : nullptr;
    if (!type) {
        return std::nullopt;
    }
    // OAuth token types are compared without regard to case, so "Bearer" and "bearer" both pass.
    std::string lower = *type;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower != "bearer") {
        why = "token_type is not bearer";
        return std::nullopt;
    }
    // expiresIn stays 0 when the reply gives no lifetime. A lifetime that is given must be at
    // least 1, so 0 has just that one meaning.
    TokenReply reply{*token, 0};
    if (auto it = j->find("expires_in"); it != j->end()) {
        // An unsigned number beyond the signed 64-bit range turns negative in the conversion and
        // is refused here too.
        if (!it->is_number_integer() || it->get<std::int64_t>() <= 0) {
            why = "expires_in is not a positive whole number";
            return std::nullopt;
        }
        reply.expiresIn = it->get<std::int64_t>();
    }
    return reply;
}

std::optional<LoginReply> ParseLoginReply(std::string_view body, std::string& why) {
    auto j = ParseObject(body, why);
    if (!j) {
        return std::nullopt;
    }
    const std::string* ticket = Text(*j, "ticket", CloudLimits::MAX_SECRET, why, false, true);
    // The player id must meet the same header-character rule as the ticket, but with the shorter
    // MAX_TEXT limit.
    const std::string* player =
        ticket ? Text(*j, "playerId", CloudLimits::MAX_TEXT, why, false, true) : nullptr;
    if (!player) {
        return std::nullopt;
    }
    auto created = j->find("newlyCreated");
    // The member is required and must be a real boolean; 0, 1 or "true" are refused.
    if (created == j->end() || !created->is_boolean()) {
        why = "newlyCreated missing or not true or false";
        return std::nullopt;
    }
    return LoginReply{*ticket, *player, created->get<bool>()};
}

std::optional<ProfileReply> ParseProfileReply(std::string_view body, std::string& why) {
    auto j = ParseObject(body, why);
    if (!j) {
        return std::nullopt;
    }
    ProfileReply p;
    const std::string* id = Text(*j, "id", CloudLimits::MAX_TEXT, why, false);
    // The id must have at least one byte, while the name may be empty but must be there.
    const std::string* name = id ? Text(*j, "name", CloudLimits::MAX_TEXT, why, true) : nullptr;
    if (!name) {
        return std::nullopt;
    }
    p.id = *id;
    p.name = *name;
    // Gender, mail and picture are optional: a profile without them is still a profile.
    for (auto [field, out] : {std::pair{"gender", &p.gender}, std::pair{"email", &p.email}}) {
        // An absent member leaves its field empty, but one that is present and null is refused,
        // since Text takes strings only.
        if (j->contains(field)) {
            const std::string* s = Text(*j, field, CloudLimits::MAX_TEXT, why, true);
            if (!s) {
                return std::nullopt;
            }
            *out = *s;
        }
    }
    // A profile without a picture passes; one with a picture of the wrong shape is refused as a
    // whole.
    if (auto pic = j->find("picture"); pic != j->end()) {
        auto data = pic->is_object() ? pic->find("data") : pic->end();
        if (!pic->is_object() || data == pic->end() || !data->is_object()) {
            why = "picture is not {\"data\": {\"url\": ...}}";
            return std::nullopt;
        }
        // An empty url is accepted, so an empty pictureUrl can mean either no picture member or an
        // empty address.
        const std::string* url = Text(*data, "url", CloudLimits::MAX_URL, why, true);
        if (!url) {
            return std::nullopt;
        }
        p.pictureUrl = *url;
    }
    return p;
}

namespace {
// The "data" object of a read (values and revisions) or of an update's answer (revisions only).
std::optional<CloudEntries> DataMember(std::string_view body, bool withValues, std::string& why) {
    auto j = ParseObject(body, why);
    if (!j) {
        return std::nullopt;
    }
    auto data = j->find("data");
    // A missing "data" is a failure, but an empty object is a complete answer and gives an empty
    // map.
    if (data == j->end()) {
        why = "data missing";
        return std::nullopt;
    }
    CloudEntries entries;
    if (!Entries(*data, withValues, entries, why)) {
        return std::nullopt;
    }
    return entries;
}
} // namespace

std::optional<CloudEntries> ParseDataReply(std::string_view body, std::string& why) {
    return DataMember(body, true, why);
}

std::optional<std::map<std::string, std::int64_t>> ParseUpdateReply(std::string_view body, std::string& why) {
    // Without values the entries carry empty texts, so only their revisions are passed on.
    auto entries = DataMember(body, false, why);
    if (!entries) {
        return std::nullopt;
    }
    std::map<std::string, std::int64_t> revisions;
    for (const auto& [key, e] : *entries) {
        revisions.emplace(key, e.revision);
    }
    return revisions;
}

std::optional<ErrorReply> ParseErrorReply(std::string_view body, std::string& why) {
    auto j = ParseObject(body, why);
    if (!j) {
        return std::nullopt;
    }
    const std::string* error = Text(*j, "error", 64, why, false);
    if (!error) {
        return std::nullopt;
    }
    ErrorReply reply{*error, {}, {}};
    if (j->contains("message")) {
        const std::string* message = Text(*j, "message", 1024, why, true);
        if (!message) {
            return std::nullopt;
        }
        reply.message = *message;
    }
    // "current" may be absent, which leaves the map empty. If present, each entry needs a value
    // and a revision, and one bad entry refuses the whole error reply, even though its error text
    // was readable.
    if (auto current = j->find("current");
        current != j->end() && !Entries(*current, true, reply.current, why)) {
        return std::nullopt;
    }
    return reply;
}

} // namespace game
