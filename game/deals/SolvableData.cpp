// Loading the deal file and choosing deals from it.
#include "game/deals/SolvableData.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/deals/Utils.h"

#include <fstream>
#include <iterator>

namespace game {

void SolvableData::Start() {
    StartRoutine(LoadRounds());
}

// There is no co_await, so the whole file is read and split in one go once the routine runs. On a
// file that cannot be opened roundList is left as it was.
eng::Routine SolvableData::LoadRounds() {
    const std::filesystem::path path = GetEngine().Device().streamingAssetsPath / FILE_NAME;
    eng::Log("easyFilePath : " + path.string());
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        eng::Log("====ex=cannot read the deal file " + path.string());
        co_return;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Published whole, so a caller never sees part of the list.
    roundList = SplitRounds(text);
    co_return;
}

std::vector<std::string> SolvableData::SplitRounds(std::string_view text) {
    std::vector<std::string> rounds;
    std::size_t from = 0;
    // With from equal to the size, the last piece is empty and is skipped; the step past it ends
    // the loop. "a\n\nb" gives "a" and "b", so blank lines take up no index.
    while (from <= text.size()) {
        std::size_t at = text.find('\n', from);
        if (at == std::string_view::npos) {
            at = text.size();
        }
        if (at > from) {
            rounds.emplace_back(text.substr(from, at - from));
        }
        from = at + 1;
    }
    return rounds;
}

std::optional<CardSolvableRound> SolvableData::GetRound(int index) const {
    // Must come before the modulo below, which would otherwise divide by zero.
    if (roundList.empty()) {
        eng::Log("====ex=no deal list; index " + std::to_string(index));
        return std::nullopt;
    }
    if (index < 0) {
        eng::Log("====ex=negative deal index " + std::to_string(index));
        return std::nullopt;
    }
    const auto count = roundList.size();
    const auto at = static_cast<std::size_t>(index);
    // With 5 deals, index 12 takes the line at 2. A line that fails to parse gives nullopt; no
    // neighbouring line is tried instead.
    return CardSolvableRound::TryParse(roundList[at < count ? at : at % count]);
}

std::optional<CardSolvableRound> SolvableData::GetRandomRound() const {
    if (roundList.empty()) {
        eng::Log("====ex=no deal list");
        return std::nullopt;
    }
    // Draws from the shared source, so each call with a filled list also moves on the numbers that
    // later shuffles get.
    return GetRound(Utils::GetRandomInt(static_cast<int>(roundList.size())));
}

} // namespace game
