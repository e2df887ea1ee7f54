// Atlas packing and the "atlas / image / scale / sprite" description.
#include "Atlas.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <sstream>
#include <stdexcept>

namespace assetgen {

namespace {

// Transparent pixels kept around every sprite so scaled sampling never bleeds a neighbour in.
constexpr int PADDING = 2;

// Turns a zero-based index into a one-based file number with at least two digits: index 1 gives
// "-02.png", index 99 gives "-100.png".
std::string PageFile(const std::string& name, size_t index) {
    char number[16];
    std::snprintf(number, sizeof number, "-%02zu.png", index + 1);
    return name + number;
}

// A sprite's description line: its place in its image, its size, and a sliced one's borders.
void WriteSprite(std::ostream& text, const Sprite& s, int x, int y) {
    text << "sprite " << s.name << ' ' << x << ' ' << y << ' ' << s.image.Width() << ' ' << s.image.Height();
    // The order is left, right, bottom, top, as MakeSliced stores it. An unsliced sprite's line
    // ends after its height.
    if (s.sliced) {
        for (int b : s.borders) {
            text << ' ' << b;
        }
    }
    text << "\n";
}

} // namespace

Atlas PackPages(const std::string& name, const std::vector<Sprite>& sprites) {
    Atlas atlas;
    atlas.name = name;
    std::ostringstream text;
    // The header already names the first image, so the loop writes a "page" line from the second
    // sprite on, ahead of the sprite line it applies to.
    text << "atlas " << name << "\nimage " << PageFile(name, 0) << "\nscale " << ATLAS_SCALE << "\n";
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = sprites[i];
        // Padding goes on both sides: a 100x50 sprite gets a 104x54 page and sits at (2, 2).
        Canvas page(s.image.Width() + 2 * PADDING, s.image.Height() + 2 * PADDING);
        page.Copy(s.image, PADDING, PADDING);
        if (i > 0) {
            text << "page " << PageFile(name, i) << "\n";
        }
        WriteSprite(text, s, PADDING, PADDING);
        atlas.placed.push_back({s.name, PADDING, PADDING, s.image.Width(), s.image.Height()});
        if (i == 0) {
            atlas.image = std::move(page);
            atlas.imageFile = PageFile(name, i);
        } else {
            // The two lists grow together, so pages[k] is stored under pageFiles[k] and holds
            // sprite k + 1.
            atlas.pages.push_back(std::move(page));
            atlas.pageFiles.push_back(PageFile(name, i));
        }
    }
    atlas.description = text.str();
    return atlas;
}

// Sets the sliced flag along with the insets; without it WriteSprite would leave them out.
Sprite MakeSliced(std::string name, Canvas image, int left, int right, int bottom, int top) {
    Sprite s{std::move(name), std::move(image), {left, right, bottom, top}, true};
    return s;
}

namespace {

// One image of sprites shelf-packed, tallest first (ties keep the given order), and the description
// lines of its sprites.
struct ShelfPage {
    Canvas image;
    std::vector<PackedSprite> placed;
    std::string lines;
};

// Places sprites by sorted index first, then allocates the image once its size is known and draws
// into it.
ShelfPage PackShelf(const std::string& name, const std::vector<Sprite>& sprites, int maxWidth) {
    std::vector<size_t> order(sprites.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sprites[a].image.Height() > sprites[b].image.Height();
    });
    ShelfPage page;
    std::vector<PackedSprite> placed(sprites.size());
    int x = PADDING, y = PADDING, rowHeight = 0, usedWidth = 0;
    for (size_t i : order) {
        const Canvas& img = sprites[i].image;
        // The second test keeps a sprite wider than maxWidth from wrapping when it already starts
        // a row. With maxWidth 100 and three 40-wide sprites, x goes 2, 44, 86; the third would
        // need 128, so it starts a new row.
        if (x + img.Width() + PADDING > maxWidth && x > PADDING) {
            x = PADDING;
            y += rowHeight + PADDING;
            rowHeight = 0;
        }
        placed[i] = {sprites[i].name, x, y, img.Width(), img.Height()};
        x += img.Width() + PADDING;
        // x already includes the gap after the sprite, so the right-hand padding is part of
        // usedWidth.
        usedWidth = std::max(usedWidth, x);
        rowHeight = std::max(rowHeight, img.Height());
    }
    int height = y + rowHeight + PADDING;
    // maxWidth only decides wrapping and one wide sprite may pass it; this is the hard limit,
    // checked before the pixels are allocated.
    if (usedWidth > ATLAS_MAX_SIZE || height > ATLAS_MAX_SIZE) {
        throw std::runtime_error("atlas " + name + " does not fit");
    }
    page.image = Canvas(usedWidth, height);
    std::ostringstream text;
    // Goes in the given order, not the packing order, so the lines and the placed entries match
    // the caller's list.
    for (size_t i = 0; i < sprites.size(); ++i) {
        const PackedSprite& p = placed[i];
        page.image.Copy(sprites[i].image, p.x, p.y);
        WriteSprite(text, sprites[i], p.x, p.y);
    }
    page.placed = std::move(placed);
    page.lines = text.str();
    return page;
}

} // namespace

Atlas PackAtlas(const std::string& name, const std::vector<Sprite>& sprites, int maxWidth) {
    return PackAtlasPages(name, {sprites}, maxWidth);
}

Atlas PackAtlasPages(const std::string& name, const std::vector<std::vector<Sprite>>& groups, int maxWidth) {
    Atlas atlas;
    atlas.name = name;
    atlas.imageFile = name + ".png";
    std::string text =
        "atlas " + name + "\nimage " + atlas.imageFile + "\nscale " + std::to_string(ATLAS_SCALE) + "\n";
    // Runs at least once, so an empty group list still yields a first image, with no sprite lines.
    for (size_t g = 0; g < std::max<size_t>(groups.size(), 1); ++g) {
        ShelfPage page = PackShelf(name, groups.empty() ? std::vector<Sprite>{} : groups[g], maxWidth);
        if (g == 0) {
            atlas.image = std::move(page.image);
        } else {
            // The first image has the plain name, so numbering starts at 02 for g = 1.
            const std::string file = PageFile(name, g);
            text += "page " + file + "\n";
            atlas.pages.push_back(std::move(page.image));
            atlas.pageFiles.push_back(file);
        }
        text += page.lines;
        // Entries run on across groups, with x and y relative to each group's own image.
        atlas.placed.insert(atlas.placed.end(), page.placed.begin(), page.placed.end());
    }
    atlas.description = std::move(text);
    return atlas;
}

} // namespace assetgen
