// What the service keeps: accounts, sign-in codes, tokens, tickets, players and their user data.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace cloud {

// The store could not do what was asked (disk full, database locked too long, corrupt file).
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A sign-in account. `id` is the store's own key and never leaves the service.
struct Account {
    std::int64_t id = 0;
    std::string publicId; // the "id" the profile shows and the picture's address uses
    std::string name;
    std::string passwordHash;
    std::string email;
    std::string gender;
};

// A sign-in code as issued: what it was issued to, so the token exchange can check all of it.
struct CodeGrant {
    std::int64_t accountId = 0;
    std::string clientId;
    std::string redirectUri;
    std::string challenge;
    std::string scope;
};

// What an access token allows: the account it signs in and the scopes granted.
struct TokenGrant {
    std::int64_t accountId = 0;
    std::string scope;
};

// A cloud player: one per account, created at its first login; `publicId` is the wire's playerId.
struct Player {
    std::int64_t id = 0;
    std::string publicId;
};

// One key's value and its revision (1 after the first write, one more with each write).
struct StoredValue {
    std::string value;
    std::int64_t revision = 0;
};

using UserData = std::map<std::string, StoredValue>;

// The operations of one transaction. Secrets arrive already hashed: the store never sees a code,
// token or ticket itself. Times are Unix seconds; a row whose expiry is not after `now` is treated
// as missing.
class StoreTransaction {
  public:
    virtual ~StoreTransaction() = default;

    // False when the name is taken.
    virtual bool AddAccount(const Account& account, const std::string& picture) = 0;
    virtual std::optional<Account> AccountByName(const std::string& name) = 0;
    virtual std::optional<Account> AccountById(std::int64_t id) = 0;
    // The account's PNG by its public id; nothing when it has none.
    virtual std::optional<std::string> Picture(const std::string& publicId) = 0;

    virtual void AddCode(const std::string& codeHash, const CodeGrant& grant, std::int64_t expiresAt) = 0;
    // Spends the code: the first try of a live code answers its grant. Every later try answers
    // nothing and revokes the tokens (and their tickets) the code was traded for, since a second
    // try means someone else has the code too (RFC 6749 section 4.1.2).
    virtual std::optional<CodeGrant> SpendCode(const std::string& codeHash, std::int64_t now) = 0;

    // `codeHash`: the code the token was traded for, so a replay of the code can revoke it.
    virtual void AddToken(const std::string& tokenHash, const TokenGrant& grant, std::int64_t expiresAt,
                          const std::string& codeHash) = 0;
    virtual std::optional<TokenGrant> FindToken(const std::string& tokenHash, std::int64_t now) = 0;

    virtual std::optional<Player> PlayerOfAccount(std::int64_t accountId) = 0;
    virtual Player AddPlayer(std::int64_t accountId, const std::string& publicId) = 0;
    // `tokenHash`: the access token the ticket was given for, revoked with it.
    virtual void AddTicket(const std::string& ticketHash, std::int64_t playerId, std::int64_t expiresAt,
                           const std::string& tokenHash) = 0;
    virtual std::optional<Player> PlayerOfTicket(const std::string& ticketHash, std::int64_t now) = 0;

    virtual UserData ReadData(std::int64_t playerId) = 0;
    virtual int KeyCount(std::int64_t playerId) = 0;
    // Writes `value` under `key` at `revision`, replacing what was there.
    virtual void WriteValue(std::int64_t playerId, const std::string& key, const StoredValue& value) = 0;

    // Deletes every code, token and ticket that has expired by `now`; answers how many went.
    virtual int PurgeExpired(std::int64_t now) = 0;
};

// The store: every request's reads and writes go through one Transact call, so a request either
// happens whole or not at all, and a crash after a call returned never loses what it wrote.
// Safe to call from many threads at once.
class CloudStore {
  public:
    virtual ~CloudStore() = default;
    // Runs `work` in one transaction: committed when it returns, rolled back when it throws (the
    // exception goes on). Throws StoreError when the store fails.
    virtual void Transact(const std::function<void(StoreTransaction&)>& work) = 0;
};

} // namespace cloud
