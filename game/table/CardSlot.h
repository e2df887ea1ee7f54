// A pile of cards, the base of the four kinds (column, stock, waste, foundation).
//
// A pile never lays its cards out at once after a change: it sets `needRefresh`, and lays them out
// at most once a frame. Positions are local positions in the card container; `parentPosition` is
// the position of the pile's layout anchor. Each pile owns one card move controller.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/table/KlondikeRules.h"
#include "game/table/MoveCardCtrl.h"
#include "game/table/TableInput.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Sprite;
}

namespace game {

class CardBase;
struct Move;

class CardSlot : public eng::Component {
  public:
    enum class Type : int { empty = 0, deck = 1, draw = 2, site = 3, anchor = 4 };

    float flipCardSpace = 0;
    float unflipCardSpace = 0;
    std::string type = "CardSlot";
    int anchorIndex = 0;
    std::vector<CardBase*> cardStack;
    bool needRefresh = false;
    bool moving = false;
    std::unique_ptr<MoveCardCtrl> moveCtrl;
    int baseDepth = 200;
    TableHooks* table = nullptr; // where this pile reports what happened
    eng::Vec3 parentPosition;
    std::string placeCardSound = "place_card-wav";
    std::string dropCardSound = "place_card-wav";

    // Makes a pile object of the given kind under parent; nullptr for an unknown kind.
    static CardSlot* Create(Type type, eng::GameObject* parent);

    void Update() override;

    virtual void Init(TableHooks* hooks, int index);
    std::string ToJsonString() const;
    // Adds the recorded cards, found in deck by suit and rank; false (adding nothing) when the record
    // cannot be read or names a card that is not in deck.
    virtual bool FromJsonString(const std::string& data, const std::vector<CardBase*>& deck);
    virtual void SetParent(eng::GameObject* parent);
    virtual void AddCards(const std::vector<CardBase*>& cards);
    virtual void Refresh();
    virtual CardBase* GetTopCard() const;
    CardBase* GetLastCard() const;
    virtual void FlipTopCard(bool flip);
    virtual void OnDenySmartMove(const std::vector<CardBase*>& cards);
    virtual void OnReverseMove(const std::vector<CardBase*>& cards, bool flip);
    virtual bool ReverseMove(const Move& move);
    virtual void SmartMove(const std::vector<CardBase*>& cards, CardSlot* source);
    virtual void OnPrepareSmartMove(const std::vector<CardBase*>& cards, CardSlot* target);
    virtual bool OnTapCard(CardBase* card);
    virtual void OnDragCard(CardBase* card);
    virtual void OnDraging(CardBase* card, eng::Vec3 delta);
    virtual void DropCard(const std::vector<CardBase*>& cardList);
    virtual bool OnDropCard(CardBase* card);
    bool IsOverlap(const CardBase* card) const;
    virtual bool CanDropCard(const CardBase* card) const;
    virtual std::vector<eng::Vec3> GetEmptyPosition(int num, CardSlot* cardSlot) const;
    CardBase* PopTopCard(bool remove);
    std::vector<CardBase*> PopTapCards(CardBase* card, bool removeCard);

    int Count() const { return static_cast<int>(cardStack.size()); }
    void Clear() { cardStack.clear(); }
    eng::Vec3 GetPosition() const { return parentPosition; }
    void SetRefresh() { needRefresh = true; }
    bool EqualTo(const CardSlot* s) const { return s && s->anchorIndex == anchorIndex; }
    std::vector<CardBase*> PopCards(int num);
    void ResetCards(const std::vector<CardBase*>& cards);
    void PlayShakingAni(std::vector<CardBase*> cards);
    // The cards as the rules see them, bottom first, and the top card (none when empty).
    std::vector<CardValue> Values() const;
    std::optional<CardValue> TopValue() const;

  protected:
    // The frame that shows where the pile lies, under its cards.
    static eng::Sprite* AddOutline(eng::GameObject* go, const std::string& spriteName);
    // Plays a sound by name through the sound manager, when there is one.
    void PlaySound(const std::string& name) const;
    // This pile's part of a tap move or a drop whose cards target has taken: the count cards leave
    // this pile, its new top card turns up, and the move is recorded (and so scored).
    void LeaveTo(const CardSlot* target, int count);
    // Tells the game a hook's news, when it listens.
    void Report(std::function<void()> TableHooks::*hook) const;
};

} // namespace game
