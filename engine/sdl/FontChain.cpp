// The text renderer's font chains.
#include "engine/sdl/FontChain.h"

#include "engine/core/Log.h"

#include <SDL_ttf.h>

namespace eng {
namespace fs = std::filesystem;

namespace {
// Chooses a font face for a text by decoding it to code points and trying the files of its style
// in order until one has the glyphs. Pick and Covers both go through Open, which caches faces and
// failures alike in one map, so a question asked by Covers also readies the face for Pick. The
// chain owns the faces it hands out and closes them in its destructor, so callers must neither
// close them nor keep them longer.
constexpr const char* CJK_FILE = "cjk.ttc"; // its first face has the Japanese forms of the Han characters
}

FontChain::FontChain(fs::path fontFolder) : folder(std::move(fontFolder)) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        LogWarning(std::string("FontChain: TTF_Init failed: ") + TTF_GetError());
    }
}

FontChain::~FontChain() {
    for (auto& [key, face] : faces) {
        if (face) {
            TTF_CloseFont(face);
        }
    }
}

std::vector<FontChain::Link> FontChain::Chain(const std::string& style) const {
    if (style == "bold") {
        // The CJK file has its own bold entry in the cache, because the style is set on the face
        // itself and would otherwise thicken regular text too.
        return {{folder / "bold.ttf", false}, {folder / CJK_FILE, true}};
    }
    std::vector<Link> chain;
    // A style "title" gives title.ttf, regular.ttf, cjk.ttc; "regular" skips this step so that its
    // file is not listed twice.
    if (style != "regular") {
        chain.push_back({folder / (style + ".ttf"), false});
    }
    chain.push_back({folder / "regular.ttf", false});
    chain.push_back({folder / CJK_FILE, false});
    return chain;
}

std::vector<fs::path> FontChain::Files(const std::string& style) const {
    std::vector<fs::path> out;
    for (const Link& link : Chain(style)) {
        out.push_back(link.file);
    }
    return out;
}

std::size_t FontChain::OpenFaces() const {
    std::size_t n = 0;
    for (const auto& [key, face] : faces) {
        // Failed files stay in the map as nullptr and are not counted.
        n += face != nullptr;
    }
    return n;
}

TTF_Font* FontChain::Open(const Link& link, int pixelSize) {
    auto key = std::make_tuple(link.file.string(), pixelSize, link.embolden);
    if (auto it = faces.find(key); it != faces.end()) {
        return it->second;
    }
    bool triedBefore = false;
    // A file that failed at one size is not tried at another: after a failure at 16, a request for
    // 24 stores nullptr without touching the disk or logging again.
    for (const auto& [k, face] : faces) {
        triedBefore = triedBefore || (std::get<0>(k) == std::get<0>(key) && !face);
    }
    TTF_Font* face = triedBefore ? nullptr : TTF_OpenFont(link.file.string().c_str(), pixelSize);
    if (face && link.embolden) {
        TTF_SetFontStyle(face, TTF_STYLE_BOLD);
    }
    if (!face && !triedBefore) {
        LogWarning("FontChain: no font " + link.file.string() + ": " + TTF_GetError());
    }
    faces[key] = face;
    return face;
}

std::vector<char32_t> FontChain::CodePoints(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a character. C3 A9 has one: 0x03 shifted by 6, joined with 0x29, gives
        // U+00E9.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        // Checked before the loop below, so a sequence cut off by the end of the text is not read
        // past it.
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Steps over one byte only, so a valid character after a broken sequence survives: E2
            // 82 41 gives U+FFFD, U+FFFD, 'A'.
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

bool FontChain::HasAll(TTF_Font* face, const std::vector<char32_t>& chars) {
    for (char32_t c : chars) {
        // Control characters need no glyph. An empty text passes with any face, so Pick then
        // returns the first that opens.
        if (c >= 0x20 && !TTF_GlyphIsProvided32(face, static_cast<Uint32>(c))) {
            return false;
        }
    }
    return true;
}

TTF_Font* FontChain::Pick(const std::string& style, int pixelSize, std::string_view text) {
    const std::vector<char32_t> chars = CodePoints(text);
    TTF_Font* first = nullptr;
    for (const Link& link : Chain(style)) {
        TTF_Font* face = Open(link, pixelSize);
        if (!face) {
            continue;
        }
        if (HasAll(face, chars)) {
            return face;
        }
        // Remembers the earliest face that opened, the fallback when no single face has every
        // character.
        first = first ? first : face;
    }
    return first;
}

bool FontChain::Covers(const std::string& style, int pixelSize, std::string_view text) {
    const std::vector<char32_t> chars = CodePoints(text);
    for (const Link& link : Chain(style)) {
        if (TTF_Font* face = Open(link, pixelSize); face && HasAll(face, chars)) {
            return true;
        }
    }
    return false;
}

} // namespace eng
