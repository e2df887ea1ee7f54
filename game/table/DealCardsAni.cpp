// The dealing animation.
#include "game/table/DealCardsAni.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/screens/SoundManager.h"
#include "game/table/CardAnchor.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"

#include <algorithm>
#include <set>

namespace game {

// Takes over the pack, the stock and the columns, then hands the work to the Deal routine.
// `finish` stays false from here until the last column has turned up its top card, and `depth`
// restarts at 200 for each deal.
void DealCardsAni::StartDeal(std::vector<CardBase*> pack, CardDeck* stock, std::vector<CardAnchor*> columns,
                             std::optional<CardSolvableRound> dealRecord) {
    deck = std::move(pack);
    cardDeck = stock;
    cardAnchorList = std::move(columns);
    round = std::move(dealRecord);
    if (round && !RecordFits()) {
        // A record that names a card twice, or one not in the pack, cannot be dealt as written.
        eng::Log("====ex= deal record does not fit the pack; dealing by column capacity instead");
        // Without a round, Deal takes its other branch and fills the columns from the front of the
        // pack.
        round.reset();
    }
    finish = false;
    depth = 200;
    StartRoutine(Deal());
}

// Lists past the last column are not checked, because Deal reads one list per column. The set
// insert fails on a repeated suit and rank, so a card named twice gives false just as one missing
// from the pack does.
bool DealCardsAni::RecordFits() const {
    std::set<std::pair<int, int>> named;
    for (std::size_t k = 0; k < round->cardList.size() && k < cardAnchorList.size(); ++k) {
        for (const CardSolvableItem& item : round->cardList[k]) {
            bool inPack = std::any_of(deck.begin(), deck.end(), [&](const CardBase* c) {
                return c->suit == item.suit && c->rank == item.rank;
            });
            if (!inPack || !named.insert({item.suit, item.rank}).second) {
                return false;
            }
        }
    }
    return true;
}

void DealCardsAni::MoveCard(CardAnchor* column, CardBase* card) {
    card->MoveTo(column->GetDealPosition(), 1);
    column->AddCards({card});
}

eng::Routine DealCardsAni::Deal() {
    int passes = 0;
    while (true) {
        ++passes;
        // Each pass puts the undealt cards back on the stock point with rising depths, so a card
        // dealt afterwards gets a higher depth than those still waiting.
        eng::Vec3 stockPoint = cardDeck->GetEmptyPosition(1, nullptr).front();
        for (CardBase* c : deck) {
            c->SetPosition(stockPoint);
            c->SetDepth(depth++);
        }
        if (passes <= 4) {
            if (SoundManager* sm = SoundManager::Instance()) {
                sm->PlaySound("new_deal-wav");
            }
        }
        bool dealt = false;
        for (std::size_t k = 0; k < cardAnchorList.size(); ++k) {
            CardAnchor* column = cardAnchorList[k];
            CardBase* card = nullptr;
            if (round) {
                if (k >= round->cardList.size() || round->cardList[k].empty()) {
                    continue;
                }
                CardSolvableItem item = round->cardList[k].front();
                round->cardList[k].erase(round->cardList[k].begin());
                auto it = std::find_if(deck.begin(), deck.end(), [&](const CardBase* c) {
                    return c->suit == item.suit && c->rank == item.rank;
                });
                if (it == deck.end()) {
                    continue; // checked before the deal; kept safe all the same
                }
                card = *it;
            } else {
                // With empty columns of capacity 1 to 7, the first pass deals seven cards, the
                // seventh deals one and the eighth none, which ends the loop.
                if (column->Count() >= column->capacity || deck.empty()) {
                    continue;
                }
                card = deck.front();
            }
            card->SetDepth(depth++);
            MoveCard(column, card);
            // `deck` keeps only the undealt cards, so what is left after the loop becomes the
            // stock: 24 of 52 once 28 are dealt.
            deck.erase(std::find(deck.begin(), deck.end(), card));
            dealt = true;
            co_await eng::NextFrame{};
        }
        co_await eng::FixedStep{};
        if (!dealt) {
            break;
        }
    }
    cardDeck->AddCards(deck);
    deck.clear();
    cardDeck->SetRefresh();
    // The columns turn up their top cards one per fixed step, after all dealing is over.
    for (CardAnchor* column : cardAnchorList) {
        column->FlipTopCard(true);
        co_await eng::FixedStep{};
    }
    finish = true;
}

} // namespace game
