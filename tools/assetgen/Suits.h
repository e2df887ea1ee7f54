// The four suit symbols as vector shapes, and the rank labels printed on the cards.
#pragma once

#include <string>

#include "Path.h"

namespace assetgen {

// Suit numbering of the game: Diamonds, Hearts, Spades, Clubs.
enum Suit { DIAMONDS = 0, HEARTS = 1, SPADES = 2, CLUBS = 3 };

constexpr const char* SUIT_NAMES[4] = {"Diamonds", "Hearts", "Spades", "Clubs"};

inline bool IsRed(int suit) {
    return suit < 2;
}

// The symbol centred on (cx, cy), height tall; upside down when flipped.
Path SuitPath(int suit, double cx, double cy, double height, bool flipped = false);
// Width of the symbol relative to its height.
double SuitAspect(int suit);
// A crown of the given number of points, its band's bottom edge centred on (cx, bottom).
Path CrownPath(double cx, double bottom, double width, double height, int points);
// Where the crown's i-th point is, for orbs and jewels.
double CrownTipX(double cx, double width, int points, int i);
// "A", "2" ... "10", "J", "Q", "K".
std::string RankLabel(int rank);

} // namespace assetgen
