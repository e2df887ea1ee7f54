// PKCE's challenge against RFC 7636's example, base64url, SHA-256 and the random tokens.
#include "engine/net/Pkce.h"

#include <gtest/gtest.h>

#include <set>

namespace eng {
namespace {

TEST(Pkce, ChallengeAndHashesMatchKnownValues) {
    // RFC 7636, appendix B: the verifier is the base64url of these 32 octets, and its challenge.
    const unsigned char octets[] = {116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,
                                    125, 216, 173, 187, 186, 22,  212, 37,  77,  105, 214,
                                    191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
    // The length is passed explicitly, so the string takes all 32 octets without looking for a
    // terminating zero. At 6 bits a character, 256 bits make 43 characters.
    std::string verifier = Base64UrlEncode(std::string(reinterpret_cast<const char*>(octets), sizeof octets));
    EXPECT_EQ(verifier, "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    // The challenge is the base64url of the SHA-256 of the verifier's text, not of the 32 octets
    // behind it.
    EXPECT_EQ(PkceChallengeS256(verifier), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Pkce, Base64UrlHasNoPaddingAndTheUrlSafeLetters) {
    struct Case {
        std::string bytes, text;
    };
    // Input lengths of one, two and three bytes past a multiple of three cover each ending;
    // padded, "f" would be "Zg==". FB FF BF splits into the values 62, 63, 62, 63, which gives
    // "-_-_".
    const Case cases[] = {
        {"", ""},
        {"f", "Zg"},
        {"fo", "Zm8"},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg"},
        {"\xFB\xFF\xBF", "-_-_"},
        {"\xFF\xFE", "__4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64UrlEncode(c.bytes), c.text) << c.text;
    }
}

TEST(Pkce, RandomTokensAreUrlSafeOfTheRightLengthAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        // The argument counts random bytes, not characters, so 16 bytes (128 bits) give 22.
        std::string t = RandomUrlSafe(32);
        ASSERT_EQ(t.size(), 43u); // a verifier of RFC 7636's recommended length
        EXPECT_EQ(t.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        seen.insert(t);
    }
    // The set drops repeats, so 20 entries mean that no two tokens were equal.
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(RandomUrlSafe(16).size(), 22u);
}

} // namespace
} // namespace eng
