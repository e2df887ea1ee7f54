// The cloud back-end's routes: login with a sign-in token, and reading and updating user data
// with per-key revisions.
#include "cloud/Crypto.h"
#include "cloud/Http.h"
#include "cloud/Service.h"

#include <algorithm>

namespace cloud {

namespace {

// Trades an access token for a ticket at login, then lets that ticket read or update the data of
// the one player it belongs to. The handlers check the request first and touch the store only
// inside one Transact call, which hands its results back through captured variables. Get and
// update share WithOwnPlayer, which settles who is calling before their own work runs in the same
// transaction. An update is all or nothing: each key carries the revision its writer last saw, and
// one mismatch stops every write.
constexpr std::size_t TICKET_BYTES = 32;
// Counts raw bytes, not characters: RandomSecret turns 12 bytes into 16 characters and the
// ticket's 32 into 43.
constexpr std::size_t PLAYER_ID_BYTES = 12;

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

void PostLogin(const httplib::Request& req, httplib::Response& res, ServiceContext& context) {
    auto body = JsonObjectBody(req);
    if (!body || !body->contains("accessToken") || !(*body)["accessToken"].is_string()) {
        SendError(res, 400, "bad_request", "the body must be a JSON object with a string accessToken");
        return;
    }
    // Stays false when the field is absent, so a plain login never creates a player.
    bool create = false;
    if (body->contains("createAccount")) {
        if (!(*body)["createAccount"].is_boolean()) {
            SendError(res, 400, "bad_request", "createAccount must be true or false");
            return;
        }
        create = (*body)["createAccount"].get<bool>();
    }
    std::string tokenHash = Sha256Hex((*body)["accessToken"].get<std::string>());
    // The clear ticket exists only here and in the answer; the store gets its hash. It is simply
    // dropped when the login fails.
    std::string ticket = RandomSecret(TICKET_BYTES);
    // Kept apart from `player` so that a bad token (401) and a good token without a player (404)
    // can be told apart after the transaction.
    bool tokenOk = false;
    bool newlyCreated = false;
    std::optional<Player> player;
    context.store.Transact([&](StoreTransaction& tx) {
        std::int64_t now = UnixNow();
        std::optional<TokenGrant> grant = tx.FindToken(tokenHash, now);
        if (!grant) {
            return;
        }
        tokenOk = true;
        player = tx.PlayerOfAccount(grant->accountId);
        // The lookup and the insert share one transaction, and an existing player is reused even
        // when createAccount is true.
        if (!player && create) {
            player = tx.AddPlayer(grant->accountId, RandomSecret(PLAYER_ID_BYTES));
            newlyCreated = true;
        }
        if (player) {
            // The ticket's expiry counts from this login, not from the token's expiry: at now =
            // 1000 with a lifetime of 3600 it ends at 4600. The token's hash goes along so that
            // revoking the token can take the ticket with it.
            tx.AddTicket(Sha256Hex(ticket), player->id, now + context.settings.lifetimes.ticket, tokenHash);
        }
    });
    if (!tokenOk) {
        SendError(res, 401, "invalid_token", "the access token is unknown or expired");
        return;
    }
    if (!player) {
        SendError(res, 404, "unknown_player", "no player for this account yet; log in with createAccount");
        return;
    }
    OrderedJson answer;
    answer["ticket"] = ticket;
    answer["playerId"] = player->publicId;
    answer["newlyCreated"] = newlyCreated;
    SendJson(res, answer);
}

// Runs `work` in one transaction for the ticket's player, after checking the ticket and that the
// body names that player; answers the error itself otherwise.
template <typename Work>
void WithOwnPlayer(const httplib::Request& req, httplib::Response& res, ServiceContext& context,
                   const Json& body, Work&& work) {
    auto ticket = Credential(req, "Ticket");
    if (!ticket) {
        SendError(res, 401, "not_signed_in", "an Authorization: Ticket header is needed");
        return;
    }
    if (!body.contains("playerId") || !body["playerId"].is_string()) {
        SendError(res, 400, "bad_request", "playerId must be given as a string");
        return;
    }
    std::string playerId = body["playerId"].get<std::string>();
    std::string ticketHash = Sha256Hex(*ticket);
    // Starts as BadTicket, so the early return for an unknown ticket needs no assignment. Errors
    // are answered after the transaction, from this value.
    enum class Outcome { BadTicket, NotYours, Done } outcome = Outcome::BadTicket;
    context.store.Transact([&](StoreTransaction& tx) {
        std::optional<Player> player = tx.PlayerOfTicket(ticketHash, UnixNow());
        if (!player) {
            return;
        }
        // The player always comes from the ticket; the body's playerId is only compared with it
        // and never used for a lookup.
        if (player->publicId != playerId) {
            outcome = Outcome::NotYours;
            return;
        }
        outcome = Outcome::Done;
        // `work` must set the response itself, success or refusal, because nothing is sent below
        // for Done.
        work(tx, *player);
    });
    if (outcome == Outcome::BadTicket) {
        SendError(res, 401, "invalid_ticket", "the ticket is unknown or expired");
    } else if (outcome == Outcome::NotYours) {
        SendError(res, 403, "not_yours", "the ticket does not name this player");
    }
}

void PostGet(const httplib::Request& req, httplib::Response& res, ServiceContext& context) {
    auto body = JsonObjectBody(req);
    if (!body) {
        SendError(res, 400, "bad_request", "the body must be a JSON object");
        return;
    }
    WithOwnPlayer(req, res, context, *body, [&](StoreTransaction& tx, const Player& player) {
        // Starts as an explicit object: a default-made value is null, and a player without data
        // would get null instead of {}.
        OrderedJson data = OrderedJson::object();
        for (const auto& [key, stored] : tx.ReadData(player.id)) {
            data[key] = {{"value", stored.value}, {"revision", stored.revision}};
        }
        SendJson(res, OrderedJson{{"data", data}});
    });
}

// One key of an update as the writer sent it.
struct Change {
    std::string key;
    std::string value;
    // The revision the writer last read; 0 claims that the key does not exist yet.
    std::int64_t seen = 0;
};

// Checks an update's shape and limits before any store work; answers the error and returns false
// when it breaks one.
bool ReadChanges(const Json& body, const Limits& limits, httplib::Response& res,
                 std::vector<Change>& changes) {
    if (!body.contains("data") || !body["data"].is_object()) {
        SendError(res, 400, "bad_request", "data must be an object of keys");
        return false;
    }
    const Json& data = body["data"];
    // More keys than a player may hold can never fit, so this is refused without reading the
    // store. PostUpdate checks the total again with the stored keys counted in.
    if (data.size() > static_cast<std::size_t>(limits.maxKeys)) {
        SendError(res, 400, "too_many_keys",
                  "a player keeps at most " + std::to_string(limits.maxKeys) + " keys");
        return false;
    }
    for (const auto& [key, entry] : data.items()) {
        if (!ValidKey(key, limits.maxKeyLength)) {
            SendError(res, 400, "bad_key",
                      "a key is 1 to " + std::to_string(limits.maxKeyLength) +
                          " characters of A-Z a-z 0-9 _ . -");
            return false;
        }
        // The order matters: `entry` is const, and operator[] on a const object must not be given
        // a missing key, so each contains() comes before its lookup.
        if (!entry.is_object() || !entry.contains("value") || !entry["value"].is_string() ||
            !entry.contains("revision") || !entry["revision"].is_number_integer() ||
            entry["revision"].get<std::int64_t>() < 0) {
            SendError(res, 400, "bad_request", "each key needs a string value and a revision of 0 or more");
            return false;
        }
        const std::string& value = entry["value"].get_ref<const std::string&>();
        // Measures the decoded string in bytes, so a character outside ASCII counts as two or
        // more.
        if (value.size() > limits.maxValueBytes) {
            SendError(res, 400, "value_too_large",
                      "a value is at most " + std::to_string(limits.maxValueBytes) + " bytes");
            return false;
        }
        changes.push_back(Change{key, value, entry["revision"].get<std::int64_t>()});
    }
    return true;
}

void PostUpdate(const httplib::Request& req, httplib::Response& res, ServiceContext& context) {
    auto body = JsonObjectBody(req);
    if (!body) {
        SendError(res, 400, "bad_request", "the body must be a JSON object");
        return;
    }
    std::vector<Change> changes;
    // Runs before the ticket is looked at, so a malformed update gets its 400 even when the ticket
    // is bad too.
    if (!ReadChanges(*body, context.settings.limits, res, changes)) {
        return;
    }
    WithOwnPlayer(req, res, context, *body, [&](StoreTransaction& tx, const Player& player) {
        // Read in the same transaction as the writes below, so the revisions compared are the ones
        // being replaced.
        UserData current = tx.ReadData(player.id);
        // Collects every stored key the update names, also those whose revision matched, so a
        // refused writer can merge from one answer. Named keys that are not stored are left out.
        OrderedJson stale = OrderedJson::object();
        bool anyStale = false;
        int added = 0;
        for (const Change& change : changes) {
            auto found = current.find(change.key);
            // A missing key counts as revision 0, so a new key must be sent with 0. With revision
            // 3 stored, a change that saw 3 passes and one that saw 2 makes the whole update
            // stale.
            std::int64_t revision = found == current.end() ? 0 : found->second.revision;
            if (found == current.end()) {
                ++added;
            } else {
                stale[change.key] = {{"value", found->second.value}, {"revision", revision}};
            }
            anyStale = anyStale || revision != change.seen;
        }
        // The loop above has finished before anything is written, so returning here leaves all
        // keys untouched.
        if (anyStale) {
            OrderedJson answer{{"error", "stale_revision"},
                               {"message", "a key changed since the writer read it; nothing was written"},
                               {"current", stale}};
            SendJson(res, answer, 409);
            return;
        }
        int limit = context.settings.limits.maxKeys;
        // Only new keys use up room: with a limit of 100, 98 stored keys and 3 new ones are
        // refused, while overwriting any of the 98 still works.
        if (static_cast<int>(current.size()) + added > limit) {
            SendError(res, 400, "too_many_keys", "a player keeps at most " + std::to_string(limit) + " keys");
            return;
        }
        OrderedJson written = OrderedJson::object();
        for (const Change& change : changes) {
            // Past the stale check `seen` equals the stored revision, or 0 for a new key, so
            // adding 1 gives the next one: 3 becomes 4, and a first write gets 1.
            tx.WriteValue(player.id, change.key, StoredValue{change.value, change.seen + 1});
            written[change.key] = {{"revision", change.seen + 1}};
        }
        SendJson(res, OrderedJson{{"data", written}});
    });
}

} // namespace

// Explicit ranges keep the test independent of the locale and refuse every byte outside ASCII. An
// empty key fails, and the length is counted in bytes.
bool ValidKey(std::string_view key, std::size_t maxLength) {
    return !key.empty() && key.size() <= maxLength && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.' || c == '-';
    });
}

void AddCloudRoutes(httplib::Server& server, ServiceContext& context) {
    // The lambdas hold `context` by reference, so it must live for as long as the server answers
    // requests.
    server.Post("/cloud/login", [&](const auto& req, auto& res) { PostLogin(req, res, context); });
    server.Post("/cloud/data/get", [&](const auto& req, auto& res) { PostGet(req, res, context); });
    server.Post("/cloud/data/update", [&](const auto& req, auto& res) { PostUpdate(req, res, context); });
    // Answers without touching the store, so it shows that the server responds, not that the
    // database works.
    server.Get("/health", [](const auto&, auto& res) {
        SendJson(res, nlohmann::ordered_json{{"ok", true}});
    });
}

} // namespace cloud
