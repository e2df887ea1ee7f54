// The font chain: which face draws a text, that the CJK face is opened only for text that needs
// it, and that text without spaces still wraps.
#include "engine/sdl/FontChain.h"

#include "engine/sdl/SdlRenderer.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

namespace eng {
namespace {

// The tests read the real font files from the resource folder set at build time, since the
// expected family names come from those files.
const std::filesystem::path FONTS = std::filesystem::path(KLONDIKE_RES_DIR) / "Fonts";

class FontChainTest : public testing::Test {
  protected:
    // A failed assertion here keeps the test body from running. Chains and renderers are locals of
    // the bodies, so their faces are closed before TearDown shuts SDL_ttf down.
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    void TearDown() override { TTF_Quit(); }
    // A null face or a face without a name gives an empty string, so the comparison fails cleanly
    // instead of building a string from null.
    static std::string Family(TTF_Font* face) {
        const char* name = face ? TTF_FontFaceFamilyName(face) : nullptr;
        return name ? name : "";
    }
};

TEST_F(FontChainTest, EachTextIsDrawnByTheFirstFaceThatHasAllItsCharacters) {
    struct Case {
        const char* style;
        const char* text;
        const char* family;
    } cases[] = {
        {"regular", "Options", "DejaVu Sans"},
        {"regular", "Русский · Português · Äänet", "DejaVu Sans"},
        {"bold", "Asetukset", "DejaVu Sans"},
        {"regular", "日本語", "Noto Sans CJK JP"},
        {"regular", "한국어", "Noto Sans CJK JP"},
        {"bold", "v:1.0 設定", "Noto Sans CJK JP"}, // one CJK character takes the whole text
        {"title", "简体中文", "Noto Sans CJK JP"},  // an unknown style falls back to the regular chain
        {"regular", "\xEE\x80\x80", "DejaVu Sans"}, // nobody draws it: the first face
    };
    FontChain chain(FONTS);
    for (const Case& c : cases) {
        EXPECT_EQ(Family(chain.Pick(c.style, 24, c.text)), c.family) << c.text;
    }
    // Pick hands out a face even for a character no face has, so Covers is the way to tell a real
    // match from that last resort.
    EXPECT_FALSE(chain.Covers("regular", 24, "\xEE\x80\x80"));
    EXPECT_TRUE(chain.Covers("regular", 24, "繁體中文"));
}

TEST_F(FontChainTest, TheCjkFaceIsOpenedOnlyForATextThatNeedsIt) {
    FontChain chain(FONTS);
    for (const char* text : {"Options", "Français", "Русский", "Bahasa Melayu"}) {
        chain.Pick("regular", 30, text);
    }
    // Four texts in one style and size share a single open face, accents and Cyrillic included.
    EXPECT_EQ(chain.OpenFaces(), 1u);
    chain.Pick("regular", 30, "日本語");
    EXPECT_EQ(chain.OpenFaces(), 2u);
}

TEST_F(FontChainTest, MalformedUtf8ReadsAsReplacementCharacters) {
    EXPECT_EQ(FontChain::CodePoints("a\xC3\xA4\xE6\x97\xA5"), (std::vector<char32_t>{'a', 0xE4, 0x65E5}));
    // A three-byte character cut after two bytes gives one replacement for each stray byte, not
    // one for the sequence.
    EXPECT_EQ(FontChain::CodePoints("\xE6\x97"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
    // The literal is split because a hex escape takes every hex digit that follows, and b is one.
    EXPECT_EQ(FontChain::CodePoints("\xFF"
                                    "b"),
              (std::vector<char32_t>{0xFFFD, 'b'}));
}

TEST_F(FontChainTest, TextWithoutSpacesWrapsAtTheLabelsWidth) {
    auto renderer = SdlRenderer::OpenOffscreen(64, 64, FONTS);
    ASSERT_NE(renderer, nullptr);
    const std::string text = "もう動かせるカードがありません。新しいゲームを始めますか？";
    // The last value is the width to wrap at; 0 keeps the text on one line.
    TextureInfo line = renderer->RenderText({"regular", 24, text, 0});
    TextureInfo wrapped = renderer->RenderText({"regular", 24, text, 200});
    ASSERT_TRUE(line.Valid() && wrapped.Valid());
    EXPECT_GT(line.width, 400);
    EXPECT_LE(wrapped.width, 200);
    // More than 400 pixels of text cannot fit in two lines of at most 200, so at least three are
    // needed.
    EXPECT_GE(wrapped.height, 3 * line.height);
}

} // namespace
} // namespace eng
