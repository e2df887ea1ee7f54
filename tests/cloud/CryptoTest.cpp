// The service's secrets: known answers for the encodings and PKCE, and password hashes that hold.
#include "cloud/Crypto.h"

#include <gtest/gtest.h>

namespace cloud {
namespace {

TEST(CloudCryptoTest, KnownAnswers) {
    // RFC 4648's test vectors, in the URL-safe alphabet and without padding.
    const std::pair<std::string, std::string> base64[] = {
        {"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"foob", "Zm9vYg"}, {"\xfb\xff", "-_8"}};
    for (const auto& [in, out] : base64) {
        EXPECT_EQ(Base64Url(in), out) << in;
    }
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // RFC 7636, appendix B.
    EXPECT_TRUE(VerifierMatches("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk",
                                "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    EXPECT_FALSE(VerifierMatches("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk",
                                 "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cN"));
    // The challenge itself must not pass as its own verifier (the plain method).
    EXPECT_FALSE(VerifierMatches("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM",
                                 "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(CloudCryptoTest, VerifiersAreTheLengthsAndLettersTheRfcAllows) {
    EXPECT_TRUE(ValidVerifier(std::string(43, 'a')));
    EXPECT_TRUE(ValidVerifier(std::string(128, '~')));
    EXPECT_FALSE(ValidVerifier(std::string(42, 'a')));
    EXPECT_FALSE(ValidVerifier(std::string(129, 'a')));
    EXPECT_FALSE(ValidVerifier(std::string(42, 'a') + "+"));
}

TEST(CloudCryptoTest, PasswordHashesAreSaltedAndCheckOnlyTheirPassword) {
    std::string first = HashPassword("hunter2");
    std::string second = HashPassword("hunter2");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.find("hunter2"), std::string::npos);
    EXPECT_TRUE(PasswordMatches("hunter2", first));
    EXPECT_TRUE(PasswordMatches("hunter2", second));
    EXPECT_FALSE(PasswordMatches("hunter3", first));
    EXPECT_FALSE(PasswordMatches("", first));
    EXPECT_FALSE(PasswordMatches("hunter2\n", first));

    // A damaged stored hash refuses every password rather than crash or accept.
    std::string salt = first.substr(first.rfind('$', first.rfind('$') - 1));
    const std::vector<std::string> damaged{std::string(""),
                                           std::string("scrypt$"),
                                           "plain$16384$8$1" + salt,
                                           "scrypt$16384$8$1$zz$00",
                                           "scrypt$16384$8$1$00$",
                                           "scrypt$99999999999$8$1" + salt,
                                           "scrypt$1073741824$8$1" + salt,
                                           first.substr(0, first.size() - 2)};
    for (const std::string& stored : damaged) {
        EXPECT_FALSE(PasswordMatches("hunter2", stored)) << stored;
    }
}

TEST(CloudCryptoTest, RandomSecretsAreUrlSafeAndDiffer) {
    std::string a = RandomSecret(32);
    std::string b = RandomSecret(32);
    EXPECT_EQ(a.size(), 43u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
}

} // namespace
} // namespace cloud
