// Glyph outlines from a TrueType font as paths, so text is filled by the same rasteriser as shapes.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "Path.h"

namespace assetgen {

class Font {
  public:
    explicit Font(const std::string& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool Loaded() const { return face != nullptr; }
    // The outline of text with its baseline starting at (x, y); size is the em size.
    Path Text(const std::string& text, double size, double x = 0, double y = 0) const;
    double Advance(const std::string& text, double size) const;
    // The text's outline placed so its ink box is centred on (cx, cy), scaled so the ink is
    // inkHeight tall; maxWidth, when positive, narrows wide text to fit.
    Path Centred(const std::string& text, double inkHeight, double cx, double cy, double maxWidth = 0) const;
    // The text sized so capital letters are capHeight tall, its ink centred on cx, sitting on
    // the baseline; narrowed to maxWidth when positive and too wide.
    Path Line(const std::string& text, double capHeight, double cx, double baseline,
              double maxWidth = 0) const;

  private:
    // FreeType faces are not safe to share between threads.
    mutable std::mutex lock;
    void* library = nullptr;
    void* face = nullptr;
};

// The fonts the art uses, opened once from the folder given at start-up.
struct Fonts {
    std::unique_ptr<Font> sans, sansBold, sansCondensedBold, serifBold;
    static const Fonts& Get();
    static void Open(const std::string& folder);
};

} // namespace assetgen
