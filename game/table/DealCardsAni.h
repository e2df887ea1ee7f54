// The dealing animation: passes over the seven columns, one card per column per pass, each card
// flying from the stock point to its place; then the rest of the pack becomes the stock and every
// column's top card is turned up. With a deal record each column gets exactly the cards it names.
#pragma once

#include "engine/core/Component.h"
#include "game/deals/CardSolvableRound.h"
#include "game/util/Singleton.h"

#include <optional>
#include <vector>

namespace game {

class CardAnchor;
class CardBase;
class CardDeck;

class DealCardsAni : public eng::Component {
  public:
    std::vector<CardBase*> deck;
    CardDeck* cardDeck = nullptr;
    std::vector<CardAnchor*> cardAnchorList;
    std::optional<CardSolvableRound> round;
    bool finish = true;

    void Start() override { finish = true; }
    void StartDeal(std::vector<CardBase*> pack, CardDeck* stock, std::vector<CardAnchor*> columns,
                   std::optional<CardSolvableRound> dealRecord);
    void MoveCard(CardAnchor* column, CardBase* card);

  private:
    eng::Routine Deal();
    // The deal record fits the pack: every named card is still to be dealt, each named once.
    bool RecordFits() const;
    int depth = 200;
};

// A development switch that makes every new ordinary game deal one fixed line.
class CardDebug : public Singleton<CardDebug> {
  public:
    static constexpr const char* debugData =
        "3-2 |0-11 2-7 |2-6 2-12 3-4 |0-10 3-12 0-9 1-13 |1-4 0-1 3-10 2-2 3-9 "
        "|0-8 2-4 1-10 1-8 1-2 3-3 |1-12 2-5 2-3 1-7 0-5 3-13 0-4";
    bool isDebugOn = false;
    std::optional<CardSolvableRound> GetDebugCards() const { return CardSolvableRound::TryParse(debugData); }
};

} // namespace game
