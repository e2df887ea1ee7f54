// Packs sprites into one atlas image and writes the text description the engine reads.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

// Pixels per design unit in every atlas: the art is drawn at twice the design size.
constexpr int ATLAS_SCALE = 2;
constexpr int ATLAS_MAX_SIZE = 4096;

struct Sprite {
    std::string name;
    Canvas image;
    // Nine-slice insets in pixels: left, right, bottom, top; used when sliced is set.
    int borders[4] = {0, 0, 0, 0};
    bool sliced = false;
};

struct PackedSprite {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
};

struct Atlas {
    std::string name;
    Canvas image;
    std::string imageFile;     // under Atlas/
    std::vector<Canvas> pages; // the further images of PackPages, and their files
    std::vector<std::string> pageFiles;
    std::vector<PackedSprite> placed;
    std::string description;
};

// Shelf packing, tallest sprites first (ties keep the given order), PADDING pixels apart.
// Throws when the result would exceed ATLAS_MAX_SIZE.
Atlas PackAtlas(const std::string& name, const std::vector<Sprite>& sprites, int maxWidth);

// Every sprite in an image of its own, PADDING pixels inside it, under one description: for sprites
// of which a table shows one at a time (the card backs), so that only that one is held. The images
// are "<name>-01.png" onwards, in the given order.
Atlas PackPages(const std::string& name, const std::vector<Sprite>& sprites);

// Each group packed as PackAtlas packs it, in an image of its own under one description: the first
// group in "<name>.png", the next in "<name>-02.png" and so on. For an atlas of which a table shows
// only a few sprites, so that the rest is held only while a screen that shows them is up.
Atlas PackAtlasPages(const std::string& name, const std::vector<std::vector<Sprite>>& groups, int maxWidth);

Sprite MakeSliced(std::string name, Canvas image, int left, int right, int bottom, int top);

} // namespace assetgen
