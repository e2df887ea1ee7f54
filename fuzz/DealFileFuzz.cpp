// Fuzz target: any text as the whole deal file is split into lines and each is read as a deal
// without a crash, and no log line copies more than a bounded part of a damaged line.
#include "fuzz/FuzzSupport.h"
#include "game/deals/CardSolvableRound.h"
#include "game/deals/SolvableData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietBoundedLog();
    const std::vector<std::string> rounds = game::SolvableData::SplitRounds(fuzz::Text(data, size));
    for (const std::string& line : rounds) {
        if (line.empty() || line.find('\n') != std::string::npos) {
            std::abort();
        }
        game::CardSolvableRound::TryParse(line);
    }
    return 0;
}
