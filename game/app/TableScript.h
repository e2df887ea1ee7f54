// Script commands that drive and inspect the card table: taps and drags on cards and piles, undo,
// a JSON dump of the table and laying a table out from such a dump.
#pragma once

#include "engine/app/App.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

void RegisterTableCommands(eng::AppContext& app);
// newgame, restart, daily, autocomplete and the monkey.
void RegisterGameCommands(eng::AppContext& app);

// The table as one JSON object (piles, score, moves, time, flags, game type and date, history).
std::string DumpTable();
// The piles of a dump, read and checked without touching the table: the 14 piles in table order, the
// full pack once, every number a 32-bit integer, and a table that keeps the rules (TableFault).
// nullopt with layout filled on success, else why the text is refused.
struct CardSlotData;
std::optional<std::string> ReadTableFile(const std::string& text, std::vector<CardSlotData>& layout);
// Lays the table out from the piles of a dump; nullopt on success, else why the text was refused
// (in which case nothing changed).
std::optional<std::string> SetupTable(const std::string& text);

} // namespace game
