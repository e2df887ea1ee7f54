// The backdrop catalogue: what of the data folder it lists, and the picture each layout shows.
#include "game/settings/DataBackdrop.h"

#include "tests/game/GameTestFixture.h"

#include <filesystem>
#include <fstream>

namespace game::test {
namespace {
namespace fs = std::filesystem;

// Checks which files of a folder the backdrop catalogue lists, and which resource path a backdrop
// has in each layout. The listing tests work on real files, folders and links in a temporary
// folder made afresh for each test, and compare full paths and log lines. The path test is a plain
// table and needs no folder.
const std::string PNG_HEAD = "\x89PNG\r\n\x1a\n";

class DataBackdropListTest : public testing::Test {
  protected:
    ~DataBackdropListTest() override { fs::remove_all(dir); }
    void File(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // The process id keeps test processes running side by side apart, and the first removal clears
    // what an earlier run with the same id left.
    fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("klondike-bg-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }();
};

TEST_F(DataBackdropListTest, OnlyRegularPictureFilesOfABoundedSizeAreListed) {
    File("BG60.png", PNG_HEAD + "rest");
    File("beach.JPG", "\xFF\xD8\xFF\xE0 jfif");
    // The space ends the hex escape; without it the "e" of "exif" would be read as another hex
    // digit.
    File("night.jpeg", "\xFF\xD8\xFF\xE1 exif");
    File("notes.txt", PNG_HEAD);                // a picture's bytes, not a picture's name
    File("BG60.png.meta", "guid: 1");           // left over from an archive
    File("fake.png", "<html>not found</html>"); // a download that went wrong
    File("empty.png", "");
    File("huge.png", PNG_HEAD);
    // One byte over the limit is skipped, while edge.png at exactly the limit is listed. Resizing
    // keeps the valid head, so size alone decides.
    fs::resize_file(dir / "huge.png", DataBackdrop::MAX_FILE_BYTES + 1);
    File("edge.png", PNG_HEAD);
    fs::resize_file(dir / "edge.png", DataBackdrop::MAX_FILE_BYTES);
    fs::create_directories(dir / "folder.png");
    // The target is itself listed, so this shows that a link is refused for being a link.
    fs::create_symlink(dir / "BG60.png", dir / "link.png");
    fs::create_symlink(dir / "missing.png", dir / "dangling.png");

    LogCapture log;
    std::vector<std::string> listed = DataBackdrop::ListImages(dir);
    std::vector<std::string> expected;
    // The order counts too: capitals sort before small letters, so BG60 comes before beach.
    for (const char* name : {"BG60.png", "beach.JPG", "edge.png", "night.jpeg"}) {
        expected.push_back((dir / name).string());
    }
    EXPECT_EQ(listed, expected);
    for (const char* skipped : {"notes.txt", "BG60.png.meta", "fake.png", "empty.png", "huge.png",
                                "folder.png", "link.png", "dangling.png"}) {
        EXPECT_TRUE(log.Contains("skipped " + (dir / skipped).string())) << skipped << " is logged";
    }
}

TEST_F(DataBackdropListTest, AMissingFolderListsNothing) {
    // The folder is never created, and the call has to return an empty list instead of throwing.
    EXPECT_TRUE(DataBackdrop::ListImages(dir / "none").empty());
}

TEST(DataBackdropPathTest, OnlyTheFourScenesHaveALandscapePicture) {
    // A backdrop without a landscape picture expects its portrait path in both columns.
    const struct {
        const char* name;
        const char* portrait;
        const char* landscape;
    } cases[] = {
        {"BG47", "Textures/UI/BG/BG47", "Textures/UI/Landscape/BG47"},
        {"BG46", "Textures/UI/BG/BG46", "Textures/UI/Landscape/BG46"},
        {"BG49", "Textures/UI/BG/BG49", "Textures/UI/Landscape/BG49"},
        {"BG12", "Textures/UI/BG/BG12", "Textures/UI/BG/BG12"},
        {"BG45", "Textures/UI/BG/BG45", "Textures/UI/BG/BG45"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataBackdrop::ImagePath(c.name, false), c.portrait);
        EXPECT_EQ(DataBackdrop::ImagePath(c.name, true), c.landscape);
    }
}

} // namespace
} // namespace game::test
