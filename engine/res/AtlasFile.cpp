// Parser of sprite-atlas description files.
#include "engine/res/AtlasFile.h"

#include "engine/core/Text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <unordered_set>

namespace eng {
namespace {

// Reads a sprite atlas description line by line and answers lookups in the result. ParseAtlasFile
// runs Parse, which picks a branch by each line's first field and hands sprite lines to
// ParseSprite; the first Failure ends the parse and becomes the error text. After a good parse the
// byName index is sorted, and Find searches through it. The fields from Split are views into the
// input text, so that text must outlive the parse.
std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpaceOrTab(s[i])) {
            ++i;
        }
        size_t start = i;
        while (i < s.size() && !IsSpaceOrTab(s[i])) {
            ++i;
        }
        if (i > start) {
            fields.push_back(s.substr(start, i - start));
        }
    }
    return fields;
}

// The whole field must be the number; "12px" or "1e3" for an int are refused.
bool ParseInt(std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// from_chars also reads "inf" and "nan", so the caller has to test for a finite value.
bool ParseFloat(std::string_view s, float& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

struct Failure {
    size_t line;
    std::string message;
};

// f includes the keyword: six fields are keyword, name and x, y, w, h, and ten add the borders.
// With six, the borders keep the values AtlasSprite starts with.
std::optional<Failure> ParseSprite(const std::vector<std::string_view>& f, size_t line, AtlasSprite& s) {
    if (f.size() != 6 && f.size() != 10) {
        return Failure{line, "sprite needs a name, x, y, w, h and optionally four borders"};
    }
    s.name = std::string(f[1]);
    // This order is the file's column order: the field at index i goes to target i - 2, so f[2] is
    // x and f[6], if present, is the left border.
    int* targets[] = {&s.x, &s.y, &s.w, &s.h, &s.borderLeft, &s.borderRight, &s.borderBottom, &s.borderTop};
    for (size_t i = 2; i < f.size(); ++i) {
        if (!ParseInt(f[i], *targets[i - 2])) {
            return Failure{line, "'" + std::string(f[i]) + "' is not a whole number"};
        }
    }
    if (s.x < 0 || s.y < 0) {
        return Failure{line, "sprite " + s.name + " has a negative position"};
    }
    // Must come before the edge test below, where INT_MAX - s.w could overflow for a negative
    // size.
    if (s.w <= 0 || s.h <= 0) {
        return Failure{line, "sprite " + s.name + " has no area"};
    }
    // Renderers compute x + w and the like in int; keep every edge representable.
    if (s.x > INT_MAX - s.w || s.y > INT_MAX - s.h) {
        return Failure{line, "sprite " + s.name + " lies too far out"};
    }
    if (s.borderLeft < 0 || s.borderRight < 0 || s.borderBottom < 0 || s.borderTop < 0) {
        return Failure{line, "sprite " + s.name + " has a negative border"};
    }
    // Subtracting instead of adding the two borders avoids overflow, given the sign checks above.
    // With w 10, left 5 and right 5 pass, while left 6 and right 5 fail because 6 > 5.
    if (s.borderLeft > s.w - s.borderRight || s.borderBottom > s.h - s.borderTop) {
        return Failure{line, "sprite " + s.name + " has borders larger than itself"};
    }
    return std::nullopt;
}

std::optional<Failure> Parse(std::string_view text, AtlasFile& atlas) {
    // A UTF-8 byte order mark would otherwise stick to the first keyword and make it unknown.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    bool haveName = false, haveImage = false, haveScale = false;
    std::unordered_set<std::string_view> spriteNames;
    size_t line = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        ++line;
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view raw = text.substr(pos, end - pos);
        // For a last line without a newline this steps past the size and ends the loop; a final
        // newline doesn't count as starting another line.
        pos = end + 1;
        // The limit is measured before the '\r' is removed, so that character counts too.
        if (raw.size() > ATLAS_MAX_LINE) {
            return Failure{line, "line too long"};
        }
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
        }
        std::string_view content = TrimSpaces(raw);
        // '#' starts a comment only as the first character of the trimmed content; later in a line
        // it is ordinary text.
        if (content.empty() || content.front() == '#') {
            continue;
        }
        std::vector<std::string_view> f = Split(content);
        // Taking f[0] relies on TrimSpaces leaving nothing of a line made only of the characters
        // Split separates on.
        std::string_view keyword = f[0];
        if (keyword == "atlas") {
            if (haveName) {
                return Failure{line, "second atlas line"};
            }
            if (f.size() != 2) {
                return Failure{line, "atlas needs one name"};
            }
            atlas.name = std::string(f[1]);
            haveName = true;
        } else if (keyword == "image" || keyword == "page") {
            if (keyword == "image" && haveImage) {
                return Failure{line, "second image line"};
            }
            // Page number 0 stands for the image and later numbers for the page lines, so the
            // image has to come first.
            if (keyword == "page" && !haveImage) {
                return Failure{line, "page before the image line"};
            }
            // The file name is the rest of the line, so it may hold spaces.
            std::string_view file = TrimSpaces(content.substr(keyword.size()));
            if (file.empty()) {
                return Failure{line, std::string(keyword) + " needs a file name"};
            }
            if (file.front() == '/' || file.front() == '\\') {
                return Failure{line, std::string(keyword) + " must be relative to the atlas file"};
            }
            if (keyword == "image") {
                atlas.image = std::string(file);
                haveImage = true;
            } else {
                atlas.pages.emplace_back(file);
            }
        } else if (keyword == "scale") {
            if (haveScale) {
                return Failure{line, "second scale line"};
            }
            if (f.size() != 2) {
                return Failure{line, "scale needs one number"};
            }
            if (!ParseFloat(f[1], atlas.scale) || !std::isfinite(atlas.scale) || atlas.scale <= 0) {
                return Failure{line, "scale must be a number above 0"};
            }
            haveScale = true;
        } else if (keyword == "sprite") {
            AtlasSprite s;
            if (auto failure = ParseSprite(f, line, s)) {
                return failure;
            }
            // The set keeps the view into text, not one into s.name, because s is moved away
            // below.
            if (!spriteNames.insert(f[1]).second) {
                return Failure{line, "sprite " + s.name + " named twice"};
            }
            // A sprite belongs to the latest page line above it: 0 before any, 2 after the second.
            s.page = static_cast<int>(atlas.pages.size());
            atlas.sprites.push_back(std::move(s));
        } else {
            return Failure{line, "unknown keyword '" + std::string(keyword) + "'"};
        }
    }
    // Missing lines are reported at the end of the file, where they were still expected.
    size_t last = std::max<size_t>(line, 1);
    if (!haveName) {
        return Failure{last, "no atlas line"};
    }
    if (!haveImage) {
        return Failure{last, "no image line"};
    }
    return std::nullopt;
}

} // namespace

const AtlasSprite* AtlasFile::Find(std::string_view spriteName) const {
    // Differing sizes mean the index doesn't cover the sprites, so they are scanned in order.
    // Equal sizes are taken as a valid index: code that renames or reorders sprites must rebuild
    // byName as well.
    if (byName.size() != sprites.size()) {
        auto it = std::find_if(sprites.begin(), sprites.end(),
                               [&](const AtlasSprite& s) { return s.name == spriteName; });
        return it == sprites.end() ? nullptr : &*it;
    }
    auto it = std::lower_bound(byName.begin(), byName.end(), spriteName,
                               [&](std::uint32_t i, std::string_view n) { return sprites[i].name < n; });
    // lower_bound gives the first name not less than the one sought, so it must still be compared:
    // with "ace" and "king", "jack" lands on "king" and gives null.
    return it != byName.end() && sprites[*it].name == spriteName ? &sprites[*it] : nullptr;
}

// Page 1 is pages[0]. Zero, negative and too large numbers all give the main image.
const std::string& AtlasFile::PageImage(int page) const {
    return page > 0 && static_cast<std::size_t>(page) <= pages.size()
               ? pages[static_cast<std::size_t>(page) - 1]
               : image;
}

std::optional<AtlasFile> ParseAtlasFile(std::string_view text, std::string* error) {
    AtlasFile atlas;
    std::optional<Failure> failure = Parse(text, atlas);
    if (!failure) {
        // Indexes are sorted so that the sprites keep their file order: "king", "ace" gives byName
        // 1, 0. Parse has refused duplicate names, so the order is unambiguous.
        atlas.byName.resize(atlas.sprites.size());
        for (std::uint32_t i = 0; i < atlas.byName.size(); ++i) {
            atlas.byName[i] = i;
        }
        std::sort(atlas.byName.begin(), atlas.byName.end(), [&](std::uint32_t a, std::uint32_t b) {
            return atlas.sprites[a].name < atlas.sprites[b].name;
        });
    }
    if (failure) {
        // The caller may pass null for error; on success it is left untouched.
        if (error) {
            *error = "line " + std::to_string(failure->line) + ": " + failure->message;
        }
        return std::nullopt;
    }
    return atlas;
}

} // namespace eng
