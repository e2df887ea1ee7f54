// The base pile: records, layout, taps, drags, drops and undo shared by every kind.
#include "game/table/CardSlot.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "game/screens/SoundManager.h"
#include "game/table/CardAnchor.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/CardSite.h"
#include "game/table/Move.h"
#include "game/table/MoveRule.h"
#include "game/table/PileRecords.h"

#include <algorithm>
#include <cmath>

namespace game {
using eng::Vec3;

// Makes piles of each kind and holds the behavior they share, with cardStack ordered from bottom
// to top. A tap or a drag gathers the touched card and those above it without removing them, and
// MoveRule looks for a target. If there is one, the target adds the cards first, then LeaveTo
// removes them here and records the move; otherwise the pile is left as it was. ReverseMove undoes
// a record from the pile that received the cards. Init must run before Update or any move, since
// it creates moveCtrl, and layout is put off to Update through needRefresh.
CardSlot* CardSlot::Create(Type type, eng::GameObject* parent) {
    eng::Engine* e = eng::Engine::Current();
    if (!e) {
        return nullptr;
    }
    auto make = [&](const char* name) { return e->CreateObject(name, parent); };
    switch (type) {
    case Type::empty:
        return make("CardSlot")->AddComponent<CardSlot>();
    case Type::deck:
        return CardDeck::Build(make("CardDeck"));
    case Type::draw:
        return make("CardDraw")->AddComponent<CardDraw>();
    case Type::site:
        return CardSite::Build(make("CardSite"));
    case Type::anchor:
        return CardAnchor::Build(make("CardAnchor"));
    }
    return nullptr;
}

void CardSlot::Update() {
    if (needRefresh) {
        // Cleared before the call, so that a request made during Refresh is kept for the next
        // update.
        needRefresh = false;
        Refresh();
    }
    moveCtrl->OnUpdate();
}

void CardSlot::Init(TableHooks* hooks, int index) {
    type = "CardSlot";
    placeCardSound = "place_card-wav";
    dropCardSound = "place_card-wav";
    table = hooks;
    anchorIndex = index;
    moveCtrl = std::make_unique<MoveCardCtrl>(this);
}

std::string CardSlot::ToJsonString() const {
    // Cards are written bottom first, the order in which FromJsonString adds them again.
    CardSlotData record{anchorIndex, {}};
    for (const CardBase* c : cardStack) {
        record.cards.push_back({c->suit, c->rank, c->flip});
    }
    return WriteJsonRecord(record);
}

bool CardSlot::FromJsonString(const std::string& data, const std::vector<CardBase*>& deck) {
    std::string error;
    std::optional<CardSlotData> record = ParseJsonRecord<CardSlotData>(data, &error);
    if (!record) {
        eng::Log("====ex= pile record: " + error);
        return false;
    }
    std::vector<CardBase*> found;
    // Records name cards by suit and rank, and the existing objects of the pack are looked up; no
    // card is created. An unknown card is skipped and the load still succeeds, while an unreadable
    // record fails before anything changes.
    for (const CardData& cd : record->cards) {
        auto it = std::find_if(deck.begin(), deck.end(),
                               [&cd](const CardBase* c) { return c->suit == cd.suit && c->rank == cd.rank; });
        if (it == deck.end()) {
            eng::Log("====ex= pile record names no card of the pack: suit " + std::to_string(cd.suit) +
                     " rank " + std::to_string(cd.rank) + "; skipped");
            continue;
        }
        (*it)->Flip(cd.flip, false);
        found.push_back(*it);
    }
    // Comes after the recorded faces are set, so a pile whose AddCards turns cards its own way,
    // such as the stock or the waste, has the last word.
    AddCards(found);
    needRefresh = true;
    return true;
}

void CardSlot::SetParent(eng::GameObject* parent) {
    gameObject->SetParent(parent);
    gameObject->localScale = {1, 1, 1};
    gameObject->localPosition = {0, 0, 0};
    // Cards are positioned in the card container and not under the pile, so the anchor's position
    // is kept here for the layout.
    parentPosition = parent ? parent->localPosition : Vec3{};
    needRefresh = true;
}

// Adds cards bottom first and makes this pile their slot. It does not take them out of their
// former pile; the caller has to do that.
void CardSlot::AddCards(const std::vector<CardBase*>& cards) {
    for (CardBase* c : cards) {
        c->slot = this;
        cardStack.push_back(c);
    }
}

void CardSlot::Refresh() {
    for (std::size_t i = 0; i < cardStack.size(); ++i) {
        CardBase* c = cardStack[i];
        c->SetPosition(parentPosition);
        c->state = CardBase::State::ide;
        c->SetDepth(baseDepth + static_cast<int>(i));
    }
}

std::vector<CardValue> CardSlot::Values() const {
    std::vector<CardValue> out;
    out.reserve(cardStack.size());
    for (const CardBase* c : cardStack) {
        out.push_back(c->ToCardData());
    }
    return out;
}

std::optional<CardValue> CardSlot::TopValue() const {
    if (const CardBase* top = GetTopCard()) {
        return top->ToCardData();
    }
    return std::nullopt;
}

// Takes a pointer to the hook member, so the hook is looked up only once table is known to be set.
// A pile without hooks reports nothing.
void CardSlot::Report(std::function<void()> TableHooks::*hook) const {
    if (table) {
        TableHooks::Tell(table->*hook);
    }
}

CardBase* CardSlot::GetTopCard() const {
    return cardStack.empty() ? nullptr : cardStack.back();
}
// Returns the bottom card, the front of the list. In the stock this is the same card that its
// GetTopCard returns.
CardBase* CardSlot::GetLastCard() const {
    return cardStack.empty() ? nullptr : cardStack.front();
}
void CardSlot::FlipTopCard(bool /*flip*/) {}

CardBase* CardSlot::PopTopCard(bool remove) {
    if (cardStack.empty()) {
        return nullptr;
    }
    CardBase* c = cardStack.back();
    if (remove) {
        cardStack.pop_back();
    }
    return c;
}

std::vector<CardBase*> CardSlot::PopCards(int num) {
    // A request for more cards than the pile holds takes none at all, not as many as there are.
    if (num < 0 || Count() < num) {
        return {};
    }
    std::vector<CardBase*> out(cardStack.end() - num, cardStack.end());
    cardStack.erase(cardStack.end() - num, cardStack.end());
    for (CardBase* c : out) {
        eng::Log("CardSlot PopCards card = " + c->ToString());
    }
    return out;
}

std::vector<CardBase*> CardSlot::PopTapCards(CardBase* card, bool removeCard) {
    std::vector<CardBase*> out;
    auto it = std::find(cardStack.begin(), cardStack.end(), card);
    if (it != cardStack.end()) {
        // The group runs from the touched card to the top: touching Q in K, Q, J gives Q, J. A
        // card that is not in this pile gives an empty group, which callers must check.
        out.assign(it, cardStack.end());
        if (removeCard) {
            cardStack.erase(it, cardStack.end());
        }
    }
    eng::Log("=== Print PopTapCards");
    for (CardBase* c : out) {
        eng::Log("pop card = " + c->ToString());
    }
    eng::Log("=== End Print PopTapCards");
    return out;
}

void CardSlot::ResetCards(const std::vector<CardBase*>& cards) {
    for (CardBase* c : cards) {
        c->StopShaking();
    }
}

eng::Sprite* CardSlot::AddOutline(eng::GameObject* go, const std::string& spriteName) {
    auto* outline = go->AddComponent<eng::Sprite>();
    outline->SetSprite(spriteName);
    outline->width = 96;
    outline->height = 136;
    outline->depth = -1;
    return outline;
}

void CardSlot::PlaySound(const std::string& name) const {
    if (SoundManager* sm = SoundManager::Instance()) {
        sm->PlaySound(name);
    }
}

void CardSlot::OnDenySmartMove(const std::vector<CardBase*>& cards) {
    PlaySound("card_error-wav");
    PlayShakingAni(cards);
}

void CardSlot::PlayShakingAni(std::vector<CardBase*> cards) {
    // The cards are a parameter and not a capture: the routine keeps its own copy of parameters
    // across the wait, whereas captures would live in the lambda object, which is gone once this
    // statement ends.
    StartRoutine([](std::vector<CardBase*> group) -> eng::Routine {
        for (CardBase* c : group) {
            c->ShakeCard();
        }
        co_await eng::NextFrame{};
    }(std::move(cards)));
}

void CardSlot::LeaveTo(const CardSlot* target, int count) {
    // Removes by count, which hits the right cards because a moved group always reaches to the
    // top. Their slot is not touched, as the target has already set it to itself.
    PopCards(count);
    CardBase* top = GetTopCard();
    // Looks at the card just uncovered. If it lies face down it is turned up, and the record
    // remembers this so that undo can turn it down again; an emptied pile records false.
    bool flip = top && !top->flip;
    if (flip) {
        FlipTopCard(true);
    }
    Move m = Move::CreateMove(anchorIndex, target->anchorIndex, count, flip, 0, false);
    if (MoveHistory* h = MoveHistory::Instance()) {
        h->Add(m);
    }
    needRefresh = true;
}

void CardSlot::OnReverseMove(const std::vector<CardBase*>& cards, bool flip) {
    // Must happen before the cards return, while the card to turn down is still the top one.
    if (flip) {
        FlipTopCard(false);
    }
    moveCtrl->SmartMove(
        cards, [this](MoveCardCtrl::State) { needRefresh = true; }, nullptr);
    AddCards(cards);
    Report(&TableHooks::pileChanged);
}

bool CardSlot::ReverseMove(const Move& move) {
    // Undo runs on the pile that holds the cards now; move.from names the one they go back to.
    CardSlot* from = MoveRule::Instance() ? MoveRule::Instance()->Slot(move.from) : nullptr;
    if (!from || move.count <= 0 || move.count > Count()) {
        // Only a damaged saved history can ask for this; moving nothing keeps the table whole.
        eng::Log("====ex= undo record dropped: " + move.ToString() + ", count " + std::to_string(move.count) +
                 ", pile holds " + std::to_string(Count()));
        return false;
    }
    std::vector<CardBase*> cards = PopCards(move.count);
    // Set for draws from the stock, whose OnReverseMove puts cards in at the front one at a time.
    // Other moves keep their order from bottom to top.
    if (move.reverse) {
        std::reverse(cards.begin(), cards.end());
    }
    from->OnReverseMove(cards, move.flip);
    needRefresh = true;
    return true;
}

void CardSlot::SmartMove(const std::vector<CardBase*>& cards, CardSlot* source) {
    // The slide is started before the cards join the list, because GetEmptyPosition counts from
    // the cards present and would otherwise place them too far down. They belong to the pile from
    // then on, even while still sliding.
    moveCtrl->SmartMove(
        cards, [this](MoveCardCtrl::State) { needRefresh = true; }, source);
    AddCards(cards);
}

void CardSlot::OnPrepareSmartMove(const std::vector<CardBase*>& cards, CardSlot* target) {
    // For a moment the group is in both lists. The target goes first, so that it has taken over
    // the cards before LeaveTo uncovers the next one and writes the record.
    target->SmartMove(cards, target);
    LeaveTo(target, static_cast<int>(cards.size()));
}

bool CardSlot::OnTapCard(CardBase* card) {
    if (!card->flip || moving) {
        return false;
    }
    // Nothing is removed yet, so a refused tap leaves the pile whole and only shakes the group.
    std::vector<CardBase*> group = PopTapCards(card, false);
    ResetCards(group);
    if (group.empty()) {
        return false;
    }
    CardSlot* target = nullptr;
    if (MoveRule::SmartMove(group, this, target)) {
        OnPrepareSmartMove(group, target);
        PlaySound(placeCardSound);
        Report(&TableHooks::moveMade);
    } else {
        OnDenySmartMove(group);
    }
    return false;
}

void CardSlot::OnDragCard(CardBase* card) {
    eng::Log("OnDragCard card = " + card->ToString() +
             ", card.Dragable () = " + (card->Dragable() ? "True" : "False"));
    // A card that is still shaking after a refusal may be picked up at once; ResetCards below
    // stops the shake. Cards that are sliding or turning may not.
    if (!card->clickable || !card->flip ||
        !(card->state == CardBase::State::ide || card->state == CardBase::State::shake)) {
        return;
    }
    std::vector<CardBase*> group = PopTapCards(card, false);
    eng::Log("PopTapCards dragCards = " + std::to_string(group.size()) + ", moveCtrl == null ? False");
    ResetCards(group);
    if (group.empty()) {
        return;
    }
    moveCtrl->Set(group);
    moveCtrl->SetState(MoveCardCtrl::State::normal_move);
    // Only the touched card enters the drag state, though the whole group follows through
    // moveCtrl. The cards also stay in cardStack until a drop succeeds.
    card->state = CardBase::State::drag;
}

void CardSlot::OnDraging(CardBase* /*card*/, Vec3 delta) {
    moveCtrl->Move(delta);
}

void CardSlot::DropCard(const std::vector<CardBase*>& cardList) {
    AddCards(cardList);
    needRefresh = true;
}

bool CardSlot::OnDropCard(CardBase* card) {
    eng::Log("OnDropCard card = " + card->ToString());
    for (CardBase* c : moveCtrl->cardList) {
        c->state = CardBase::State::ide;
    }
    // A copy, so the group stays intact whatever happens to the controller's list while the drop
    // is carried out.
    std::vector<CardBase*> group = moveCtrl->cardList;
    CardSlot* target = nullptr;
    if (MoveRule::Release(group, target)) {
        target->DropCard(group);
        LeaveTo(target, static_cast<int>(group.size()));
        PlaySound(dropCardSound);
        moveCtrl->SetState(MoveCardCtrl::State::none);
        Report(&TableHooks::moveMade);
        return true;
    }
    // The cards never left this pile, so a failed drop only has to slide them back and lay them
    // out again.
    moveCtrl->ReverseMove([this](MoveCardCtrl::State) { needRefresh = true; });
    return false;
}

bool CardSlot::IsOverlap(const CardBase* card) const {
    // An empty pile is measured from its anchor, any other from its top card, so a long column is
    // hit at its end.
    Vec3 ref = parentPosition;
    if (const CardBase* top = GetTopCard()) {
        eng::Log("IsOverlap cardStack > 0 last card = " + top->ToString());
        ref = top->GetPosition();
    }
    Vec3 p = card->GetPosition();
    float dx = std::abs(ref.x - p.x), dy = std::abs(ref.y - p.y);
    eng::Log("IsOverlap deltaX = " + std::to_string(dx) + ", deltaY = " + std::to_string(dy));
    // Both limits are exclusive: distances of 59 and 109 overlap, while 60 across or 110 down does
    // not.
    return dx < 60 && dy < 110;
}

bool CardSlot::CanDropCard(const CardBase* /*card*/) const {
    // The plain pile takes no card; kinds that accept drops override this.
    return false;
}

std::vector<Vec3> CardSlot::GetEmptyPosition(int num, CardSlot* /*cardSlot*/) const {
    float y = parentPosition.y;
    // Walks down past the present cards, with a step that depends on each one's face. If the steps
    // were 30 face up and 10 face down, a pile at y = 0 with one card of each would put two new
    // cards at -40 and -70.
    for (const CardBase* c : cardStack) {
        y -= c->flip ? flipCardSpace : unflipCardSpace;
    }
    std::vector<Vec3> out;
    for (int i = 0; i < num; ++i) {
        out.push_back({parentPosition.x, y - flipCardSpace * static_cast<float>(i), parentPosition.z});
    }
    return out;
}

} // namespace game
