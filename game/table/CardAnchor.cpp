// Tableau columns.
#include "game/table/CardAnchor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "game/table/CardBase.h"
#include "game/util/GameAdHelper.h"

namespace game {

// Places a column's cards from parentPosition downward and works out how far apart they lie.
// Refresh calls Refactory first to set the spacing, then gives every card its position and depth;
// GetEmptyPosition uses the stored spacing to tell where further cards would land. Questions of
// the game's rules go to KlondikeRules.
CardAnchor* CardAnchor::Build(eng::GameObject* go) {
    AddOutline(go, "Slot_Empty");
    return go->AddComponent<CardAnchor>();
}

void CardAnchor::Init(TableHooks* hooks, int index) {
    CardSlot::Init(hooks, index);
    flipCardSpace = defaultflipCardSpace;
    unflipCardSpace = 15;
    type = "CardAnchor_" + std::to_string(index);
}

// Eleven face-up cards 136 high total 136 + 11 * 50 = 686. Against the landscape limit of 600, the
// excess of 86 is shared by ten gaps: 50 - 8.6 = 41.4. Starting from 50 and not from the current
// flipCardSpace keeps repeated calls from shrinking it further.
void CardAnchor::Refactory() {
    float total = cardStack.empty() ? 0 : cardStack.front()->height();
    int faceUp = 0;
    for (const CardBase* c : cardStack) {
        if (c->flip) {
            total += 50;
            ++faceUp;
        } else {
            total += unflipCardSpace;
        }
    }
    eng::Log("==totalHeight====" + std::to_string(total));
    float limit = GameAdHelper::GetOrientationIsLanscape() ? 600.0f : 1200.0f;
    // With fewer than two face-up cards there is no gap to close, and faceUp - 1 could be zero.
    if (total > limit && faceUp > 1) {
        flipCardSpace = 50 - (total - limit) / static_cast<float>(faceUp - 1);
    } else {
        flipCardSpace = 50;
    }
}

void CardAnchor::Refresh() {
    Refactory();
    eng::Vec3 p = parentPosition;
    for (std::size_t i = 0; i < cardStack.size(); ++i) {
        CardBase* c = cardStack[i];
        if (i > 0) {
            // The gap depends on the card above, not on this one.
            p.y -= cardStack[i - 1]->flip ? flipCardSpace : unflipCardSpace;
        }
        c->SetPosition(p);
        c->SetDepth(baseDepth + static_cast<int>(i));
        if (c->flip) {
            c->clickable = true;
        }
    }
}

std::vector<eng::Vec3> CardAnchor::GetEmptyPosition(int num, CardSlot* /*cardSlot*/) const {
    std::vector<eng::Vec3> out;
    eng::Vec3 p = parentPosition;
    if (const CardBase* top = GetTopCard()) {
        p = top->GetPosition();
        p.y -= top->flip ? flipCardSpace : unflipCardSpace;
    }
    for (int i = 0; i < num; ++i) {
        out.push_back(p);
        p.y -= flipCardSpace;
    }
    return out;
}

void CardAnchor::FlipTopCard(bool flip) {
    CardBase* top = GetTopCard();
    if (top && top->flip != flip) {
        top->Flip(flip, true);
        top->clickable = flip;
    }
}

bool CardAnchor::CanDropCard(const CardBase* card) const {
    return KlondikeRules::ColumnTakes(TopValue(), card->ToCardData());
}

eng::Vec3 CardAnchor::GetDealPosition() const {
    eng::Vec3 p = parentPosition;
    // Counts every card at the face-down step: with three cards down, the next goes 45 lower.
    p.y -= unflipCardSpace * static_cast<float>(cardStack.size());
    return p;
}

bool CardAnchor::HaveUnflipCard() const {
    return KlondikeRules::HasFaceDown(Values());
}

std::vector<CardBase*> CardAnchor::GetFlippedCards() const {
    std::vector<CardBase*> out;
    for (CardBase* c : cardStack) {
        if (c->flip) {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace game
