// PNG through libpng, fixed compression level and filters; plus small file helpers.
#include "Png.h"

#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace assetgen {

namespace {

// Converts canvases to PNG bytes and back through libpng, and moves byte vectors to and from disk.
// libpng does its input and output through two callbacks, which append to a vector or advance a
// cursor over one. Its errors jump back to the setjmp point in the encoder or decoder, which frees
// the libpng structures and returns an empty result.
struct ReadCursor {
    const std::vector<std::uint8_t>* bytes;
    size_t pos;
};

void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void ReadFromVector(png_structp png, png_bytep data, png_size_t length) {
    auto* cur = static_cast<ReadCursor*>(png_get_io_ptr(png));
    if (cur->pos + length > cur->bytes->size()) {
        // png_error does not return; it jumps to the setjmp point in DecodePng, so the copy below
        // never reads past the end.
        png_error(png, "truncated");
    }
    std::memcpy(data, cur->bytes->data() + cur->pos, length);
    cur->pos += length;
}

} // namespace

std::vector<std::uint8_t> EncodePng(const Canvas& canvas) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> rgba = canvas.ToRgba8();
    bool opaque = canvas.Opaque();
    int channels = opaque ? 3 : 4;
    std::vector<std::uint8_t> rows(size_t(canvas.Width()) * canvas.Height() * channels);
    for (size_t i = 0; i < size_t(canvas.Width()) * canvas.Height(); ++i) {
        // Copies only the first three bytes of each pixel when the canvas is opaque, dropping
        // alpha: pixel 2 moves from offset 8 to offset 6.
        std::memcpy(&rows[i * channels], &rgba[i * 4], channels);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, WriteToVector, nullptr);
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, canvas.Width(), canvas.Height(), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < canvas.Height(); ++y) {
        png_write_row(png, &rows[size_t(y) * canvas.Width() * channels]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

RgbaImage DecodePng(const std::vector<std::uint8_t>& bytes) {
    RgbaImage img;
    // This check does not move the cursor, which starts at 0, so libpng still reads the signature
    // itself.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        return img;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ReadCursor cursor{&bytes, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return RgbaImage{};
    }
    png_set_read_fn(png, &cursor, ReadFromVector);
    png_read_info(png, info);
    // These conversions bring palette, grey, 16-bit and alpha-less images to one layout of four
    // 8-bit channels, which the buffer size below assumes. Missing alpha is filled with 0xff,
    // fully opaque.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Must follow the conversions, so that libpng works out the row layout they produce before any
    // row is read.
    png_read_update_info(png, info);
    img.width = int(png_get_image_width(png, info));
    img.height = int(png_get_image_height(png, info));
    img.pixels.resize(size_t(img.width) * img.height * 4);
    for (int y = 0; y < img.height; ++y) {
        png_read_row(png, &img.pixels[size_t(y) * img.width * 4], nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return img;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file; DecodePng
    // turns either into an empty image.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    // With an error code this call reports failure without throwing. A folder that could not be
    // made shows up when the file fails to open and the stream tests false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace assetgen
