// Percent-encoding, form bodies, queries and the service address check, as tables of cases.
#include "engine/net/Url.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// Each row is checked in both directions, so the table lists only the form the encoder writes:
// uppercase hex digits, and a space as %20 rather than a plus.
TEST(Url, EncodeKeepsOnlyUnreservedAndDecodeUndoesIt) {
    struct Case {
        // std::string instead of const char* because one row holds a zero byte. That row passes
        // its length of 2, where a C string would end at once.
        std::string plain, encoded;
    };
    const Case cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c=d/e?f#g+h", "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh"},
        {"http://127.0.0.1:5000/cb", "http%3A%2F%2F127.0.0.1%3A5000%2Fcb"},
        {"\xC3\xA4", "%C3%A4"}, // UTF-8 bytes one by one
        {std::string("\0\xFF", 2), "%00%FF"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlEncode(c.plain), c.encoded);
        EXPECT_EQ(UrlDecode(c.encoded), c.plain);
    }
}

TEST(Url, DecodeLeavesBadEscapesAndReadsPlusOnlyInForms) {
    struct Case {
        const char* in;
        bool plusIsSpace;
        const char* out;
    };
    // In the last row the first percent sign has no two hex digits after it, so it is copied alone
    // and reading goes on at the very next character, where %41 gives A. In the form row the bare
    // plus becomes a space but the one from %2B stays, so pluses must be replaced before or during
    // decoding, not after it.
    const Case cases[] = {
        {"%", false, "%"},       {"%4", false, "%4"},   {"%zz", false, "%zz"},    {"100%", false, "100%"},
        {"%4a%4A", false, "JJ"}, {"a+b", false, "a+b"}, {"a+b%2B", true, "a b+"}, {"%%41", false, "%A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlDecode(c.in, c.plusIsSpace), c.out) << c.in;
    }
}

TEST(Url, FormEncodeAndParseQueryRoundTrip) {
    std::map<std::string, std::string> fields = {
        {"grant_type", "authorization_code"},
        {"redirect_uri", "http://127.0.0.1:4321/callback"},
        {"code verifier", "a+b c/d"},
        {"empty", ""},
    };
    std::string body = FormEncode(fields);
    // The map sorts its keys, so "code verifier" comes first whatever the order above. Names are
    // escaped just as values are.
    EXPECT_EQ(body, "code%20verifier=a%2Bb%20c%2Fd&empty=&grant_type=authorization_code&"
                    "redirect_uri=http%3A%2F%2F127.0.0.1%3A4321%2Fcallback");
    // The field with no value must come back as a key with an empty string, not vanish.
    EXPECT_EQ(ParseQuery(body), fields);
}

TEST(Url, ParseQueryTakesTheFirstOfARepeatedName) {
    struct Case {
        const char* query;
        std::map<std::string, std::string> fields;
    };
    // A leading question mark and empty pieces between ampersands are dropped, and a pair is split
    // at its first equals sign only, so "k=v=w" keeps "v=w".
    const Case cases[] = {
        {"?code=abc&state=x%2By", {{"code", "abc"}, {"state", "x+y"}}},
        {"a=1&a=2&b", {{"a", "1"}, {"b", ""}}},
        {"&&x=y+z&", {{"x", "y z"}}},
        {"error=access_denied&error=other", {{"error", "access_denied"}}},
        {"k=v=w", {{"k", "v=w"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseQuery(c.query), c.fields) << c.query;
    }
}

TEST(Url, SplitTakesAnAddressApart) {
    struct Case {
        const char* url;
        bool ok;
        const char *scheme, *host;
        // Without a port in the address this is the scheme's own, 443 or 80. A written port must
        // lie in 1 to 65535.
        int port;
        const char *path, *query;
    };
    const Case cases[] = {
        {"HTTPS://Example.ORG", true, "https", "example.org", 443, "", ""},
        {"http://127.0.0.1:8080/cb?code=1#top", true, "http", "127.0.0.1", 8080, "/cb", "code=1"},
        {"http://[::1]:9/x", true, "http", "[::1]", 9, "/x", ""},
        {"http://[::1]", true, "http", "[::1]", 80, "", ""},
        {"http://u:p@host:1/", true, "http", "host", 1, "/", ""},
        {"http://host:0", false, "", "", 0, "", ""},
        {"http://host:65536", false, "", "", 0, "", ""},
        {"http://host:", false, "", "", 0, "", ""},
        {"http://host:8a", false, "", "", 0, "", ""},
        {"http://", false, "", "", 0, "", ""},
        {"http://ho st", false, "", "", 0, "", ""},
        {"http://[::1", false, "", "", 0, "", ""},
        {"127.0.0.1:80", false, "", "", 0, "", ""},
        {"://host", false, "", "", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        UrlParts u;
        // Stops the test on a mismatch. For a refused address only the result is compared, so the
        // blanks in those rows are fillers.
        ASSERT_EQ(SplitUrl(c.url, u), c.ok);
        if (c.ok) {
            EXPECT_EQ(u.scheme, c.scheme);
            EXPECT_EQ(u.host, c.host);
            EXPECT_EQ(u.port, c.port);
            EXPECT_EQ(u.path, c.path);
            EXPECT_EQ(u.query, c.query);
        }
    }
}

} // namespace
} // namespace eng
