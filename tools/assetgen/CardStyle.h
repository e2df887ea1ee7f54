// The five card-front styles: colours, index layout and court design of each.
#pragma once

#include <string>

#include "Canvas.h"
#include "Font.h"

namespace assetgen {

// Card design size in units; the atlases hold it at ATLAS_SCALE pixels per unit.
constexpr double CARD_W = 96, CARD_H = 136, CARD_RADIUS = 8;
constexpr int CARD_STYLES = 5;

enum class IndexLayout {
    Classic,    // rank with the small suit right after it, repeated upside down bottom right
    LargeIndex, // big rank top left, suit top right, one large suit below
};

enum class CourtLook { Figure, Monogram };
enum class FontKind { SerifBold, SansBold, SansCondensedBold, Sans };

struct CardStyle {
    std::string suffix; // "s1" .. "s5"
    Rgba face, faceShade, border;
    Rgba suitColour[4];
    Rgba accent; // frames on court cards and the ace of spades
    FontKind font;
    IndexLayout layout;
    CourtLook court;
    double indexCap, indexLeft, indexBaseline, indexSuit, indexGap, indexMaxWidth;
    double pipHeight;
    bool premium; // gold trims

    const Font& IndexFont() const;
};

const CardStyle& GetCardStyle(int index);

} // namespace assetgen
