// Checks a set of pile records before a table is built from them: every card real, none named twice.
#pragma once

#include <string>
#include <vector>

namespace game {

// Reads each record ({"cards":[{"suit","rank","flip"},...]}) without touching any pile. Returns an
// empty text when every card is a real one and none is named twice, else what is wrong; cardCount
// receives the number of cards named.
std::string CheckPileRecords(const std::vector<std::string>& records, int& cardCount);

} // namespace game
