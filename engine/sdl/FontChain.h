// The faces the text renderer draws with: for each style an ordered chain of font files, each face
// opened only when a text needs it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace eng {

// A text is drawn with the first face of its style's chain that has a glyph for each of its
// characters (line breaks and other control characters aside); when none has them all, with the
// first face that opens. A face later in the chain is opened only when the faces before it lack a
// character of a text, so Latin and Cyrillic text never opens the CJK face. A bold text that falls
// back to a face without a bold cut is emboldened. Faces stay open, per file and size, until the
// chain is destroyed.
class FontChain {
  public:
    // Starts the font library when nothing has. The chain's files, in this folder: "regular.ttf" then
    // "cjk.ttc" for "regular"; "bold.ttf" then "cjk.ttc" for "bold"; NAME.ttf, then the regular chain, for
    // any other NAME.
    explicit FontChain(std::filesystem::path folder);
    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

    // nullptr (logged once per file) when no face of the chain opens.
    TTF_Font* Pick(const std::string& style, int pixelSize, std::string_view text);
    // Whether some face of the style's chain has every character of text.
    bool Covers(const std::string& style, int pixelSize, std::string_view text);
    std::vector<std::filesystem::path> Files(const std::string& style) const;
    std::size_t OpenFaces() const;

    // The code points of UTF-8 text; a malformed byte reads as U+FFFD.
    static std::vector<char32_t> CodePoints(std::string_view text);

  private:
    struct Link {
        std::filesystem::path file;
        bool embolden = false;
    };
    std::vector<Link> Chain(const std::string& style) const;
    TTF_Font* Open(const Link& link, int pixelSize);
    static bool HasAll(TTF_Font* face, const std::vector<char32_t>& chars);

    std::filesystem::path folder;
    // By file, size and emboldening; nullptr for a file that does not open.
    std::map<std::tuple<std::string, int, bool>, TTF_Font*> faces;
};

} // namespace eng
