// The localisation table's load against the number of language columns: the header check grows
// with the columns, not with their square.
#include "engine/res/Localization.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_LocalizationHeaderColumns(benchmark::State& state) {
    const auto columns = static_cast<int>(state.range(0));
    std::string csv = "key";
    std::string row = "greeting";
    for (int c = 0; c < columns; ++c) {
        csv += ",language" + std::to_string(c);
        row += ",hello";
    }
    csv += "\n" + row + "\n";
    for (auto _ : state) {
        eng::Localization table;
        benchmark::DoNotOptimize(table.Load(csv, nullptr));
    }
    state.SetComplexityN(columns);
}
BENCHMARK(BM_LocalizationHeaderColumns)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

} // namespace
