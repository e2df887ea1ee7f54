// The style table. Reds and blacks are deep enough to read at phone size on a white face.
#include "CardStyle.h"

namespace assetgen {

namespace {

const Rgba RED = Hex(0xC8102E), BLACK = Hex(0x1B1B1F);

const CardStyle STYLES[CARD_STYLES] = {
    // Classic: serif index, traditional pips and double-ended court figures.
    {"s1",
     Hex(0xFFFFFF),
     Hex(0xF8F6F0),
     Hex(0x9A9A9A),
     {RED, RED, BLACK, BLACK},
     Hex(0xC79A2B),
     FontKind::SerifBold,
     IndexLayout::Classic,
     CourtLook::Figure,
     12.0,
     4.0,
     14.0,
     9.5,
     1.6,
     16,
     17,
     false},
    // Large index: easy to read from across the table.
    {"s2",
     Hex(0xFFFFFF),
     Hex(0xFFFFFF),
     Hex(0x9A9A9A),
     {RED, RED, BLACK, BLACK},
     Hex(0x5C5C66),
     FontKind::SansBold,
     IndexLayout::LargeIndex,
     CourtLook::Monogram,
     14.0,
     4.0,
     15.5,
     13.0,
     0,
     24,
     50,
     false},
    // Four colours: every suit its own colour, so a glance tells them apart.
    {"s3",
     Hex(0xFFFFFF),
     Hex(0xF2F4F6),
     Hex(0x9A9A9A),
     {Hex(0x1E5BC6), Hex(0xC8102E), Hex(0x1B1B1F), Hex(0x13873A)},
     Hex(0x7A7F8A),
     FontKind::SansBold,
     IndexLayout::Classic,
     CourtLook::Figure,
     12.0,
     4.0,
     14.0,
     9.5,
     1.6,
     15,
     17,
     false},
    // Minimal: flat, light type, letters for the courts.
    {"s4",
     Hex(0xFFFFFF),
     Hex(0xFFFFFF),
     Hex(0xB4B4B4),
     {Hex(0xE0323C), Hex(0xE0323C), Hex(0x26262B), Hex(0x26262B)},
     Hex(0xB0B0B8),
     FontKind::Sans,
     IndexLayout::Classic,
     CourtLook::Monogram,
     11.5,
     4.5,
     13.5,
     8.5,
     1.8,
     16,
     16,
     false},
    // Premium: ivory face, gold trims.
    {"s5",
     Hex(0xFFFDF5),
     Hex(0xF5EDD8),
     Hex(0xB08D3C),
     {Hex(0xB0102A), Hex(0xB0102A), Hex(0x17171C), Hex(0x17171C)},
     Hex(0xC9A13B),
     FontKind::SerifBold,
     IndexLayout::Classic,
     CourtLook::Figure,
     12.0,
     4.5,
     14.0,
     9.5,
     1.6,
     15.5,
     17,
     true},
};

} // namespace

const Font& CardStyle::IndexFont() const {
    const Fonts& f = Fonts::Get();
    switch (font) {
    case FontKind::SerifBold:
        return *f.serifBold;
    case FontKind::SansBold:
        return *f.sansBold;
    case FontKind::SansCondensedBold:
        return *f.sansCondensedBold;
    default:
        return *f.sans;
    }
}

const CardStyle& GetCardStyle(int index) {
    return STYLES[index];
}

} // namespace assetgen
