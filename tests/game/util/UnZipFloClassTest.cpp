// Tests of the backdrop archive extraction, with archives built by each test.
#include "game/util/UnZipFloClass.h"

#include "game/util/SharpCodeZIP.h"
#include "tests/game/GameTestFixture.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace game::test {
namespace {

namespace fs = std::filesystem;

struct Entry {
    std::string name;
    std::string data;
};

void WriteZip(const fs::path& path, const std::vector<Entry>& entries) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr) << code;
    for (const Entry& e : entries) {
        zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        ASSERT_NE(src, nullptr);
        if (zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            FAIL() << "cannot add '" << e.name << "': " << zip_strerror(z);
        }
    }
    ASSERT_EQ(zip_close(z), 0) << zip_strerror(z);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// A pattern longer than one copy block, so a wrong block loop shows in the bytes.
std::string Pattern(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        s[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
    }
    return s;
}

// The archive sits in the sandbox, the target two levels down, so that ".." from the target would
// still land inside the sandbox where the test can see it.
class UnZipFloClassTest : public GameTest {
  protected:
    UnZipFloClassTest() {
        static int counter = 0;
        sandbox = fs::temp_directory_path() /
                  ("klondike-unzip-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(sandbox);
        fs::create_directories(sandbox / "outer");
        archive = sandbox / "BG.zip";
        target = sandbox / "outer" / "BG";
    }
    ~UnZipFloClassTest() override { fs::remove_all(sandbox); }

    std::string Extract() { return UnZipFloClass().unZipFile(archive.string(), target.string()); }

    // Names directly in the target folder.
    std::set<std::string> TargetFiles() const {
        std::set<std::string> names;
        if (fs::exists(target)) {
            for (const auto& e : fs::directory_iterator(target)) {
                names.insert(e.path().filename().string());
            }
        }
        return names;
    }

    // Everything in the sandbox that is neither the archive, the target's own path nor in the target.
    std::vector<std::string> StrayPaths() const {
        std::vector<std::string> stray;
        for (const auto& e : fs::recursive_directory_iterator(sandbox)) {
            const fs::path& p = e.path();
            if (p == archive || p == sandbox / "outer" || p == target) {
                continue;
            }
            if (p.parent_path() != target) {
                stray.push_back(p.string());
            }
        }
        return stray;
    }

    fs::path sandbox, archive, target;
};

TEST_F(UnZipFloClassTest, WritesFilesFlatIntoTheTargetAndSkipsMetaFiles) {
    const std::string picture = Pattern(5000);
    WriteZip(archive, {{"pics/", ""}, {"pics/BG60.png", picture}, {"pics/BG60.png.meta", "guid"}});

    // The archive's path may come with blanks around it.
    EXPECT_EQ(UnZipFloClass().unZipFile("  " + archive.string() + "\n", target.string()),
              UnZipFloClass::SUCCESS);

    EXPECT_EQ(TargetFiles(), (std::set<std::string>{"BG60.png"}));
    EXPECT_EQ(ReadFile(target / "BG60.png"), picture);
    EXPECT_TRUE(StrayPaths().empty());
}

TEST_F(UnZipFloClassTest, AMissingArchiveWritesNothingAndAnswersTheError) {
    const std::string result = Extract();
    EXPECT_EQ(result.rfind("1; ", 0), 0u) << result;
    EXPECT_GT(result.size(), 3u) << "the message follows the marker";
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(UnZipFloClassTest, AFileOfTheSameNameIsReplacedAndALinkInItsPlaceIsNotFollowed) {
    fs::create_directories(target);
    WriteFile(target / "BG01.jpg", "an older and much longer picture");
    const fs::path outside = sandbox / "outer" / "victim.txt";
    WriteFile(outside, "untouched");
    fs::create_symlink(outside, target / "BG02.jpg");
    WriteZip(archive, {{"BG01.jpg", "new"}, {"BG02.jpg", "also new"}});

    EXPECT_EQ(Extract(), UnZipFloClass::SUCCESS);

    EXPECT_EQ(ReadFile(target / "BG01.jpg"), "new");
    EXPECT_FALSE(fs::is_symlink(target / "BG02.jpg"));
    EXPECT_EQ(ReadFile(target / "BG02.jpg"), "also new");
    EXPECT_EQ(ReadFile(outside), "untouched");
}

TEST_F(UnZipFloClassTest, AnErrorStopsTheExtractionAndKeepsTheFilesWrittenBefore) {
    // An entry whose file name is a folder in the target cannot be written.
    fs::create_directories(target / "taken");
    WriteZip(archive, {{"a.png", "A"}, {"x/taken", "B"}, {"c.png", "C"}});

    const std::string result = Extract();

    EXPECT_EQ(result.rfind("1; ", 0), 0u) << result;
    EXPECT_EQ(TargetFiles(), (std::set<std::string>{"a.png", "taken"}));
    EXPECT_EQ(ReadFile(target / "a.png"), "A");
}

TEST_F(UnZipFloClassTest, AMacFolderEntryDoesNotCreateTheTargetFolder) {
    WriteZip(archive, {{"__MACOSX/pics/._BG60.png", "resource fork"}});

    const std::string result = Extract();

    EXPECT_EQ(result.rfind("1; ", 0), 0u) << result;
    EXPECT_FALSE(fs::exists(target));
}

// Names from the archive never reach outside the target: the folder part is dropped as for every
// entry, and names that stay dangerous after that are skipped with a log line while the rest of
// the archive is still extracted.
TEST_F(UnZipFloClassTest, HostileNamesNeverWriteOutsideTheTargetAndAreLogged) {
    struct Case {
        std::string name;
        std::string written; // the file it becomes in the target, empty when skipped and logged
    };
    const std::vector<Case> cases = {
        {"../evil.png", "evil.png"},
        {"/abs.png", "abs.png"},
        {"..", ""},
        {".", ""},
        {"pics/..", ""},
        {"pics/.", ""},
        {"a\\..\\b.png", ""},
        {"..\\..\\win.png", ""},
        {"pics/C:\\abs.png", ""},
        {"C:drive.png", ""},
    };
    std::vector<Entry> entries;
    for (const Case& c : cases) {
        entries.push_back({c.name, "payload of " + c.name});
    }
    entries.push_back({"BG60.png", "good"});
    WriteZip(archive, entries);
    LogCapture log;

    EXPECT_EQ(Extract(), UnZipFloClass::SUCCESS);

    std::set<std::string> expected = {"BG60.png"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.written.empty()) {
            EXPECT_TRUE(log.Contains("skipped entry '" + c.name + "'"));
        } else {
            expected.insert(c.written);
            EXPECT_EQ(ReadFile(target / c.written), "payload of " + c.name);
        }
    }
    EXPECT_EQ(TargetFiles(), expected);
    EXPECT_EQ(StrayPaths(), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(target / "BG60.png"), "good");
}

TEST_F(UnZipFloClassTest, TheSceneComponentUnpacksTheDataFoldersArchiveAtStart) {
    engine->Device().persistentDataPath = sandbox;
    WriteZip(archive, {{"BG/BG70.jpg", "seventy"}});

    engine->CreateObject("Unzip")->AddComponent<SharpCodeZIP>();
    engine->Frame(0.02);

    EXPECT_EQ(ReadFile(sandbox / "BG" / "BG70.jpg"), "seventy");
}

} // namespace
} // namespace game::test
