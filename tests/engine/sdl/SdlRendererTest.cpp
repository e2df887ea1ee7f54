// Images are decoded when first drawn and given back when unseen, without the picture changing.
#include "engine/sdl/SdlRenderer.h"

#include "engine/res/Resources.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

namespace eng {
namespace {
namespace fs = std::filesystem;

class SdlRendererTest : public testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("sdl-renderer-test-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        out = SdlRenderer::OpenOffscreen(8, 8, KLONDIKE_RES_DIR "/Fonts");
        ASSERT_TRUE(out);
    }
    void TearDown() override {
        out.reset();
        fs::remove_all(folder);
    }
    // A one-colour opaque picture.
    fs::path Picture(const char* name, int w, int h, Uint8 r) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, 0, 0, 255));
        fs::path file = folder / name;
        IMG_SavePNG(s, file.c_str());
        SDL_FreeSurface(s);
        return file;
    }
    // One frame with the texture over the whole output (or nothing), and the red of its centre.
    int DrawRed(TextureId texture) {
        out->BeginFrame(Color::Rgb(0x000000));
        if (texture) {
            Vertex v[4] = {{0, 8, 0, 1, {}}, {0, 0, 0, 0, {}}, {8, 0, 1, 0, {}}, {8, 8, 1, 1, {}}};
            int indices[6] = {0, 1, 2, 0, 2, 3};
            out->DrawTriangles(texture, v, 4, indices, 6);
        }
        out->EndFrame();
        Uint32 px[64];
        SDL_RenderReadPixels(out->Raw(), nullptr, SDL_PIXELFORMAT_ARGB8888, px, 8 * 4);
        return static_cast<int>((px[4 * 8 + 4] >> 16) & 0xFF);
    }
    fs::path folder;
    std::unique_ptr<SdlRenderer> out;
};

TEST_F(SdlRendererTest, AnImageIsDecodedWhenFirstDrawnAndGivenBackWhenUnseen) {
    out->evictAfterMs = 0; // given back after one frame without it
    TextureInfo t = out->LoadTextureWhenShown(Picture("red.png", 30, 20, 200));
    EXPECT_TRUE(t.Valid());
    EXPECT_EQ(t.width, 30);
    EXPECT_EQ(t.height, 20);
    EXPECT_EQ(out->ResidentCount(), 0u);
    EXPECT_EQ(DrawRed(t.id), 200);
    EXPECT_EQ(out->ResidentCount(), 1u);
    EXPECT_EQ(DrawRed(0), 0);
    EXPECT_EQ(out->ResidentCount(), 0u);
    EXPECT_EQ(DrawRed(t.id), 200) << "decoded again under the same handle";
}

TEST_F(SdlRendererTest, AnImageInTheKeptPictureStaysWhileThePictureIsShown) {
    out->evictAfterMs = 0;
    TextureInfo t = out->LoadTextureWhenShown(Picture("red.png", 4, 4, 120));
    Vertex v[4] = {{0, 8, 0, 1, {}}, {0, 0, 0, 0, {}}, {8, 0, 1, 0, {}}, {8, 8, 1, 1, {}}};
    int indices[6] = {0, 1, 2, 0, 2, 3};
    out->BeginFrame(Color::Rgb(0x000000));
    ASSERT_TRUE(out->BeginBase());
    out->DrawTriangles(t.id, v, 4, indices, 6);
    out->EndBase();
    out->EndFrame();
    for (int frame = 0; frame < 3; ++frame) {
        out->BeginFrame(Color::Rgb(0x000000));
        out->DrawBase();
        out->EndFrame();
        EXPECT_EQ(out->ResidentCount(), 1u) << "frame " << frame;
    }
    EXPECT_EQ(DrawRed(0), 0);
    EXPECT_EQ(out->ResidentCount(), 0u) << "the kept picture no longer shown";
}

TEST_F(SdlRendererTest, AnImageStaysWhileItIsDrawnAndThroughAResize) {
    TextureInfo t = out->LoadTextureWhenShown(Picture("red.png", 4, 4, 90));
    EXPECT_EQ(DrawRed(t.id), 90);
    EXPECT_EQ(DrawRed(0), 0);
    EXPECT_EQ(out->ResidentCount(), 1u) << "not yet unseen for long";
    ASSERT_TRUE(out->ResizeOutput(8, 8));
    EXPECT_EQ(out->ResidentCount(), 0u);
    EXPECT_EQ(DrawRed(t.id), 90);
}

TEST_F(SdlRendererTest, ABrokenImageDrawsNothingAndAnUnreadableOneHasNoHandle) {
    // The header of a good picture, then garbage: it has a size but never decodes.
    fs::path good = Picture("good.png", 16, 16, 255);
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(folder / "cut.png", std::ios::binary) << bytes.substr(0, 40) << std::string(64, 'x');
    std::ofstream(folder / "text.png") << "not a picture";

    TextureInfo cut = out->LoadTextureWhenShown(folder / "cut.png");
    EXPECT_EQ(cut.width, 16);
    EXPECT_EQ(DrawRed(cut.id), 0);
    EXPECT_EQ(DrawRed(cut.id), 0);
    EXPECT_EQ(out->ResidentCount(), 0u);
    EXPECT_FALSE(out->LoadTextureWhenShown(folder / "text.png").Valid());
    // A picture from outside the game's own files is decoded at once, so a bad one is known at once.
    Resources res(folder);
    res.SetRenderer(out.get());
    EXPECT_FALSE(res.LoadTextureFile(folder / "cut.png").Valid());
    EXPECT_TRUE(res.LoadTextureFile(good).Valid());
}

// A frame drawn in slices at a scale that puts their seams between pixels: on the software
// rasteriser every slice used to lose its fraction apart, leaving a dark line through dialogs.
TEST_F(SdlRendererTest, SlicesThatMeetBetweenPixelsLeaveNoGap) {
    out->BeginFrame(Color::Rgb(0x000000));
    const Color white = Color::Rgb(0xffffff);
    const float seams[][2] = {{0.6f, 3.4f}, {3.4f, 7.6f}};
    for (const auto& s : seams) {
        Vertex v[4] = {
            {s[0], 8, 0, 1, white}, {s[0], 0, 0, 0, white}, {s[1], 0, 1, 0, white}, {s[1], 8, 1, 1, white}};
        int indices[6] = {0, 1, 2, 0, 2, 3};
        out->DrawTriangles(0, v, 4, indices, 6);
    }
    out->EndFrame();
    Uint32 px[64];
    SDL_RenderReadPixels(out->Raw(), nullptr, SDL_PIXELFORMAT_ARGB8888, px, 8 * 4);
    for (int x = 1; x < 8; ++x) {
        EXPECT_EQ(px[4 * 8 + x] & 0xFFFFFF, 0xFFFFFFu) << "column " << x;
    }
}

} // namespace
} // namespace eng
