// The generated resource set as the game will load it: names, atlas geometry, sounds, legibility
// of the card index, and byte-for-byte reproducibility.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Png.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Checks a generated resource folder by reading its files back from disk. Atlas text files are
// parsed into sprite rectangles, the images they name are decoded, and the tests compare names,
// sizes, spacing and pixels; sounds are read as raw samples and measured. The last test runs the
// generator again into a temporary folder and compares the two trees in both directions. Each test
// loads what it needs itself, so the tests share only this root path and the helpers, and can run
// in any order.
const std::string RES = KLONDIKE_RES_DIR;
// The order matters: the corner index test takes suits 0 and 1 as the red ones and 2 and 3 as the
// dark ones.
const char* SUITS[] = {"Diamonds", "Hearts", "Spades", "Clubs"};

// Position and size are in image pixels, with y counted down from the top row. The borders are
// either absent or four numbers, the first two measured across the width and the last two down the
// height.
struct SpriteRect {
    std::string image; // the file it lies in: the atlas's image or a later page's
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<int> borders;
};

// The map answers lookups by name, while the order list keeps the sprites as the file has them. A
// name given twice stands twice in the list but once in the map, so the spacing test then compares
// a rectangle with itself and fails.
struct AtlasFile {
    std::string name, image;
    int scale = 0;
    std::map<std::string, SpriteRect> sprites;
    std::vector<std::string> order;
};

// The first word of a line decides its meaning, and lines with an unknown first word are skipped.
// A file that cannot be opened gives an empty atlas with scale 0, which the callers notice through
// missing names or a failed comparison.
AtlasFile ReadAtlas(const std::string& name) {
    AtlasFile a;
    std::ifstream in(RES + "/Atlas/" + name + ".atlas");
    std::string line, page;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "atlas") {
            words >> a.name;
        } else if (key == "image") {
            words >> a.image;
            // The atlas's own image is also the current page until a page line replaces it, and
            // every sprite line takes the page in force when it is read.
            page = a.image;
        } else if (key == "page") {
            words >> page;
        } else if (key == "scale") {
            words >> a.scale;
        } else if (key == "sprite") {
            std::string sprite;
            SpriteRect r;
            r.image = page;
            words >> sprite >> r.x >> r.y >> r.w >> r.h;
            // Whatever integers follow the rectangle become borders, so "sprite A 1 1 40 60 5 5 8
            // 8" gives {5, 5, 8, 8} and a line ending at 60 gives none.
            for (int b; words >> b;) {
                r.borders.push_back(b);
            }
            a.sprites[sprite] = r;
            a.order.push_back(sprite);
        }
    }
    return a;
}

RgbaImage ReadImage(const std::string& relative) {
    return DecodePng(ReadFileBytes(RES + "/" + relative));
}

// Suit 0, rank 1 and style 2 give "Card-Diamonds-1-s2"; the rank has no leading zero, unlike the
// names from Numbered.
std::string FaceName(int suit, int rank, int style) {
    return std::string("Card-") + SUITS[suit] + "-" + std::to_string(rank) + "-s" + std::to_string(style);
}

// Pads to two digits, so 7 after "BG" gives "BG07".
std::string Numbered(const char* prefix, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%02d", prefix, n);
    return buf;
}

std::vector<std::string> AtlasNames() {
    return {"CardFront-s1", "CardFront-s2", "CardFront-s3", "CardFront-s4", "CardFront-s5", "CardBack", "UI"};
}

struct Wav {
    int rate = 0, channels = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

// Reads the header fields at fixed offsets and takes everything from byte 44 on as little-endian
// 16-bit samples. A short file or one without the RIFF mark gives no samples, which is how the
// caller sees the failure.
Wav ReadWav(const std::string& path) {
    std::vector<std::uint8_t> b = ReadFileBytes(path);
    Wav w;
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF") {
        return w;
    }
    auto u16 = [&](size_t i) { return int(b[i] | (b[i + 1] << 8)); };
    w.channels = u16(22);
    // The rate is 32 bits wide and is put together from two halves; 44100 fits in the low one,
    // leaving the high one 0.
    w.rate = u16(24) | (u16(26) << 16);
    w.bits = u16(34);
    // The bound drops an odd last byte instead of reading past the end. The cast restores the
    // sign, so 0xFFFF becomes -1.
    for (size_t i = 44; i + 1 < b.size(); i += 2) {
        w.samples.push_back(std::int16_t(u16(i)));
    }
    return w;
}

} // namespace

TEST(GeneratedSetTest, EveryNameTheGameAsksForExists) {
    for (int style = 1; style <= 5; ++style) {
        AtlasFile a = ReadAtlas("CardFront-s" + std::to_string(style));
        for (int suit = 0; suit < 4; ++suit) {
            for (int rank = 1; rank <= 13; ++rank) {
                EXPECT_TRUE(a.sprites.count(FaceName(suit, rank, style))) << FaceName(suit, rank, style);
            }
        }
        for (const char* extra : {"Card-FrontShadow-s", "Card-BackShadow-s", "Card-Blank-s"}) {
            EXPECT_TRUE(a.sprites.count(extra + std::to_string(style))) << extra << style;
        }
    }
    // The card-back catalogue ends at the first missing number, so the numbers must run unbroken.
    AtlasFile backs = ReadAtlas("CardBack");
    // Counts up from 01 and stops at the first gap. If 07 were missing, the count would stay at 6
    // and both checks below would fail.
    int last = 0;
    while (backs.sprites.count(Numbered("Card-Back-BG-", last + 1))) {
        ++last;
    }
    EXPECT_GE(last, 30);
    EXPECT_EQ(size_t(last), backs.sprites.size()) << "a card back outside the unbroken run";
    // Equal counts of distinct images and of sprites mean that no two backs share an image.
    std::set<std::string> backImages;
    for (const auto& [sprite, r] : backs.sprites) {
        backImages.insert(r.image);
    }
    EXPECT_EQ(backImages.size(), backs.sprites.size()) << "a table showing one back would hold others";

    AtlasFile ui = ReadAtlas("UI");
    for (int n = 1; n <= 5; ++n) {
        EXPECT_TRUE(ui.sprites.count(Numbered("Card-Style-", n))) << n;
    }
    for (const char* name :
         {"HintFrame",     "Crown",      "Crown_Platinum", "Medal_Bronze",      "Medal_Silver",
          "Medal_Gold",    "Cal_Cell",   "Cal_Cell_Today", "Cal_Cell_Selected", "Cal_Cell_Won",
          "Particle",      "CardShadow", "Slot_Empty",     "Slot_Foundation",   "Flag_English",
          "Flag_Filipino", "Flag_Malay", "Flag_Finnish",   "Icon_Undo",         "Icon_Hint",
          "Toggle_On",     "Toggle_Off"}) {
        EXPECT_TRUE(ui.sprites.count(name)) << name;
    }
}

TEST(GeneratedSetTest, BackdropsHaveTheirLayoutSizes) {
    // Numbers 1 to 20 are checked only upright, while 46 to 49 must exist in both orientations.
    std::vector<int> portrait;
    for (int n = 1; n <= 20; ++n) {
        portrait.push_back(n);
    }
    for (int n = 46; n <= 49; ++n) {
        portrait.push_back(n);
        RgbaImage land = ReadImage("Textures/UI/Landscape/" + Numbered("BG", n) + ".png");
        EXPECT_EQ(land.width, 1280) << n;
        EXPECT_EQ(land.height, 720) << n;
    }
    for (int n : portrait) {
        RgbaImage img = ReadImage("Textures/UI/BG/" + Numbered("BG", n) + ".png");
        EXPECT_EQ(img.width, 720) << n;
        EXPECT_EQ(img.height, 1280) << n;
    }
}

TEST(GeneratedSetTest, AtlasSpritesLieInsideTheImageWithoutTouching) {
    for (const std::string& name : AtlasNames()) {
        AtlasFile a = ReadAtlas(name);
        EXPECT_EQ(a.name, name);
        // The card backs are an image each, so that a table holds only the one it shows.
        EXPECT_EQ(a.image, name == "CardBack" ? name + "-01.png" : name + ".png");
        EXPECT_EQ(a.scale, 2);
        std::map<std::string, RgbaImage> images;
        std::vector<SpriteRect> seen;
        // Going by the file's order lets each sprite be compared with just the earlier ones, which
        // still covers every pair once.
        for (const std::string& s : a.order) {
            const SpriteRect& r = a.sprites[s];
            if (!images.count(r.image)) {
                images[r.image] = ReadImage("Atlas/" + r.image);
            }
            const RgbaImage& img = images[r.image];
            // A failed decode shows as width 0, and the bounds below would mean nothing for such
            // an image.
            ASSERT_GT(img.width, 0) << name << " " << r.image;
            EXPECT_LE(img.width, 4096);
            EXPECT_LE(img.height, 4096);
            // Keeps at least one free pixel along all four edges: in an image 100 wide, a sprite
            // at x 1 may be 98 wide but not 99.
            EXPECT_TRUE(r.x >= 1 && r.y >= 1 && r.x + r.w < img.width && r.y + r.h < img.height)
                << name << " " << s;
            ASSERT_TRUE(r.borders.empty() || r.borders.size() == 4) << s;
            if (!r.borders.empty()) {
                // Opposite borders may meet but not cross, or no room would be left between them.
                EXPECT_LE(r.borders[0] + r.borders[1], r.w) << s;
                EXPECT_LE(r.borders[2] + r.borders[3], r.h) << s;
            }
            for (const SpriteRect& q : seen) {
                // The strict comparison demands a gap of one pixel. A sprite at x 1 with width 10
                // covers columns 1 to 10, so a neighbour at 11 touches it and one at 12 is apart.
                // Sprites in different images cannot touch.
                bool apart = q.image != r.image || r.x + r.w < q.x || q.x + q.w < r.x || r.y + r.h < q.y ||
                             q.y + q.h < r.y;
                EXPECT_TRUE(apart) << name << ": " << s << " overlaps or touches another sprite";
            }
            seen.push_back(r);
        }
    }
}

TEST(GeneratedSetTest, SoundsAreShortCleanAndBelowFullScale) {
    const char* names[] = {"card_error-wav",
                           "cardbacksite-wav",
                           "draw_card1-wav",
                           "draw_card3-wav",
                           "place_card-wav",
                           "new_deal-wav",
                           "undo",
                           "victory-wav",
                           "new_record",
                           "main_menu_slide_in-wav",
                           "main_menu_slide_out-wav"};
    for (const std::string name : names) {
        Wav w = ReadWav(RES + "/Music/Sound/" + name + ".wav");
        // Stops here on an empty sound, because the first and last samples are read below.
        ASSERT_FALSE(w.samples.empty()) << name;
        EXPECT_EQ(w.rate, 44100) << name;
        EXPECT_EQ(w.channels, 1) << name;
        EXPECT_EQ(w.bits, 16) << name;
        int peak = 0;
        for (std::int16_t s : w.samples) {
            // Widened to int first, so that -32768 has a positive counterpart.
            peak = std::max(peak, std::abs(int(s)));
        }
        EXPECT_LT(peak, 32000) << name << " clips";
        EXPECT_GT(peak, 16000) << name << " is too quiet";
        EXPECT_LT(std::abs(w.samples.front()), 200) << name << " clicks at the start";
        EXPECT_LT(std::abs(w.samples.back()), 200) << name << " clicks at the end";
        // One channel is expected above, so samples divided by rate is the length: 44100 samples
        // last one second.
        double seconds = double(w.samples.size()) / w.rate;
        if (name != "victory-wav") {
            EXPECT_LT(seconds, 1.5) << name;
        }
    }
}

// The top 15 units of a card stay visible in a closed-up column, so they alone must tell the
// rank and colour apart.
TEST(GeneratedSetTest, CornerIndexTellsRanksAndColoursApart) {
    for (int style = 1; style <= 5; ++style) {
        std::string name = "CardFront-s" + std::to_string(style);
        AtlasFile a = ReadAtlas(name);
        RgbaImage img = ReadImage("Atlas/" + a.image);
        ASSERT_GT(img.width, 0);
        // Sorts each pixel of the visible strip into a class; at scale 2 the strip is 30 rows
        // high, over the full sprite width.
        auto strip = [&](int suit, int rank) {
            const SpriteRect& r = a.sprites[FaceName(suit, rank, style)];
            std::vector<int> ink; // 0 paper, 1 red, 2 dark, 3 other colour
            for (int y = 0; y < 15 * a.scale; ++y) {
                for (int x = 0; x < r.w; ++x) {
                    const std::uint8_t* p = &img.pixels[(size_t(r.y + y) * img.width + r.x + x) * 4];
                    int lum = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
                    // Mostly transparent pixels count as paper, whatever colour they carry.
                    bool paper = p[3] < 128 || lum > 200;
                    bool red = p[0] > 150 && p[1] < 90 && p[2] < 110;
                    // Red has to be tested before dark: pure red has a brightness of 255 * 3 / 10
                    // = 76, which is below 80 and would otherwise count as dark.
                    ink.push_back(paper ? 0 : red ? 1 : lum < 80 ? 2 : 3);
                }
            }
            return ink;
        };
        for (int suit = 0; suit < 4; ++suit) {
            std::vector<std::vector<int>> strips;
            for (int rank = 1; rank <= 13; ++rank) {
                strips.push_back(strip(suit, rank));
                int red = 0, dark = 0;
                for (int v : strips.back()) {
                    red += v == 1;
                    dark += v == 2;
                }
                // In style 3 the diamonds and clubs are excused from the red and dark check, but
                // their ranks must still differ from each other.
                bool fourColour = style == 3 && (suit == 0 || suit == 3);
                if (!fourColour) {
                    // The suit's own colour needs more than 150 pixels and the opposite one must
                    // stay under a tenth of it: with 300 red pixels, a heart may have at most 29
                    // dark ones.
                    int want = suit < 2 ? red : dark, other = suit < 2 ? dark : red;
                    EXPECT_GT(want, 150) << FaceName(suit, rank, style) << " index has too little ink";
                    EXPECT_LT(other, want / 10)
                        << FaceName(suit, rank, style) << " index in the wrong colour";
                }
            }
            for (int i = 0; i < 13; ++i) {
                for (int j = i + 1; j < 13; ++j) {
                    int differ = 0;
                    for (size_t k = 0; k < strips[i].size(); ++k) {
                        // Only paper against ink is compared, so two ranks must differ in shape
                        // and not just in shade. The faces of a suit are taken to have one width,
                        // so that k is the same spot in both strips.
                        differ += (strips[i][k] == 0) != (strips[j][k] == 0);
                    }
                    EXPECT_GT(differ, 60) << name << ": " << SUITS[suit] << " ranks " << i + 1 << " and "
                                          << j + 1 << " look alike in the visible strip";
                }
            }
        }
    }
}

TEST(GeneratedSetTest, RegeneratingGivesTheSameBytes) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path fresh = fs::temp_directory_path() / ("assetgen-again-" + std::to_string(::getpid()));
    // Files left from an earlier run would otherwise be counted as freshly generated.
    fs::remove_all(fresh);
    // A different worker count on purpose: the output must not depend on scheduling.
    std::string command =
        std::string("\"") + ASSETGEN_EXE + "\" --threads 3 --out \"" + fresh.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::set<std::string> generated;
    for (const auto& e : fs::recursive_directory_iterator(fresh)) {
        if (e.is_regular_file()) {
            // Paths are kept relative to their root, such as "Atlas/UI.png", so that names from
            // the two trees can be matched.
            std::string rel = fs::relative(e.path(), fresh).string();
            generated.insert(rel);
            EXPECT_TRUE(ReadFileBytes(e.path().string()) == ReadFileBytes(RES + "/" + rel))
                << rel << " differs";
        }
    }
    // The loop above finds files that are new or changed; this one finds files in the set that the
    // generator no longer writes.
    for (const char* folder : {"Atlas", "Textures", "Music"}) {
        for (const auto& e : fs::recursive_directory_iterator(RES + "/" + folder)) {
            if (e.is_regular_file()) {
                EXPECT_TRUE(generated.count(fs::relative(e.path(), RES).string())) << e.path() << " is stale";
            }
        }
    }
    // Guards against a run that succeeds but writes next to nothing.
    EXPECT_GT(generated.size(), 40u);
    fs::remove_all(fresh);
}
