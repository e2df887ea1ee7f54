// The list of solvable deals read from the deal file, and the choice of a deal from it.
#pragma once

#include "game/deals/CardSolvableRound.h"
#include "game/util/Singleton.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// roundList holds the non-empty lines of the file "ey" in the streaming-assets folder, in file
// order, as raw text; a line is parsed only when it is chosen. The list is filled in one step by the
// loading routine that starts with the component, and stays empty when the file is missing.
//
// GetRound(index) takes the line at index, or at index modulo the count when index is past the end.
// Both GetRound and GetRandomRound give a fresh record that the caller owns, or nullopt when there is
// no deal to give: the list is empty (not loaded yet, or no file), the index is negative, or the
// chosen line cannot be dealt (logged with "====ex="). The dealing then deals the shuffled pack by
// column capacity.
class SolvableData : public Singleton<SolvableData> {
  public:
    static constexpr const char* FILE_NAME = "ey";

    std::vector<std::string> roundList;

    void Start() override;

    std::optional<CardSolvableRound> GetRound(int index) const;
    std::optional<CardSolvableRound> GetRandomRound() const;

    // The deals of a file's text: the pieces between LF that are not empty.
    static std::vector<std::string> SplitRounds(std::string_view text);

  private:
    eng::Routine LoadRounds();
};

} // namespace game
