// The klondike-cloud process: how it stops, and what it does with a command line it cannot run.
#include "tests/cloud/CloudTestClient.h"

#include <gtest/gtest.h>

namespace cloud::test {
namespace {

using testsupport::CloudServiceBinary;
namespace detail = testsupport::cloudservice_detail;

// Waits for `pid` to end within `seconds`; its exit status, or -1 when it had to be killed.
int ExitStatus(pid_t pid, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(CloudProcessTest, TermAndIntStopItCleanly) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ScratchFolder scratch;
        const auto& folder = scratch.path;
        auto portFile = folder / "port";
        pid_t pid = detail::Spawn({CloudServiceBinary().string(), "--db", (folder / "c.db").string(),
                                   "--listen", "127.0.0.1:0", "--port-file", portFile.string()},
                                  folder / "log");
        ASSERT_GT(pid, 0);
        int port = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (port == 0 && std::chrono::steady_clock::now() < deadline) {
            std::ifstream(portFile) >> port;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GT(port, 0);
        // The port file is whole once it exists: the server already answers on it.
        EXPECT_TRUE(detail::AnswersHealth(port));
        kill(pid, signal);
        EXPECT_EQ(ExitStatus(pid, 5), 0);
        EXPECT_FALSE(detail::AnswersHealth(port));
    }
}

TEST(CloudProcessTest, BadCommandLinesExitWithTwo) {
    ScratchFolder scratch;
    const auto& folder = scratch.path;
    const std::string db = (folder / "c.db").string();
    const std::vector<std::vector<std::string>> cases{
        {"--listen", "127.0.0.1:8723"},
        {"--db", db, "--listen", "127.0.0.1:99999"},
        {"--db", db, "--listen", "127.0.0.1:0"},
        {"--db", db, "--bogus"},
        {"--db", db, "--max-keys", "lots"},
        {"add-account", "--db", db},
        {"add-account", "nia", "--db", db, "--password", "in-argv"},
        {"add-account", "nia", "--db", db, "--password-file", (folder / "missing").string()},
    };
    for (const auto& args : cases) {
        std::vector<std::string> command{CloudServiceBinary().string()};
        command.insert(command.end(), args.begin(), args.end());
        SCOPED_TRACE(args.back());
        pid_t pid = detail::Spawn(command, folder / "log");
        ASSERT_GT(pid, 0);
        EXPECT_EQ(ExitStatus(pid, 5), 2);
    }
    EXPECT_FALSE(std::filesystem::exists(db)); // nothing was created on the way to refusing
}

} // namespace
} // namespace cloud::test
