// FreeType outlines decomposed into our paths, unhinted so shapes stay true at any scale.
#include "Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <stdexcept>

namespace assetgen {

namespace {

// Turns text into Path outlines through FreeType and fits them to a wanted size. Text loads glyphs
// in font units and hands each outline to the callbacks, which use a Sink to scale the points, add
// the pen position and flip y, since font y points up and canvas y down. Centred and Line call
// Text at a fixed size, measure the ink and scale the result. Fonts keeps one shared set that Open
// must fill before Get's pointers are used.
struct Sink {
    Path* path;
    double scale, x, y;
    Vec2 P(const FT_Vector* v) const { return {x + v->x * scale, y - v->y * scale}; }
};

// FreeType calls this at the start of each contour. Returning 0 in these callbacks lets the
// decomposition go on; any other value would stop it.
int OnMove(const FT_Vector* to, void* user) {
    auto* s = static_cast<Sink*>(user);
    Vec2 p = s->P(to);
    s->path->MoveTo(p.x, p.y);
    return 0;
}

int OnLine(const FT_Vector* to, void* user) {
    auto* s = static_cast<Sink*>(user);
    Vec2 p = s->P(to);
    s->path->LineTo(p.x, p.y);
    return 0;
}

int OnConic(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* s = static_cast<Sink*>(user);
    Vec2 a = s->P(c), p = s->P(to);
    s->path->QuadTo(a.x, a.y, p.x, p.y);
    return 0;
}

int OnCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<Sink*>(user);
    Vec2 a = s->P(c1), b = s->P(c2), p = s->P(to);
    s->path->CubicTo(a.x, a.y, b.x, b.y, p.x, p.y);
    return 0;
}

Fonts& Instance() {
    static Fonts fonts;
    return fonts;
}

} // namespace

// Failure does not throw: face stays null and Loaded reports it. The library is stored before the
// face is opened, so the destructor releases it even when the font file cannot be read.
Font::Font(const std::string& file) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        return;
    }
    library = lib;
    FT_Face f = nullptr;
    if (FT_New_Face(lib, file.c_str(), 0, &f) == 0) {
        face = f;
    }
}

Font::~Font() {
    if (face) {
        // The face goes first, because closing the library also destroys the faces it still owns.
        FT_Done_Face(static_cast<FT_Face>(face));
    }
    if (library) {
        FT_Done_FreeType(static_cast<FT_Library>(library));
    }
}

Path Font::Text(const std::string& text, double size, double x, double y) const {
    Path path;
    if (!face) {
        return path;
    }
    // Loading a glyph overwrites the face's single glyph slot, so the lock covers the whole loop.
    // The mutex is not recursive: Centred and Line must not hold it when they call Text.
    std::lock_guard guard(lock);
    auto f = static_cast<FT_Face>(face);
    double scale = size / f->units_per_EM;
    FT_Outline_Funcs funcs{OnMove, OnLine, OnConic, OnCubic, 0, 0};
    FT_UInt previous = 0;
    // Each byte is taken as one character code; unsigned keeps codes above 127 from turning
    // negative.
    for (unsigned char ch : text) {
        FT_UInt index = FT_Get_Char_Index(f, ch);
        // Glyph index 0 means no previous glyph or a character the font lacks, and neither is
        // kerned.
        if (previous && FT_HAS_KERNING(f)) {
            FT_Vector k;
            FT_Get_Kerning(f, previous, index, FT_KERNING_UNSCALED, &k);
            x += k.x * scale;
        }
        // FT_LOAD_NO_SCALE keeps outline and advance in font units, matching the unscaled kerning,
        // so one factor converts all three. A glyph that fails to load adds no shape and no
        // advance.
        if (FT_Load_Glyph(f, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
            Sink sink{&path, scale, x, y};
            FT_Outline_Decompose(&f->glyph->outline, &funcs, &sink);
            path.Close();
            x += f->glyph->advance.x * scale;
        }
        previous = index;
    }
    return path;
}

double Font::Advance(const std::string& text, double size) const {
    if (!face) {
        return 0;
    }
    std::lock_guard guard(lock);
    auto f = static_cast<FT_Face>(face);
    double total = 0;
    for (unsigned char ch : text) {
        if (FT_Load_Char(f, ch, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
            total += f->glyph->advance.x;
        }
    }
    return total * size / f->units_per_EM;
}

Path Font::Centred(const std::string& text, double inkHeight, double cx, double cy, double maxWidth) const {
    // The size 100 is only for measuring and cancels out. Ink 50 wide and 70 tall with inkHeight
    // 14 gives a scale of 0.2; a maxWidth of 8 then lowers sx to 0.16 and leaves the height alone.
    Path raw = Text(text, 100);
    Bounds b = raw.GetBounds();
    if (b.Height() <= 0) {
        return raw;
    }
    double sy = inkHeight / b.Height();
    double sx = sy;
    if (maxWidth > 0 && b.Width() * sx > maxWidth) {
        sx = maxWidth / b.Width();
    }
    return raw.Transformed(Affine::Translate(-(b.x0 + b.x1) / 2, -(b.y0 + b.y1) / 2)
                               .Then(Affine::Scale(sx, sy))
                               .Then(Affine::Translate(cx, cy)));
}

Path Font::Line(const std::string& text, double capHeight, double cx, double baseline,
                double maxWidth) const {
    // Measuring a capital H rather than the text gives all labels of one capHeight the same
    // vertical scale, whatever their own ink height.
    double cap = Text("H", 100).GetBounds().Height();
    if (cap <= 0) {
        return {};
    }
    Path raw = Text(text, 100);
    Bounds b = raw.GetBounds();
    double sy = capHeight / cap, sx = sy;
    if (maxWidth > 0 && b.Width() * sx > maxWidth) {
        sx = maxWidth / b.Width();
    }
    // There is no vertical shift before scaling: Text put the baseline at y = 0, which scaling
    // leaves in place.
    return raw.Transformed(Affine::Translate(-(b.x0 + b.x1) / 2, 0)
                               .Then(Affine::Scale(sx, sy))
                               .Then(Affine::Translate(cx, baseline)));
}

const Fonts& Fonts::Get() {
    return Instance();
}

// Throws at the first font that cannot be opened, leaving the later pointers as they were. Calling
// it again replaces the fonts and ends the life of references to the old ones.
void Fonts::Open(const std::string& folder) {
    auto open = [&](const char* name) {
        auto font = std::make_unique<Font>(folder + "/" + name);
        if (!font->Loaded()) {
            throw std::runtime_error(std::string("cannot open font ") + name);
        }
        return font;
    };
    Fonts& f = Instance();
    f.sans = open("DejaVuSans.ttf");
    f.sansBold = open("DejaVuSans-Bold.ttf");
    f.sansCondensedBold = open("DejaVuSansCondensed-Bold.ttf");
    f.serifBold = open("DejaVuSerif-Bold.ttf");
}

} // namespace assetgen
