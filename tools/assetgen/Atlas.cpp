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

std::string PageFile(const std::string& name, size_t index) {
    char number[16];
    std::snprintf(number, sizeof number, "-%02zu.png", index + 1);
    return name + number;
}

} // namespace

Atlas PackPages(const std::string& name, const std::vector<Sprite>& sprites) {
    Atlas atlas;
    atlas.name = name;
    std::ostringstream text;
    text << "atlas " << name << "\nimage " << PageFile(name, 0) << "\nscale " << ATLAS_SCALE << "\n";
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = sprites[i];
        Canvas page(s.image.Width() + 2 * PADDING, s.image.Height() + 2 * PADDING);
        page.Copy(s.image, PADDING, PADDING);
        if (i > 0) {
            text << "page " << PageFile(name, i) << "\n";
        }
        text << "sprite " << s.name << ' ' << PADDING << ' ' << PADDING << ' ' << s.image.Width() << ' '
             << s.image.Height();
        if (s.sliced) {
            for (int b : s.borders) {
                text << ' ' << b;
            }
        }
        text << "\n";
        atlas.placed.push_back({s.name, PADDING, PADDING, s.image.Width(), s.image.Height()});
        if (i == 0) {
            atlas.image = std::move(page);
            atlas.imageFile = PageFile(name, i);
        } else {
            atlas.pages.push_back(std::move(page));
            atlas.pageFiles.push_back(PageFile(name, i));
        }
    }
    atlas.description = text.str();
    return atlas;
}

Sprite MakeSliced(std::string name, Canvas image, int left, int right, int bottom, int top) {
    Sprite s{std::move(name), std::move(image), {left, right, bottom, top}, true};
    return s;
}

Atlas PackAtlas(const std::string& name, const std::vector<Sprite>& sprites, int maxWidth) {
    std::vector<size_t> order(sprites.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sprites[a].image.Height() > sprites[b].image.Height();
    });
    Atlas atlas;
    atlas.name = name;
    std::vector<PackedSprite> placed(sprites.size());
    int x = PADDING, y = PADDING, rowHeight = 0, usedWidth = 0;
    for (size_t i : order) {
        const Canvas& img = sprites[i].image;
        if (x + img.Width() + PADDING > maxWidth && x > PADDING) {
            x = PADDING;
            y += rowHeight + PADDING;
            rowHeight = 0;
        }
        placed[i] = {sprites[i].name, x, y, img.Width(), img.Height()};
        x += img.Width() + PADDING;
        usedWidth = std::max(usedWidth, x);
        rowHeight = std::max(rowHeight, img.Height());
    }
    int height = y + rowHeight + PADDING;
    if (usedWidth > ATLAS_MAX_SIZE || height > ATLAS_MAX_SIZE) {
        throw std::runtime_error("atlas " + name + " does not fit");
    }
    atlas.image = Canvas(usedWidth, height);
    atlas.imageFile = name + ".png";
    std::ostringstream text;
    text << "atlas " << name << "\nimage " << name << ".png\nscale " << ATLAS_SCALE << "\n";
    for (size_t i = 0; i < sprites.size(); ++i) {
        const PackedSprite& p = placed[i];
        atlas.image.Copy(sprites[i].image, p.x, p.y);
        text << "sprite " << p.name << ' ' << p.x << ' ' << p.y << ' ' << p.w << ' ' << p.h;
        if (sprites[i].sliced) {
            for (int b : sprites[i].borders) {
                text << ' ' << b;
            }
        }
        text << "\n";
    }
    atlas.placed = std::move(placed);
    atlas.description = text.str();
    return atlas;
}

Atlas PackAtlasPages(const std::string& name, const std::vector<std::vector<Sprite>>& groups, int maxWidth) {
    Atlas atlas = PackAtlas(name, groups.empty() ? std::vector<Sprite>{} : groups.front(), maxWidth);
    for (size_t g = 1; g < groups.size(); ++g) {
        Atlas page = PackAtlas(name, groups[g], maxWidth);
        const std::string file = PageFile(name, g);
        // The page's own sprite lines, after its header, follow a page line naming its image.
        const std::string& lines = page.description;
        const size_t first = lines.find("\nsprite ");
        atlas.description += "page " + file + "\n";
        if (first != std::string::npos) {
            atlas.description += lines.substr(first + 1);
        }
        for (const PackedSprite& p : page.placed) {
            atlas.placed.push_back(p);
        }
        atlas.pages.push_back(std::move(page.image));
        atlas.pageFiles.push_back(file);
    }
    return atlas;
}

} // namespace assetgen
