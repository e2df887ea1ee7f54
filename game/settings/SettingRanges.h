// The values each stored setting can take. A stored number outside its range was not written by
// the game: it reads as if the key were absent, and the load says so.
#pragma once

#include <string_view>

namespace game {

// True when the value can stand under the key: a switch 0 or 1, the draw mode 1 or 3, the card-front
// style 0 to 4, the orientation 0 to 2, a counter 0 or more. Keys not listed take any value.
bool IsSettingInRange(std::string_view key, int value);

} // namespace game
