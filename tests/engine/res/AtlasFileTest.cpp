// Tests of the sprite-atlas file parser.
#include "engine/res/AtlasFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace eng {
namespace {

TEST(AtlasFile, ReadsAFullFile) {
    // One text mixes what the parser must put up with: a byte order mark, CRLF line ends, an empty
    // line, indented lines and comments, and a last line without a line end.
    const std::string text = "\xEF\xBB\xBF# card faces\r\n"
                             "atlas Cards\r\n"
                             "\r\n"
                             "image card faces.png\r\n"
                             "  scale 2.5\r\n"
                             "sprite Card-Back-BG-01 0 0 128 176\r\n"
                             "\t# nine-slice button\r\n"
                             "sprite Button 130 4 64 48 10 12 6 8";
    std::string error;
    auto atlas = ParseAtlasFile(text, &error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->name, "Cards");
    EXPECT_EQ(atlas->image, "card faces.png");
    EXPECT_FLOAT_EQ(atlas->scale, 2.5f);
    ASSERT_EQ(atlas->sprites.size(), 2u);
    EXPECT_EQ(atlas->sprites[0].name, "Card-Back-BG-01"); // file order is kept

    const AtlasSprite* back = atlas->Find("Card-Back-BG-01");
    ASSERT_NE(back, nullptr);
    // std::tie compares all four numbers at once, in the order the sprite line gives them: x, y,
    // width, height.
    EXPECT_EQ(std::tie(back->x, back->y, back->w, back->h), std::make_tuple(0, 0, 128, 176));
    // A sum of zero proves four zero borders because the parser refuses negative ones, which could
    // otherwise cancel out.
    EXPECT_EQ(back->borderLeft + back->borderRight + back->borderBottom + back->borderTop, 0);
    const AtlasSprite* button = atlas->Find("Button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(std::tie(button->x, button->y, button->w, button->h), std::make_tuple(130, 4, 64, 48));
    // The four optional numbers at the end of a sprite line are read as left, right, bottom, top.
    EXPECT_EQ(std::tie(button->borderLeft, button->borderRight, button->borderBottom, button->borderTop),
              std::make_tuple(10, 12, 6, 8));
    // Names match by exact case.
    EXPECT_EQ(atlas->Find("button"), nullptr);
    EXPECT_EQ(atlas->Find(""), nullptr);
}

// The card backs: one description, an image a sprite, so that a table holds only the back it shows.
TEST(AtlasFile, SpritesAfterAPageLineLieInThatPage) {
    std::string error;
    // A page line holds for the sprite lines after it until the next page line; sprites before the
    // first one belong to the image line's picture. The third name also shows that spaces around a
    // file name are cut while those inside it stay.
    auto atlas = ParseAtlasFile("atlas Backs\nimage Backs-01.png\nsprite Back-01 2 2 8 8\n"
                                "page Backs-02.png\nsprite Back-02 2 2 8 8\nsprite Back-02b 12 2 8 8\n"
                                "page  back three.png \nsprite Back-03 2 2 8 8 1 1 1 1\n",
                                &error);
    ASSERT_TRUE(atlas) << error;
    // The list holds only the extra images. Page 0 is the image itself, so page 1 is entry 0 here,
    // "Backs-02.png".
    EXPECT_EQ(atlas->pages, (std::vector<std::string>{"Backs-02.png", "back three.png"}));
    struct Row {
        const char* sprite;
        int page;
        const char* image;
    };
    for (const Row& r : {Row{"Back-01", 0, "Backs-01.png"}, Row{"Back-02", 1, "Backs-02.png"},
                         Row{"Back-02b", 1, "Backs-02.png"}, Row{"Back-03", 2, "back three.png"}}) {
        const AtlasSprite* s = atlas->Find(r.sprite);
        ASSERT_NE(s, nullptr) << r.sprite;
        EXPECT_EQ(s->page, r.page) << r.sprite;
        EXPECT_EQ(atlas->PageImage(s->page), r.image) << r.sprite;
    }
    EXPECT_EQ(atlas->PageImage(7), "Backs-01.png") << "a page it does not have falls back to the image";
}

TEST(AtlasFile, ScaleDefaultsToOne) {
    // The error pointer may be null, here on a parse that succeeds and further down on ones that
    // fail.
    auto atlas = ParseAtlasFile("atlas A\nimage a.png\n", nullptr);
    ASSERT_TRUE(atlas);
    EXPECT_FLOAT_EQ(atlas->scale, 1.0f);
    EXPECT_TRUE(atlas->sprites.empty());
}

TEST(AtlasFile, FindLocatesEveryNameOfALargeShuffledAtlas) {
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        // 7919 shares no factor with 1000, so the 300 names all differ, as they must because the
        // parser refuses repeats: 1 gives s919, 2 gives s838. The largest product, 299 * 7919 =
        // 2367781, fits an int.
        names.push_back("s" + std::to_string(i * 7919 % 1000));
    }
    // The fixed seed gives the same order on each run, so a failure can be repeated.
    std::shuffle(names.begin(), names.end(), std::mt19937(1));
    std::string text = "atlas Big\nimage big.png\n";
    for (size_t i = 0; i < names.size(); ++i) {
        // The sprite's place in the file goes into its x, so a lookup that lands on the wrong
        // entry shows up below as a wrong number.
        text += "sprite " + names[i] + " " + std::to_string(i) + " 0 1 1\n";
    }
    auto atlas = ParseAtlasFile(text, nullptr);
    ASSERT_TRUE(atlas);
    for (size_t i = 0; i < names.size(); ++i) {
        const AtlasSprite* s = atlas->Find(names[i]);
        ASSERT_NE(s, nullptr) << names[i];
        EXPECT_EQ(s->x, static_cast<int>(i));
    }
    // The remainder keeps the numbers below 1000, so this name cannot be in the atlas.
    EXPECT_EQ(atlas->Find("s1000"), nullptr);

    // An atlas put together in code, without the parser's index, still answers.
    AtlasFile byHand;
    byHand.sprites.push_back({"one", 0, 0, 1, 1});
    ASSERT_NE(byHand.Find("one"), nullptr);
    EXPECT_EQ(byHand.Find("two"), nullptr);
}

TEST(AtlasFile, RefusesBadFilesNamingTheLine) {
    const std::string head = "atlas A\nimage a.png\n"; // lines 1 and 2
    struct Case {
        std::string text;
        std::string error; // the start of the message
    };
    const Case cases[] = {
        {"", "line 1: no atlas line"},
        {"image a.png\nsprite s 0 0 1 1\n", "line 2: no atlas line"},
        {"atlas A\n# only a comment\n", "line 2: no image line"},
        {head + "atlas B\n", "line 3: second atlas line"},
        {head + "image b.png\n", "line 3: second image line"},
        {"atlas A B\nimage a.png\n", "line 1: atlas needs one name"},
        {"atlas A\nimage /etc/a.png\n", "line 2: image must be relative"},
        {"atlas A\nimage\n", "line 2: image needs a file name"},
        {"atlas A\npage b.png\nimage a.png\n", "line 2: page before the image line"},
        {head + "page\n", "line 3: page needs a file name"},
        {head + "page /etc/b.png\n", "line 3: page must be relative"},
        {head + "page b.png\nsprite s 0 0 1 1\npage c.png\nsprite s 0 0 1 1\n",
         "line 6: sprite s named twice"},
        {head + "scale 0\n", "line 3: scale must be"},
        {head + "scale -2\n", "line 3: scale must be"},
        {head + "scale nan\n", "line 3: scale must be"},
        {head + "scale inf\n", "line 3: scale must be"},
        {head + "scale 2x\n", "line 3: scale must be"},
        {head + "scale 1e39\n", "line 3: scale must be"},
        {head + "scale 2\nscale 2\n", "line 4: second scale line"},
        {head + "sprite s 0 0 0 5\n", "line 3: sprite s has no area"},
        {head + "sprite s 0 0 5 -1\n", "line 3: sprite s has no area"},
        {head + "sprite s -1 0 5 5\n", "line 3: sprite s has a negative position"},
        {head + "sprite s 0 0 12px 5\n", "line 3: '12px' is not a whole number"},
        {head + "sprite s 0 0 1.5 5\n", "line 3: '1.5' is not a whole number"},
        {head + "sprite s 0 0 99999999999 5\n", "line 3: '99999999999' is not a whole number"},
        {head + "sprite s 0 0 5\n", "line 3: sprite needs"},
        {head + "sprite s 0 0 5 5 1 1 1\n", "line 3: sprite needs"},
        {head + "sprite s 0 0 5 5 1 -1 1 1\n", "line 3: sprite s has a negative border"},
        {head + "sprite s 0 0 5 5 3 3 0 0\n", "line 3: sprite s has borders larger than itself"},
        {head + "sprite s 0 0 5 5 0 0 4 2\n", "line 3: sprite s has borders larger than itself"},
        {head + "sprite s 2147483000 0 1000 5\n", "line 3: sprite s lies too far out"},
        {head + "sprite s 0 0 1 1\n\nsprite s 1 1 1 1\n", "line 5: sprite s named twice"},
        {head + "sprites s 0 0 1 1\n", "line 3: unknown keyword 'sprites'"},
        {head + "# " + std::string(ATLAS_MAX_LINE, 'x') + "\n", "line 3: line too long"},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters because the last row is longer than ATLAS_MAX_LINE and would flood
        // the failure message. That row is a comment, so the length limit holds for comments as
        // well.
        SCOPED_TRACE(c.text.substr(0, 80));
        std::string error;
        EXPECT_FALSE(ParseAtlasFile(c.text, &error));
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test. The rows can thus leave the end of a message open.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // The same failure again without a place for the message: the parser must refuse the text
        // and not write through the null pointer.
        EXPECT_FALSE(ParseAtlasFile(c.text, nullptr));
    }
}

} // namespace
} // namespace eng
