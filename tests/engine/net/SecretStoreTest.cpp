// The secret store's files: what they keep, who may read them, and that no secret reaches the log.
#include "engine/net/SecretStore.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace eng {
namespace {
namespace fs = std::filesystem;

// Sets an environment variable (nullptr: unsets it) for the test's length.
class ScopedEnv {
  public:
    ScopedEnv(const char* n, const char* value) : name(n) {
        if (const char* old = std::getenv(n)) {
            saved = old;
        }
        value ? ::setenv(n, value, 1) : ::unsetenv(n);
    }
    ~ScopedEnv() { saved ? ::setenv(name, saved->c_str(), 1) : ::unsetenv(name); }

  private:
    const char* name;
    std::optional<std::string> saved;
};

class SecretStoreTest : public ::testing::Test {
  protected:
    SecretStoreTest() {
        data = fs::temp_directory_path() / ("klondike-secrets-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data);
        fs::create_directories(data);
    }
    ~SecretStoreTest() override {
        std::error_code ec;
        fs::permissions(data / "secrets", fs::perms::owner_all, ec);
        fs::remove_all(data, ec);
    }
    static unsigned Mode(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 07777;
    }
    ScopedEnv forceFile{SECRET_STORE_ENVIRONMENT, "file"};
    test::LogCapture quiet;
    fs::path data;
};

TEST_F(SecretStoreTest, FilesKeepReplaceAndRemoveAcrossStoreObjects) {
    auto store = MakeSecretStore(data);
    EXPECT_NE(store->Where().find((data / "secrets").string()), std::string::npos);
    const std::string names[] = {"fb.token", "../escape", "a/b", "sp ace", "\xC3\xA4"};
    for (const std::string& name : names) {
        EXPECT_EQ(store->Get(name), std::nullopt) << name;
        ASSERT_TRUE(store->Put(name, "first " + name)) << name;
        ASSERT_TRUE(store->Put(name, "second " + name)) << name;
    }
    EXPECT_TRUE(store->Put("empty", ""));

    auto fresh = MakeSecretStore(data);
    for (const std::string& name : names) {
        EXPECT_EQ(fresh->Get(name), "second " + name) << name;
    }
    EXPECT_EQ(fresh->Get("empty"), "");
    // Every name stays inside the folder, one file each, with no temporary file left behind.
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(data / "secrets")) {
        EXPECT_TRUE(e.is_regular_file()) << e.path();
        EXPECT_EQ(e.path().extension(), ".secret") << e.path();
        ++files;
    }
    EXPECT_EQ(files, std::size(names) + 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);

    EXPECT_TRUE(fresh->Remove("fb.token"));
    EXPECT_TRUE(fresh->Remove("fb.token")); // gone already is gone
    EXPECT_EQ(fresh->Get("fb.token"), std::nullopt);
    EXPECT_EQ(store->Get("fb.token"), std::nullopt);
    EXPECT_EQ(store->Get("a/b"), "second a/b");
    EXPECT_FALSE(store->Put("", "nameless"));
}

TEST_F(SecretStoreTest, FolderAndFilesAreTheUsersAloneAndLooserOnesAreClosed) {
    auto store = MakeSecretStore(data);
    ASSERT_TRUE(store->Put("fb.token", "t0k3n"));
    fs::path folder = data / "secrets";
    EXPECT_EQ(Mode(folder), 0700u);
    ASSERT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::path file = fs::directory_iterator(folder)->path();
    EXPECT_EQ(Mode(file), 0600u);

    // Left open by something else: the next use closes them again.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_EQ(store->Get("fb.token"), "t0k3n");
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(file), 0600u);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    ASSERT_TRUE(store->Put("other", "x"));
    EXPECT_EQ(Mode(folder), 0700u);
}

TEST_F(SecretStoreTest, NoSecretReachesTheLogEvenWhenKeepingFails) {
    const std::string secret = "s3cr3t-value-42";
    test::LogCapture log;
    {
        auto store = MakeSecretStore(data);
        ASSERT_TRUE(store->Put("fb.token", secret));
        EXPECT_EQ(store->Get("fb.token"), secret);
        EXPECT_TRUE(store->Remove("fb.token"));
    }
    // A data folder that is a file: nothing can be kept, and the failure names the key only.
    std::ofstream(data / "plain") << "not a folder";
    auto broken = MakeSecretStore(data / "plain");
    EXPECT_FALSE(broken->Put("fb.token", secret));
    EXPECT_EQ(broken->Get("fb.token"), std::nullopt);
    EXPECT_TRUE(log.Contains("fb.token"));
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

// Without a session bus, or with one nobody answers on, the files are used and nothing waits.
TEST_F(SecretStoreTest, WithoutAKeyringTheFilesAreUsed) {
    ScopedEnv any{SECRET_STORE_ENVIRONMENT, nullptr};
    for (const char* bus : {static_cast<const char*>(nullptr), "", "unix:path=/nonexistent/klondike-bus"}) {
        SCOPED_TRACE(bus ? bus : "unset");
        ScopedEnv address{"DBUS_SESSION_BUS_ADDRESS", bus};
        test::LogCapture log;
        auto store = MakeSecretStore(data);
        EXPECT_NE(store->Where().find((data / "secrets").string()), std::string::npos);
        EXPECT_TRUE(store->Put("k", "v"));
        EXPECT_EQ(store->Get("k"), "v");
    }
}

// A session bus that takes connections and never says a word: asking it must give up soon (D-Bus
// alone would wait 25 s) and leave the secrets in the files.
TEST_F(SecretStoreTest, ASilentBusIsGivenUpOnForTheFiles) {
    ScopedEnv any{SECRET_STORE_ENVIRONMENT, nullptr};
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::string name = "klondike-silent-bus-" + std::to_string(::getpid());
    std::memcpy(a.sun_path + 1, name.data(), name.size()); // the abstract namespace: no file
    socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), length), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    ScopedEnv address{"DBUS_SESSION_BUS_ADDRESS", ("unix:abstract=" + name).c_str()};
    auto store = MakeSecretStore(data); // connects into the backlog; nobody ever answers
    EXPECT_NE(store->Where().find((data / "secrets").string()), std::string::npos);
    EXPECT_TRUE(store->Put("k", "v"));
    ::close(fd);
}

} // namespace
} // namespace eng
