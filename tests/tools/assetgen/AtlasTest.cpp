// Atlas packing: the description format the engine parses, and placement without overlap.
#include <gtest/gtest.h>

#include <sstream>

#include "Atlas.h"

using namespace assetgen;

// The tests pack blank canvases of chosen sizes and check the resulting text, the positions and
// the refusal of an oversized atlas. Only the sizes matter, so the sprites have no pixels drawn.
TEST(AtlasTest, DescriptionListsSpritesInGivenOrderWithBordersOnlyWhenSliced) {
    std::vector<Sprite> sprites;
    sprites.push_back({"Small", Canvas(4, 4)});
    sprites.push_back(MakeSliced("Frame", Canvas(10, 12), 3, 4, 5, 6));
    Atlas a = PackAtlas("Test", sprites, 64);
    std::istringstream in(a.description);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "atlas Test");
    EXPECT_EQ(lines[1], "image Test.png");
    EXPECT_EQ(lines[2], "scale 2");
    // The taller sprite is placed first, but the description keeps the caller's order.
    EXPECT_EQ(lines[3], "sprite Small 14 2 4 4");
    // Frame starts at 2 and is 10 wide, so with a gap of 2 Small begins at 2 + 10 + 2 = 14. The
    // last four numbers are the borders given to MakeSliced.
    EXPECT_EQ(lines[4], "sprite Frame 2 2 10 12 3 4 5 6");
}

TEST(AtlasTest, RowsWrapAndSpritesKeepTheirPadding) {
    std::vector<Sprite> sprites;
    for (int i = 0; i < 7; ++i) {
        // Widths run from 10 to 16 and add up to 91, so a width of 40 needs at least three rows.
        sprites.push_back({"S" + std::to_string(i), Canvas(10 + i, 8 + (i % 3))});
    }
    Atlas a = PackAtlas("Rows", sprites, 40);
    EXPECT_LE(a.image.Width(), 40);
    for (size_t i = 0; i < a.placed.size(); ++i) {
        const PackedSprite& p = a.placed[i];
        EXPECT_GE(p.x, 1);
        EXPECT_GE(p.y, 1);
        EXPECT_LE(p.x + p.w + 1, a.image.Width());
        EXPECT_LE(p.y + p.h + 1, a.image.Height());
        for (size_t j = 0; j < i; ++j) {
            const PackedSprite& q = a.placed[j];
            // One free pixel between the two on either axis is enough.
            bool apart =
                p.x + p.w + 1 <= q.x || q.x + q.w + 1 <= p.x || p.y + p.h + 1 <= q.y || q.y + q.h + 1 <= p.y;
            EXPECT_TRUE(apart) << p.name << " touches " << q.name;
        }
    }
}

TEST(AtlasTest, RefusesAnAtlasBeyondTheSizeLimit) {
    std::vector<Sprite> sprites;
    for (int i = 0; i < 3; ++i) {
        // At width 2 no two of these fit side by side with padding, so stacked they would need
        // more than 4500 pixels of height.
        sprites.push_back({"Tall" + std::to_string(i), Canvas(1, 1500)});
    }
    EXPECT_THROW(PackAtlas("Huge", sprites, 2), std::runtime_error);
}
