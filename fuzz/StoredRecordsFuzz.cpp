// Fuzz target: any text read as a lifetime-statistics record, a score list or a month of daily scores
// never crashes, and what is read writes back to text that reads the same.
#include "game/daily/DataDaily.h"
#include "game/stats/ScoreStats.h"
#include "game/stats/TotalStats.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

template <class T> void RoundTrip(const std::string& text) {
    auto record = game::ReadJsonRecord<T>(text, "fuzz");
    if (record && game::ReadJsonRecord<T>(game::WriteJsonRecord(*record), "fuzz") != record) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::SetLogQuiet(true);
    const std::string text(reinterpret_cast<const char*>(data), size);
    RoundTrip<game::TotalStats::Stats>(text);
    RoundTrip<std::vector<game::ScoreData>>(text);
    RoundTrip<std::vector<int>>(text);
    RoundTrip<int>(text);
    return 0;
}
