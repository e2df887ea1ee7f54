// Checks of a whole table given as plain card values: the rules that must hold on it, and whether
// a move history can be taken back on it. A saved game and a table file pass both before they are
// laid out, so that no stored or typed table can leave the game in a state play cannot reach.
#pragma once

#include "game/table/KlondikeRules.h"
#include "game/table/Move.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace game {

struct CardSlotData;

// The cards of every pile, indexed as in PileIndex, each pile bottom first (the stock top first),
// as the pile records list them.
using PlainTable = std::array<std::vector<CardValue>, PileIndex::PILE_COUNT>;

// The pile records in the order a saved game lays them out (stock, waste, foundations, columns) as a
// table; false when there are not 2 + 4 + 7 of them.
bool TableOfRestoreOrder(const std::vector<CardSlotData>& records, PlainTable& table);

// The pile's name as a player reads it: "foundation 2", "column 5", "the stock".
std::string PileName(int pile);
// What a broken rule is, in words: "not built up by suit from the ace".
const char* BrokenName(KlondikeRules::Broken what);

// Empty when every pile keeps the rules of KlondikeRules::PileFault and the pack rule of PackFault
// (while dealing, cards may be missing), else the first rule broken, the pile and the card.
std::string TableFault(const PlainTable& table, bool dealing);

// Empty when the records, newest first, can each be undone on the table as it stands: the record
// names a move play can make (its piles, count and face turn), the cards it moved lie on top of
// the pile it moved them to, the pile they came from took them by the rules, and every pile keeps
// its rules after each step. Else the first record that cannot be undone and why. Works on a copy.
std::string HistoryFault(PlainTable table, std::span<const Move> moves);

} // namespace game
