// The card-back catalogue: the backs the card-back atlas holds, in number order, and the order the
// picker shows them in.
#pragma once

#include "game/util/Singleton.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class GameSetting;

// Built once, when the boot scene creates it: "Card-Back-BG-01", "-02", ... up to the first number
// the atlas lacks, however many higher numbers follow the gap. Without any atlas (a run with no
// resources) the catalogue is empty and every stored name is accepted as it is.
class DataCardback : public Singleton<DataCardback> {
  public:
    static constexpr const char* ATLAS = "CardBack";
    static constexpr const char* DEFAULT_BACK = "Card-Back-BG-01";

    // "Card-Back-BG-" and n in two digits.
    static std::string BackName(int n);
    // The backs from 01 up to the first one for which has() is false.
    static std::vector<std::string> Catalogue(const std::function<bool(const std::string&)>& has);
    // The picker's preferred order; backs not listed follow it by number.
    static const std::vector<std::string>& SortedCardBack();
    // The two-digit object name of each back, in catalogue order: its place in the preferred order
    // when listed there, otherwise the next free number after the list, in catalogue order. The grid
    // shows its tiles sorted by these names.
    static std::vector<std::string> TileNames(const std::vector<std::string>& backs);

    void Awake() override;
    const std::vector<std::string>& Backs() const { return backs; }
    bool Accepts(const std::string& name) const;
    // The back to paint the cards with: the stored one when the atlas holds it; otherwise (an old
    // name, or one from another device's record) the default, which is stored and saved, logged.
    static std::string CheckedCardback(GameSetting& settings);

  private:
    std::vector<std::string> backs;
};

} // namespace game
