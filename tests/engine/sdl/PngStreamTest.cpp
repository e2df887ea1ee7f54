// A picture streamed into a texture band by band has exactly the pixels the ordinary decoder gives.
#include "engine/sdl/PngStream.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace eng {
namespace {
namespace fs = std::filesystem;

struct PngCase {
    const char* name;
    int colorType;
    int bitDepth;
    bool transparentEntry; // a tRNS chunk (palette images)
    // What StreamPngTexture must report through its last argument: true for layouts without an
    // alpha channel or transparent palette entries.
    bool expectOpaque;
};

// Writes a w x h picture of pseudo-random samples in the given PNG layout.
void WritePng(const fs::path& file, int w, int h, const PngCase& c, int interlace) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), c.bitDepth, c.colorType, interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[16];
        for (int i = 0; i < 16; ++i) {
            // The factors keep each colour within a byte up to entry 15: 240, 120 and 75.
            palette[i] = {png_byte(i * 16), png_byte(255 - i * 9), png_byte(i * 5)};
        }
        png_set_PLTE(png, info, palette, 16);
        if (c.transparentEntry) {
            // Covers the first four entries only; PNG takes the remaining twelve as fully opaque.
            png_byte alpha[4] = {0, 80, 160, 255};
            png_set_tRNS(png, info, alpha, 4, nullptr);
        }
    }
    png_write_info(png, info);
    const int channels = c.colorType == PNG_COLOR_TYPE_RGB          ? 3
                         : c.colorType == PNG_COLOR_TYPE_RGBA       ? 4
                         : c.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                    : 1;
    const std::size_t rowBytes = std::size_t(w) * channels * c.bitDepth / 8;
    std::vector<png_byte> row(rowBytes);
    std::uint32_t seed = 12345;
    // libpng answers 1 for a plain picture and 7 for Adam7, and wants all rows handed over again
    // in each pass.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        // Starting the sequence afresh gives each pass the same picture. Without it the passes of
        // an interlaced file would be taken from different ones.
        seed = 12345;
        for (int y = 0; y < h; ++y) {
            for (png_byte& b : row) {
                // The unsigned arithmetic wraps on purpose. The top byte is used because the low
                // bits of such a generator repeat after a short while.
                seed = seed * 1664525u + 1013904223u;
                b = png_byte(seed >> 24);
                if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
                    b &= 0x0f; // two 4-bit or one 8-bit index below 16
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    // libpng writes through the open file, so its structures go first and the file is closed last.
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// The texture's pixels, as ARGB, copied onto a cleared software target without blending.
std::vector<Uint32> TexturePixels(SDL_Renderer* r, SDL_Texture* t, int w, int h) {
    // Without blending the alpha values are copied as they are, so a difference in transparency
    // shows up in the comparison too.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 1, 2, 3, 4);
    // Both textures of a pair are drawn on the same target, so it is cleared first; otherwise
    // pixels left from the first could hide a failed copy of the second.
    SDL_RenderClear(r);
    SDL_Rect to{0, 0, w, h};
    SDL_RenderCopy(r, t, nullptr, &to);
    std::vector<Uint32> px(std::size_t(w) * h);
    // The last argument is the length of a row in bytes, four for each ARGB pixel.
    SDL_RenderReadPixels(r, &to, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
    return px;
}

class PngStreamTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process number keeps test runs at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("png-stream-test-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        target = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(target, nullptr);
        // Draws straight into the surface in memory, so no window is needed. The renderer uses the
        // surface until it is destroyed, which sets the order in TearDown.
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
        fs::remove_all(folder);
    }
    // Taller than a band, and not a multiple of one, so the last band is short.
    static constexpr int W = 7, H = 75;
    fs::path folder;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(PngStreamTest, EveryLayoutStreamsToTheSamePixelsAsTheOrdinaryDecoder) {
    // The layouts cover each way samples must be turned into 8-bit colour: grey spread over three
    // channels, palette entries looked up, and 16-bit samples reduced, where both decoders must
    // arrive at the same value.
    const PngCase cases[] = {
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, false},
        {"gray8", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"grayAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"palette4", PNG_COLOR_TYPE_PALETTE, 4, false, true},
        {"palette8Transparent", PNG_COLOR_TYPE_PALETTE, 8, true, false},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, true},
        {"rgba16", PNG_COLOR_TYPE_RGBA, 16, false, false},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / (std::string(c.name) + ".png");
        WritePng(file, W, H, c, PNG_INTERLACE_NONE);
        // Starts as the wrong answer, so the check below passes only if the call really sets it.
        bool opaque = !c.expectOpaque;
        SDL_Texture* streamed = StreamPngTexture(renderer, file, opaque);
        ASSERT_NE(streamed, nullptr);
        EXPECT_EQ(opaque, c.expectOpaque);
        SDL_Surface* decoded = IMG_Load(file.c_str());
        ASSERT_NE(decoded, nullptr);
        SDL_Texture* ordinary = SDL_CreateTextureFromSurface(renderer, decoded);
        // The texture has its own copy of the pixels, so the surface can go before the texture is
        // used.
        SDL_FreeSurface(decoded);
        ASSERT_NE(ordinary, nullptr);
        EXPECT_EQ(TexturePixels(renderer, streamed, W, H), TexturePixels(renderer, ordinary, W, H));
        SDL_DestroyTexture(streamed);
        SDL_DestroyTexture(ordinary);
    }
}

TEST_F(PngStreamTest, WhatItCannotStreamIsLeftToTheOrdinaryDecoder) {
    const PngCase rgb{"rgb8", PNG_COLOR_TYPE_RGB, 8, false, true};
    const fs::path interlaced = folder / "interlaced.png";
    // An interlaced file is a valid picture, but its rows are complete only after the last pass,
    // which does not suit filling a texture band by band.
    WritePng(interlaced, W, H, rgb, PNG_INTERLACE_ADAM7);
    const fs::path whole = folder / "whole.png";
    WritePng(whole, W, H, rgb, PNG_INTERLACE_NONE);
    const fs::path cut = folder / "cut.png";
    fs::copy_file(whole, cut);
    // Half the file still has a sound header, so the failure comes only while rows are being read.
    // The result must then be null and not a partly filled texture.
    fs::resize_file(cut, fs::file_size(whole) / 2);
    const fs::path notPng = folder / "text.png";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // loop reads it.
    std::ofstream(notPng) << "not a picture at all";
    for (const fs::path& file : {interlaced, cut, notPng, folder / "missing.png"}) {
        SCOPED_TRACE(file.filename().string());
        bool opaque = false;
        // Null is the whole answer for a file it cannot stream, whether valid but unsuited,
        // damaged, of another kind or missing.
        EXPECT_EQ(StreamPngTexture(renderer, file, opaque), nullptr);
    }
}

} // namespace
} // namespace eng
