// The command line's parsing: what each command takes, and the message for what it does not.
#include "cloud/Args.h"

#include <gtest/gtest.h>

namespace cloud {
namespace {

// Feeds argument lists to ParseArgs and looks at which alternative of the returned Command it
// holds: serve settings, account settings, a help request or an error. The first test covers
// accepted lines and the defaults that apply when a flag is absent; the second runs a table of
// refused lines and checks that each message points at its cause. No server is started and no file
// is opened by the tests themselves.
TEST(CloudArgsTest, ServeTakesItsFlagsAndKeepsTheDefaults) {
    Command command = ParseArgs({"--db", "a.db"});
    const auto* serve = std::get_if<ServeSettings>(&command);
    ASSERT_NE(serve, nullptr);
    EXPECT_EQ(serve->host, "127.0.0.1");
    EXPECT_EQ(serve->port, 8723);
    EXPECT_EQ(serve->limits.maxKeys, 200);
    EXPECT_EQ(serve->limits.maxValueBytes, 16u * 1024);
    EXPECT_EQ(serve->limits.maxBodyBytes, 256u * 1024);
    EXPECT_EQ(serve->clients, std::vector<std::string>{"klondike"});

    // The brackets keep the colons of an IPv6 address apart from the one before the port, and are
    // dropped from host. Port 0 is accepted here because a port file is named. The two --client
    // flags replace the default list instead of adding to it.
    command = ParseArgs({"--listen", "[::1]:0", "--port-file", "p", "--db", "b.db", "--max-keys", "10",
                         "--client", "one", "--client", "two"});
    // get_if points into command, so the pointer has to be fetched again after each assignment.
    serve = std::get_if<ServeSettings>(&command);
    ASSERT_NE(serve, nullptr);
    EXPECT_EQ(serve->host, "::1");
    EXPECT_EQ(serve->port, 0);
    EXPECT_EQ(serve->portFile, "p");
    EXPECT_EQ(serve->limits.maxKeys, 10);
    EXPECT_EQ(serve->clients, (std::vector<std::string>{"one", "two"}));

    command =
        ParseArgs({"add-account", "Ann Lee", "--password-file", "pw", "--db", "c.db", "--email", "a@b.c"});
    const auto* account = std::get_if<AccountSettings>(&command);
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->name, "Ann Lee");
    EXPECT_EQ(account->passwordFile, "pw");
    EXPECT_EQ(account->email, "a@b.c");
    EXPECT_TRUE(account->picturePath.empty());

    EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseArgs({"--help"})));
    // Help wins even though --password-file and --db are absent, which would otherwise be an
    // error.
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseArgs({"add-account", "x", "--help"})));
}

TEST(CloudArgsTest, RefusedCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        // Just a fragment the message must contain, so the rest of its wording can change without
        // touching the table.
        const char* mentions;
    };
    // The port rows sit around the valid range: 65536 is one above the highest port, -1 is below
    // the lowest, and "80x" has a valid number with a tail. "::1:80" is refused for lack of
    // brackets. Port 0 without a port file must point at --port-file, not at --listen.
    const std::vector<Case> cases{
        {{}, "--db"},
        {{"--db"}, "--db needs a value"},
        {{"--db", "a", "--listen", "127.0.0.1"}, "--listen"},
        {{"--db", "a", "--listen", ":80"}, "--listen"},
        {{"--db", "a", "--listen", "::1:80"}, "--listen"},
        {{"--db", "a", "--listen", "127.0.0.1:65536"}, "--listen"},
        {{"--db", "a", "--listen", "127.0.0.1:-1"}, "--listen"},
        {{"--db", "a", "--listen", "127.0.0.1:80x"}, "--listen"},
        {{"--db", "a", "--listen", "127.0.0.1:0"}, "--port-file"},
        {{"--db", "a", "--max-keys", "0"}, "--max-keys"},
        {{"--db", "a", "--max-value-bytes", "1e3"}, "--max-value-bytes"},
        {{"--db", "a", "--max-body-bytes", "10"}, "--max-body-bytes"},
        {{"--db", "a", "--client", ""}, "--client"},
        {{"--db", "a", "extra"}, "extra"},
        {{"add-account"}, "NAME"},
        {{"add-account", "--db", "a"}, "NAME"},
        {{"add-account", "ann", "--db", "a"}, "--password-file"},
        {{"add-account", "ann", "--password-file", "p"}, "--db"},
        {{"add-account", "ann", "--db", "a", "--password", "secret"}, "never"},
    };
    for (const Case& c : cases) {
        Command command = ParseArgs(c.args);
        const auto* error = std::get_if<ArgsError>(&command);
        // Stops the test here, since the lines below read through the pointer.
        ASSERT_NE(error, nullptr) << testing::PrintToString(c.args);
        EXPECT_NE(error->message.find(c.mentions), std::string::npos)
            << testing::PrintToString(c.args) << ": " << error->message;
        EXPECT_EQ(error->message.find("secret"), std::string::npos); // not even a refused password is echoed
    }
}

} // namespace
} // namespace cloud
