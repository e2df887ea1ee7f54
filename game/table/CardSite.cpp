// Foundations.
#include "game/table/CardSite.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "game/settings/GameSetting.h"
#include "game/table/CardBase.h"
#include "game/util/GameAdHelper.h"

namespace game {
namespace {
// Runs the foundations: cards stack on CardPoint, the next one is accepted by KlondikeRules
// against the current top, and only the top may leave. A card can arrive by a slide (SmartMove) or
// by a released drag (DropCard), and both end in LandingRoutine, which bursts particles and then
// plays a sound. Build makes one effect per orientation, and the routine picks between them at the
// time of landing. Layout and slide targets both use CardPoint, so a card comes to rest where
// Refresh will put it.
eng::GameObject* MakeEffect(eng::GameObject* parent, const char* name, float size) {
    eng::GameObject* fx = parent->CreateChild(name, false);
    auto* burst = fx->AddComponent<eng::ParticleBurst>();
    burst->spriteName = "Particle";
    burst->startSize = size;
    // Particles shrink to three tenths: a start size of 22 ends at 6.6, and 25 at 7.5.
    burst->endSize = size * 0.3f;
    burst->startColor = eng::Color::Rgb(0xfff2b0);
    burst->endColor = eng::Color::Rgb(0xffc040, 0);
    burst->depth = 5;
    return fx;
}
} // namespace

CardSite* CardSite::Build(eng::GameObject* go) {
    AddOutline(go, "Slot_Foundation");
    auto* site = go->AddComponent<CardSite>();
    // The effect must draw over the cards that land, so it has a layer of its own.
    eng::GameObject* layer = go->CreateChild("FX");
    layer->AddComponent<eng::Panel>()->depth = 900;
    site->FXParticles = MakeEffect(layer, "FXParticles", 22);
    site->FXLandParticles = MakeEffect(layer, "FXLandParticles", 25);
    return site;
}

void CardSite::Init(TableHooks* hooks, int index) {
    CardSlot::Init(hooks, index);
    type = "CardSite_" + std::to_string(index);
}

eng::Vec3 CardSite::CardPoint() const {
    GameSetting* s = GameSetting::Instance();
    bool leftHanded = s && s->leftHanded == 1;
    eng::Vec3 p = parentPosition;
    // Only right-handed landscape shifts the cards, by 50 units to the right of the anchor;
    // otherwise they lie on the anchor itself.
    if (GameAdHelper::GetOrientationIsLanscape() && !leftHanded) {
        p.x += 50;
    }
    return p;
}

std::vector<eng::Vec3> CardSite::GetEmptyPosition(int num, CardSlot* /*cardSlot*/) const {
    return std::vector<eng::Vec3>(static_cast<std::size_t>(std::max(0, num)), CardPoint());
}

void CardSite::Refresh() {
    float scale = GameAdHelper::GetOrientationIsLanscape() ? 1.15f : 1.0f;
    gameObject->localScale = {scale, scale, scale};
    eng::Vec3 p = CardPoint();
    for (std::size_t i = 0; i < cardStack.size(); ++i) {
        CardBase* c = cardStack[i];
        c->SetPosition(p);
        c->state = CardBase::State::ide;
        c->SetDepth(baseDepth + static_cast<int>(i));
        c->HideShadows();
    }
    if (CardBase* top = GetTopCard()) {
        top->Flip(true, false);
        // AddCards locks the cards it covers, so the card uncovered when the top leaves becomes
        // touchable again here.
        top->clickable = true;
    }
}

bool CardSite::CanDropCard(const CardBase* card) const {
    // An empty foundation passes no value as its top, which leaves the choice of a first card to
    // the rule.
    return KlondikeRules::FoundationTakes(TopValue(), card->ToCardData());
}

void CardSite::AddCards(const std::vector<CardBase*>& cards) {
    // Only the top card of a foundation may leave it, and only alone.
    for (CardBase* c : cardStack) {
        c->clickable = false;
    }
    CardSlot::AddCards(cards);
}

bool CardSite::OnTapCard(CardBase* card) {
    return card == GetTopCard() && CardSlot::OnTapCard(card);
}

void CardSite::OnDragCard(CardBase* card) {
    if (card == GetTopCard()) {
        CardSlot::OnDragCard(card);
    }
}

void CardSite::SmartMove(const std::vector<CardBase*>& cards, CardSlot* cardSlot) {
    int suit = cards.empty() ? 0 : cards.front()->suit;
    moveCtrl->SmartMove(
        cards,
        [this, suit](MoveCardCtrl::State) {
            // The effect waits for the end of the slide, while the card counts as part of the pile
            // from AddCards on. DropCard plays it at once, as a dragged card is already there.
            needRefresh = true;
            PlayOnSiteAnimation(suit, true);
        },
        cardSlot);
    AddCards(cards);
}

void CardSite::DropCard(const std::vector<CardBase*>& cardList) {
    CardSlot::DropCard(cardList);
    PlayOnSiteAnimation(cardList.empty() ? 0 : cardList.front()->suit, true);
}

void CardSite::PlayOnSiteAnimation(int /*suit*/, bool isMusic) {
    StartRoutine(LandingRoutine(isMusic));
}

eng::Routine CardSite::LandingRoutine(bool isMusic) {
    eng::GameObject* fx = GameAdHelper::GetOrientationIsLanscape() ? FXLandParticles : FXParticles;
    if (fx) {
        // The effect is placed relative to the pile, so the anchor is subtracted: {50, 0, 0} in
        // right-handed landscape, zero otherwise.
        fx->localPosition = CardPoint() - parentPosition;
        fx->SetActive(true);
        std::vector<eng::ParticleBurst*> bursts;
        fx->GetComponentsInChildren(bursts);
        for (eng::ParticleBurst* b : bursts) {
            b->Emit(18);
        }
    }
    co_await eng::Seconds(0.2);
    // The sound follows the burst by 0.2 seconds; the wait suspends only this routine.
    PlaySound(isMusic ? "cardbacksite-wav" : "draw_card1-wav");
    co_await eng::Seconds(0.6);
}

} // namespace game
