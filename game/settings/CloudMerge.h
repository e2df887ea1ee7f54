// Merging the cloud record with this device's, so that two devices never undo each other's play.
#pragma once

#include "game/settings/FBManager.h"

#include <string>
#include <string_view>

namespace game {

// A three-way merge of record texts: `base` is what this device and the service last agreed on.
// A key only one side changed since the base takes that side's text. Otherwise, by kind of key:
// - a month ("2024_3", 31 scores): day by day, a day solved on either side stays solved with the
//   higher score;
// - "allTimeCrown" and the counters of a statistics record: local + remote - base (a day both
//   sides solved since the base is one crown, not two), never below
//   either side, stopping at 2147483647 (equal texts with no base are taken as the same record);
// - a statistics record's bests: the larger best score, the smaller non-zero best moves and time;
//   its last game's result is this device's;
// - a theme ("cardFront", "cardBack", "BgImage"): the side whose change time ("<key>Time", Unix
//   seconds) is later, this device's on a tie;
// - anything else: this device's text.
// A side's text that cannot be read for its kind loses to the other side's; nothing is thrown.
CloudRecord MergeCloudRecords(const CloudRecord& local, const CloudRecord& remote, const CloudRecord& base);

// The bookkeeping key that holds when a theme key last changed ("cardFrontTime"), or "" for keys
// that are not themes.
std::string ThemeTimeKey(std::string_view key);

// Whether the key names a month of daily records ("2024_3").
bool IsMonthKey(std::string_view key);

} // namespace game
