// The three-way merge of cloud records.
#include "game/settings/CloudMerge.h"

#include "game/daily/DataDaily.h"
#include "game/settings/JsonRecord.h"
#include "game/stats/TotalStats.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace game {

namespace {

// Merges this device's record with the service's key by key, using the last agreed base to see
// which side changed a text. The result starts as a copy of the remote record, so keys found only
// there survive; the local keys are then taken, passed over or combined by kind. Months,
// statistics and crowns are parsed, combined and written back as text. The crown total also looks
// through the months, so a day solved on both sides is not counted twice.
constexpr const char* THEME_KEYS[] = {"cardFront", "cardBack", "BgImage"};

const std::string* Find(const CloudRecord& r, const std::string& key) {
    auto it = r.find(key);
    return it == r.end() ? nullptr : &it->second;
}

// Accepts a text only if all of it is a decimal number from 0 to 2147483647; a null or empty text,
// "12a", "+5" and "-1" give nullopt.
std::optional<std::int64_t> Number(const std::string* text) {
    std::int64_t n = 0;
    if (!text || text->empty()) {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), n);
    if (error != std::errc{} || end != text->data() + text->size() || n < 0 || n > INT32_MAX) {
        return std::nullopt;
    }
    return n;
}

// What each side added since the base, added up; a base above a side (that side was reset) counts
// as nothing added there.
int AddCounter(std::int64_t local, std::int64_t remote, std::int64_t base) {
    // With local 12, remote 15 and base 10 the sum is 12 + 15 - 10 = 17. If local was reset to 2,
    // it is 10 + 15 - 10 = 15. The 64-bit sum cannot overflow before it is clamped to int.
    const std::int64_t sum = std::max(local, base) + std::max(remote, base) - base;
    return static_cast<int>(std::clamp<std::int64_t>(std::max({sum, local, remote}), 0, INT32_MAX));
}

std::optional<std::vector<int>> Month(const std::string* text) {
    if (!text) {
        return std::nullopt;
    }
    auto days = ParseJsonRecord<std::vector<int>>(*text);
    if (!days || days->size() != DataDaily::MONTH_ENTRIES) {
        return std::nullopt;
    }
    return days;
}

std::optional<TotalStats::Stats> Stats(const std::string* text) {
    return text ? ParseJsonRecord<TotalStats::Stats>(*text) : std::nullopt;
}

int SmallerBest(int a, int b) {
    // Zero stands for no best yet, so 0 and 95 give 95, as do 120 and 95.
    return a == 0 || b == 0 ? std::max(a, b) : std::min(a, b);
}

std::string MergeMonth(const std::string& l, const std::string& r) {
    auto local = Month(&l), remote = Month(&r);
    if (!local || !remote) {
        // If neither side can be read, the remote text is kept as it stands.
        return local ? l : r;
    }
    for (std::size_t d = 0; d < local->size(); ++d) {
        (*local)[d] = std::max((*local)[d], (*remote)[d]);
    }
    return WriteJsonRecord(*local);
}

std::string MergeStats(const std::string& l, const std::string& r, const std::string* b) {
    auto local = Stats(&l), remote = Stats(&r);
    if (!local || !remote) {
        return local ? l : r;
    }
    const TotalStats::Stats base = Stats(b).value_or(TotalStats::Stats{});
    // Starting from the local copy leaves each field not set below at this device's value.
    TotalStats::Stats m = *local;
    // A counter missing from this list would keep the local value and lose the other side's play.
    for (int TotalStats::Stats::*counter :
         {&TotalStats::Stats::gamePlayed, &TotalStats::Stats::gameWon, &TotalStats::Stats::winningStreak,
          &TotalStats::Stats::cumulativeScore}) {
        m.*counter = AddCounter((*local).*counter, (*remote).*counter, base.*counter);
    }
    m.bestScore = std::max(local->bestScore, remote->bestScore);
    m.bestMoves = SmallerBest(local->bestMoves, remote->bestMoves);
    m.bestTime = SmallerBest(local->bestTime, remote->bestTime);
    return WriteJsonRecord(m);
}

// Days that both sides solved since the base: each side counted a crown for them, the merge keeps one.
std::int64_t SolvedOnBothSides(const CloudRecord& local, const CloudRecord& remote, const CloudRecord& base) {
    std::int64_t both = 0;
    for (const auto& [key, l] : local) {
        const std::string* r = Find(remote, key);
        if (!r || !IsMonthKey(key)) {
            continue;
        }
        auto lm = Month(&l), rm = Month(r);
        if (!lm || !rm) {
            continue;
        }
        // Without a readable base month no day counts as solved before, so each day solved on both
        // sides is counted.
        auto bm = Month(Find(base, key)).value_or(std::vector<int>(DataDaily::MONTH_ENTRIES, 0));
        for (std::size_t d = 0; d < lm->size(); ++d) {
            both += (*lm)[d] != 0 && (*rm)[d] != 0 && bm[d] == 0 ? 1 : 0;
        }
    }
    return both;
}

bool IsThemeKey(const std::string& key) {
    return std::find(std::begin(THEME_KEYS), std::end(THEME_KEYS), key) != std::end(THEME_KEYS);
}

bool IsThemeTimeKey(const std::string& key) {
    return std::any_of(std::begin(THEME_KEYS), std::end(THEME_KEYS),
                       [&](const char* theme) { return key == ThemeTimeKey(theme); });
}

} // namespace

// For example, "cardFront" gives "cardFrontTime".
std::string ThemeTimeKey(std::string_view key) {
    const bool theme =
        std::any_of(std::begin(THEME_KEYS), std::end(THEME_KEYS), [&](const char* t) { return key == t; });
    return theme ? std::string(key) + "Time" : std::string();
}

// Checks the form alone: one to four digits on either side of the first underscore. "2024_3"
// passes; "2024_" and "1_2_3" do not.
bool IsMonthKey(std::string_view key) {
    const std::size_t sep = key.find('_');
    auto digits = [](std::string_view s) {
        return !s.empty() && s.size() <= 4 &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return sep != std::string_view::npos && digits(key.substr(0, sep)) && digits(key.substr(sep + 1));
}

CloudRecord MergeCloudRecords(const CloudRecord& local, const CloudRecord& remote, const CloudRecord& base) {
    CloudRecord merged = remote;
    for (const auto& [key, l] : local) {
        const std::string* r = Find(remote, key);
        const std::string* b = Find(base, key);
        const bool counted = key == DataDaily::ALLTIMECROWN || key == TotalStats::DRAW1MODELSTATS ||
                             key == TotalStats::DRAW3MODELSTATS;
        // Equal texts of a counted key still need merging when there is a base: if both sides went
        // from 5 games to 6, the total is 7, not 6.
        if (!r || (b && *b == *r) || (*r == l && (!counted || !b))) {
            merged[key] = l; // the service has nothing newer
            continue;
        }
        if (b && *b == l) {
            // The remote text is already in merged from the initial copy.
            continue; // only the service changed it
        }
        // Merging a time by itself could pair one side's theme with the other side's time.
        if (IsThemeTimeKey(key)) {
            continue; // settled with its theme below
        }
        if (IsMonthKey(key)) {
            merged[key] = MergeMonth(l, *r);
        } else if (key == DataDaily::ALLTIMECROWN) {
            auto ln = Number(&l), rn = Number(r);
            if (!ln || !rn) {
                merged[key] = ln ? l : *r;
                continue;
            }
            const std::int64_t added = AddCounter(*ln, *rn, Number(b).value_or(0));
            // With base 5, local 8 and remote 7, AddCounter gives 10. If two days were solved on
            // both sides, 8 crowns remain: the three new local days already include the two remote
            // ones.
            const std::int64_t once = added - SolvedOnBothSides(local, remote, base);
            merged[key] = std::to_string(std::max({once, *ln, *rn}));
        } else if (key == TotalStats::DRAW1MODELSTATS || key == TotalStats::DRAW3MODELSTATS) {
            merged[key] = MergeStats(l, *r, b);
        } else if (IsThemeKey(key)) {
            const std::string timeKey = ThemeTimeKey(key);
            // A missing or unreadable time counts as 0, so a side with a known change time wins
            // over one without; if both lack it, the tie goes to this device.
            const std::int64_t lt = Number(Find(local, timeKey)).value_or(0);
            const std::int64_t rt = Number(Find(remote, timeKey)).value_or(0);
            if (lt >= rt) {
                merged[key] = l;
                // The time moves with the winning theme, so the next merge compares the right
                // moment. When the remote side wins, its theme and time are already in merged.
                if (const std::string* t = Find(local, timeKey)) {
                    merged[timeKey] = *t;
                }
            }
        } else {
            merged[key] = l;
        }
    }
    return merged;
}

} // namespace game
