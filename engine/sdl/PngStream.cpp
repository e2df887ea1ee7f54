// Decoding a PNG file straight into a texture, a band of rows at a time.
#include "engine/sdl/PngStream.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace eng {

namespace {

constexpr int BAND_ROWS = 32;

// libpng reports errors by a long jump; nothing here may need a destructor between the jump and
// its landing, so the state lives in plain members and the band buffer is made before the jump
// point is set.
struct Reader {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    SDL_Texture* texture = nullptr;

    ~Reader() {
        if (png) {
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        }
        if (file) {
            std::fclose(file);
        }
    }
};

// Errors end the read at the jump point in Stream; warnings (a bad ancillary chunk) are not the
// player's concern, and a file that fails is read again by the ordinary decoder, which says why.
void Fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void Quiet(png_structp, png_const_charp) {}

// Answers false for a file that cannot be streamed; the reader's texture is then destroyed.
bool Stream(SDL_Renderer* renderer, Reader& r, std::vector<unsigned char>& band, bool& opaque) {
    if (setjmp(png_jmpbuf(r.png))) {
        return false;
    }
    png_init_io(r.png, r.file);
    png_set_sig_bytes(r.png, 8);
    png_read_info(r.png, r.info);
    const png_uint_32 width = png_get_image_width(r.png, r.info);
    const png_uint_32 height = png_get_image_height(r.png, r.info);
    const int colorType = png_get_color_type(r.png, r.info);
    if (png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE || width == 0 || height == 0 ||
        width > 16384 || height > 16384) {
        return false;
    }
    const bool alpha =
        (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_gray_to_rgb(r.png);
    }
    if (!alpha) {
        png_set_filler(r.png, 0xff, PNG_FILLER_AFTER);
    }
    png_read_update_info(r.png, r.info);
    const std::size_t pitch = std::size_t(width) * 4;
    if (png_get_rowbytes(r.png, r.info) != pitch) {
        return false;
    }
    r.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, int(width),
                                  int(height));
    if (!r.texture) {
        return false;
    }
    band.resize(pitch * BAND_ROWS);
    for (png_uint_32 y = 0; y < height; y += BAND_ROWS) {
        const png_uint_32 rows = std::min<png_uint_32>(BAND_ROWS, height - y);
        for (png_uint_32 i = 0; i < rows; ++i) {
            png_read_row(r.png, band.data() + i * pitch, nullptr);
        }
        const SDL_Rect area{0, int(y), int(width), int(rows)};
        if (SDL_UpdateTexture(r.texture, &area, band.data(), int(pitch)) != 0) {
            return false;
        }
    }
    opaque = !alpha;
    return true;
}

} // namespace

SDL_Texture* StreamPngTexture(SDL_Renderer* renderer, const std::filesystem::path& file, bool& opaque) {
    Reader r;
    r.file = std::fopen(file.string().c_str(), "rb");
    if (!r.file) {
        return nullptr;
    }
    unsigned char signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, r.file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        return nullptr;
    }
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!r.png) {
        return nullptr;
    }
    r.info = png_create_info_struct(r.png);
    if (!r.info) {
        return nullptr;
    }
    std::vector<unsigned char> band;
    if (!Stream(renderer, r, band, opaque)) {
        if (r.texture) {
            SDL_DestroyTexture(r.texture);
        }
        return nullptr;
    }
    return r.texture;
}

} // namespace eng
