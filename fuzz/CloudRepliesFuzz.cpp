// Fuzz target: any body, read as each of the service's replies, is either refused with a short reason
// or gives a value within the limits every reply is held to.
#include "fuzz/FuzzSupport.h"
#include "game/settings/CloudReplies.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// One input goes through six parsers in turn. Run calls each parser, then hands an accepted value
// to that reply's check or examines the reason for a refusal. The checks end in Require, whose
// abort is what the fuzzer reports as a crash. No parsed value passes from one reply to the next,
// so the order of the calls does not matter.
void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckEntries(const game::CloudEntries& entries, bool withValues) {
    Require(entries.size() <= game::CloudLimits::MAX_KEYS);
    for (const auto& [key, e] : entries) {
        Require(game::IsCloudKey(key));
        Require(e.revision >= 0 && e.revision <= game::CloudLimits::MAX_REVISION);
        Require(withValues || e.value.empty());
        Require(e.value.size() <= game::CloudLimits::MAX_VALUE);
    }
}

// T is given at each call because it cannot be deduced from a lambda; once it is fixed, the
// captureless lambda converts to the function pointer. The reason starts empty for each parser, so
// one left by an earlier refusal cannot hide a missing one.
template <class T, class Parse> void Run(std::string_view body, Parse parse, void (*check)(const T&)) {
    std::string why;
    auto value = parse(body, why);
    if (value) {
        check(*value);
    } else {
        fuzz::RequireShort(why);
        // RequireShort accepts a length of 0, so a refusal without a reason has to be caught
        // separately.
        Require(!why.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietBoundedLog();
    const std::string_view body = fuzz::Text(data, size);
    Run<game::TokenReply>(body, game::ParseTokenReply, [](const game::TokenReply& t) {
        Require(!t.accessToken.empty() && t.accessToken.size() <= game::CloudLimits::MAX_SECRET);
        // Looks for any one of the three characters, not the sequence: "ab cd" is found at index 2
        // and aborts.
        Require(t.accessToken.find_first_of(" \r\n") == std::string::npos);
    });
    Run<game::LoginReply>(body, game::ParseLoginReply, [](const game::LoginReply& l) {
        Require(!l.ticket.empty() && !l.playerId.empty());
        Require(l.ticket.find_first_of(" \r\n") == std::string::npos);
    });
    Run<game::ProfileReply>(body, game::ParseProfileReply, [](const game::ProfileReply& p) {
        Require(!p.id.empty() && p.name.size() <= game::CloudLimits::MAX_TEXT);
        Require(p.pictureUrl.size() <= game::CloudLimits::MAX_URL);
    });
    Run<game::CloudEntries>(body, game::ParseDataReply,
                            [](const game::CloudEntries& e) { CheckEntries(e, true); });
    Run<std::map<std::string, std::int64_t>>(body, game::ParseUpdateReply,
                                             [](const std::map<std::string, std::int64_t>& revisions) {
                                                 for (const auto& [key, revision] : revisions) {
                                                     Require(game::IsCloudKey(key) && revision >= 0);
                                                 }
                                             });
    Run<game::ErrorReply>(body, game::ParseErrorReply, [](const game::ErrorReply& e) {
        Require(!e.error.empty());
        CheckEntries(e.current, true);
    });
    return 0;
}
