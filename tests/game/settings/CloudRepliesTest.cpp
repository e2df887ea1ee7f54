// Tests of the reply checks: good replies read whole, every kind of bad one refused with a reason.
#include "game/settings/CloudReplies.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {
namespace {

// The body is the raw reply as it would come from the network, so a case can hold text that isn't
// JSON at all.
struct Bad {
    const char* what;
    std::string body;
};

// Runs a parser over bad bodies: each is refused, with a reason that never quotes the secret.
template <class Parse> void ExpectRefused(Parse parse, std::initializer_list<Bad> cases) {
    // Parse can be any callable that takes the body and a reason to fill in, and whose result
    // tests false on a refusal, as an empty optional does.
    for (const Bad& c : cases) {
        // A new text for each case, so a reason left by the case before can't pass for this one's.
        std::string why;
        EXPECT_FALSE(parse(c.body, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        // This bites where the body holds the secret in one piece. A parser that quoted the
        // offending body or token in its reason would fail here.
        EXPECT_EQ(why.find("s3cr3t"), std::string::npos) << c.what;
    }
}

// The good reply spells the token type "Bearer" with a capital, so the check mustn't demand lower
// case. Its lifetime of 5184000 seconds is 60 days.
TEST(CloudRepliesTest, TokenReply) {
    std::string why;
    auto token = ParseTokenReply(
        R"({"access_token":"s3cr3t","token_type":"Bearer","expires_in":5184000,"scope":"public_profile email"})",
        why);
    ASSERT_TRUE(token) << why;
    EXPECT_EQ(token->accessToken, "s3cr3t");
    EXPECT_EQ(token->expiresIn, 5184000);
    // The bad replies with a token keep the rest in order, so the named fault has to be what
    // refuses them. The line break is escaped in the JSON, which makes the reply itself valid: the
    // check has to look at the decoded token, where the text after the break would start a new
    // line if it were sent in a header.
    ExpectRefused(
        ParseTokenReply,
        {
            {"not JSON", "<html>"},
            {"an array", "[]"},
            {"no token", R"({"token_type":"bearer"})"},
            {"an empty token", R"({"access_token":"","token_type":"bearer"})"},
            {"a token of another type", R"({"access_token":7,"token_type":"bearer"})"},
            {"a blank in the token", R"({"access_token":"s3 cr3t","token_type":"bearer"})"},
            {"a line break in the token",
             "{\"access_token\":\"s3cr3t\\r\\nX: y\",\"token_type\":\"bearer\"}"},
            {"another kind of token", R"({"access_token":"s3cr3t","token_type":"mac"})"},
            {"a negative lifetime", R"({"access_token":"s3cr3t","token_type":"bearer","expires_in":-1})"},
            {"a token too long",
             R"({"access_token":")" + std::string(5000, 'a') + R"(","token_type":"bearer"})"},
        });
}

TEST(CloudRepliesTest, LoginReply) {
    std::string why;
    auto login = ParseLoginReply(R"({"ticket":"s3cr3t","playerId":"P1","newlyCreated":true})", why);
    ASSERT_TRUE(login) << why;
    EXPECT_EQ(login->ticket, "s3cr3t");
    EXPECT_EQ(login->playerId, "P1");
    EXPECT_TRUE(login->newlyCreated);
    // Missing members are refused, not filled in: a reply without newlyCreated must not read as an
    // existing player, and the text "yes" doesn't count as true.
    ExpectRefused(ParseLoginReply,
                  {
                      {"no player", R"({"ticket":"s3cr3t","newlyCreated":true})"},
                      {"no flag", R"({"ticket":"s3cr3t","playerId":"P1"})"},
                      {"a flag as text", R"({"ticket":"s3cr3t","playerId":"P1","newlyCreated":"yes"})"},
                      {"an empty ticket", R"({"ticket":"","playerId":"P1","newlyCreated":false})"},
                  });
}

TEST(CloudRepliesTest, ProfileReply) {
    std::string why;
    auto p = ParseProfileReply(
        R"({"id":"7","name":"Ann","gender":"","email":"ann@example.org","picture":{"data":{"url":"http://127.0.0.1:9/picture/7"}}})",
        why);
    ASSERT_TRUE(p) << why;
    EXPECT_EQ(p->id, "7");
    EXPECT_EQ(p->name, "Ann");
    EXPECT_EQ(p->email, "ann@example.org");
    EXPECT_EQ(p->pictureUrl, "http://127.0.0.1:9/picture/7");
    // With the optional members absent the reply is still good, and the picture's address reads as
    // an empty text.
    auto bare = ParseProfileReply(R"({"id":"7","name":"Ann"})", why);
    ASSERT_TRUE(bare) << "mail and picture are optional";
    EXPECT_EQ(bare->pictureUrl, "");
    // Optional means absent, not malformed: a reply without a picture passes, but a picture with
    // no data or with a number for its url refuses the whole reply. The id has to be a text, even
    // if it is made of digits.
    ExpectRefused(
        ParseProfileReply,
        {
            {"no id", R"({"name":"Ann"})"},
            {"an id as a number", R"({"id":7,"name":"Ann"})"},
            {"a picture without data", R"({"id":"7","name":"Ann","picture":{}})"},
            {"a picture url as a number", R"({"id":"7","name":"Ann","picture":{"data":{"url":1}}})"},
            {"a name too long", R"({"id":"7","name":")" + std::string(300, 'n') + "\"}"},
        });
}

TEST(CloudRepliesTest, DataAndUpdateReplies) {
    std::string why;
    auto data = ParseDataReply(
        R"({"data":{"cardFront":{"value":"2","revision":3},"2024_3":{"value":"[]","revision":1}}})", why);
    ASSERT_TRUE(data) << why;
    // An entry carries its value as text together with its revision; both have to survive the
    // reading.
    EXPECT_EQ(data->at("cardFront"), (CloudEntry{"2", 3}));
    EXPECT_EQ(data->size(), 2u);
    // No entries is a good reply and differs from a refused one: the first check looks at the
    // optional, the second at the map inside it.
    auto empty = ParseDataReply(R"({"data":{}})", why);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    // The answer to an update brings back the new revision of a key without its value, so the
    // result maps keys straight to numbers.
    auto update = ParseUpdateReply(R"({"data":{"cardFront":{"revision":4}}})", why);
    ASSERT_TRUE(update) << why;
    EXPECT_EQ(update->at("cardFront"), 4);

    // The entries k0 to k200 are all well formed, so nothing but their number, 201, can make this
    // reply bad.
    std::string many = R"({"data":{)";
    for (int i = 0; i < 201; ++i) {
        // The comma goes in front of every entry but the first, which keeps the text valid JSON.
        many += (i ? "," : "") + ("\"k" + std::to_string(i) + R"(":{"value":"","revision":1})");
    }
    many += "}}";
    // A revision has to be a whole number, not negative, and small enough to keep:
    // 18446744073709551615 is the largest unsigned 64-bit number and would turn negative in a
    // signed one. The deep nesting sits in an extra member of an otherwise good entry, so it is
    // refused although nobody would read that member.
    ExpectRefused(
        ParseDataReply,
        {
            {"no data", R"({})"},
            {"data as a list", R"({"data":[]})"},
            {"an entry without a value", R"({"data":{"a":{"revision":1}}})"},
            {"a negative revision", R"({"data":{"a":{"value":"","revision":-1}}})"},
            {"a fractional revision", R"({"data":{"a":{"value":"","revision":1.5}}})"},
            {"a huge revision", R"({"data":{"a":{"value":"","revision":18446744073709551615}}})"},
            {"a key the service refuses", R"({"data":{"a b":{"value":"","revision":1}}})"},
            {"a value too long",
             R"({"data":{"a":{"value":")" + std::string(17000, 'v') + R"(","revision":1}}})"},
            {"too many keys", many},
            {"nested too deep", R"({"data":{"a":{"value":"","revision":1,"x":[[[[[[[[[[]]]]]]]]]]}}})"},
        });
    ExpectRefused(ParseUpdateReply, {
                                        {"a revision as text", R"({"data":{"a":{"revision":"4"}}})"},
                                        {"no data", R"({"ok":true})"},
                                    });
}

TEST(CloudRepliesTest, ErrorReplyWithTheCurrentValuesOfAStaleRefusal) {
    std::string why;
    auto e = ParseErrorReply(
        R"({"error":"stale_revision","message":"stale","current":{"cardFront":{"value":"1","revision":5}}})",
        why);
    ASSERT_TRUE(e) << why;
    EXPECT_EQ(e->error, "stale_revision");
    // The current values come in the same form as a data reply, value and revision, so after a
    // stale refusal both are at hand without asking again.
    EXPECT_EQ(e->current.at("cardFront"), (CloudEntry{"1", 5}));
    // A broken "current" refuses the whole reply instead of being dropped, so the caller doesn't
    // take a stale refusal for one that came without values.
    ExpectRefused(ParseErrorReply,
                  {
                      {"no code", R"({"message":"x"})"},
                      {"current of the wrong shape", R"({"error":"stale_revision","current":{"a":1}})"},
                  });
}

} // namespace
} // namespace game::test
