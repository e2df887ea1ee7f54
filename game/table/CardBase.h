// A playing card: suit, rank, face, touch state, and its look in five card-front styles.
//
// The 52 cards are made once and live for the whole run; games only move them between piles, turn
// them and slide them. A card's position is a local position in the card container, comparable with
// the piles' anchor positions. The card object carries its draw layer (`depthPanel`, higher drawn in
// front), its position tween and, per style, a root with the face, the back, two shadows and the
// animated part that plays "AM_Card_Show" (turn-up) and "AM_Card_Shake" (refusal).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tween.h"
#include "engine/ui/Widget.h"
#include "game/table/KlondikeRules.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class CardSlot;
struct TableHooks;

// Relays the end events of a style's animations to the card.
class CardShake : public eng::Component {
  public:
    std::function<void()> cb;     // end of the shake
    std::function<void()> flipCB; // end of the turn-up
    void OnShakeStop() {
        if (cb) {
            cb();
        }
    }
    void OnFlipStop() {
        if (flipCB) {
            flipCB();
        }
    }
};

class CardBase : public eng::Component, public eng::TouchHandler {
  public:
    enum Suit : int { Diamonds = 0, Hearts = 1, Spades = 2, Clubs = 3 };
    enum class State : int { ide = 0, click = 1, drag = 2, shake = 3, move = 4, flip = 5, auto_move = 6 };
    static constexpr int STYLE_COUNT = 5;
    static constexpr const char* TEMPLATE_PATH = "Prefabs/CardBase";

    using CardData = CardValue;

    int suit = Diamonds;
    int rank = 1;
    bool flip = false; // face up
    bool clickable = false;
    State state = State::ide;
    CardSlot* slot = nullptr;
    const TableHooks* table = nullptr; // where a touch asks whether cards may move, and reports
    eng::Vec3 myPosition;
    float scaleDiff = 1;
    int style = 0;

    // Display parts, one entry per style.
    std::vector<eng::GameObject*> styleGo;
    std::vector<eng::Sprite*> cardColorStyle, cardColorBigStyle, cardNumberStyle, cardBackStyle;
    std::vector<eng::Animation*> aniStyle;
    std::vector<CardShake*> shakeStyle;
    std::vector<eng::GameObject*> frontShadowStyle, backShadowStyle;
    eng::TweenPosition* tweenPosition = nullptr;
    eng::Panel* depthPanel = nullptr;

    // Makes a card object from the card template under parent, at position zero and scale one.
    static CardBase* Create(eng::GameObject* parent);
    // Registers the card template under its resource path.
    static void RegisterTemplate(eng::Engine& engine);

    void Start() override;
    void SetCard(int suit, int rank, bool f);
    void SetStyle(int style);
    void SetCardBack(const std::string& textureName);
    void Flip(bool f, bool ani);
    void SetPosition(eng::Vec3 position);
    // Left-handed landscape: the cards of a pile in the "Left" layout group all lie on one point,
    // the pile's own place; answers false (point untouched) for any other pile or layout.
    static bool OnePilePoint(const CardSlot* slot, eng::Vec3& point);
    void MoveTo(eng::Vec3 position, float speed);
    eng::Vec3 GetPosition() const;
    eng::Vec3 GetWorldPosition() const;
    void SetDepth(int depth);
    int GetDepth() const;
    void SetSlot(CardSlot* s) { slot = s; }
    CardSlot* GetSourceSlot() const { return slot; }
    void Show(bool show);
    void ShakeCard();
    void StopShaking();
    void ShakeStop() { state = State::ide; }
    void FlipStop() { state = State::ide; }
    void SetIdle() { state = State::ide; }
    void ShowShadows();
    void HideShadows();
    CardData ToCardData() const { return {suit, rank, flip}; }
    CardBase* Duplicate(CardSlot* cardSlot);
    bool IsEqual(const CardBase* c) const { return c && c->suit == suit && c->rank == rank; }
    bool IsRed() const { return KlondikeRules::IsRed(suit); }
    bool IsSameColor(const CardBase* peer) const { return peer && IsRed() == peer->IsRed(); }
    std::string ToString() const;
    static const char* SuitName(int suit);

    eng::Sprite* cardColorBig() const { return cardColorBigStyle[static_cast<std::size_t>(style)]; }
    eng::Sprite* cardBack() const { return cardBackStyle[static_cast<std::size_t>(style)]; }
    eng::Animation* ani() const { return aniStyle[static_cast<std::size_t>(style)]; }
    CardShake* shakeRelay() const { return shakeStyle[static_cast<std::size_t>(style)]; }
    // Size in UI units of the current style's card-back sprite.
    float width() const;
    float height() const;

    // Touch handlers.
    void OnClick() override;
    void OnDragStart() override;
    void OnDrag(float dx, float dy) override;
    void OnDragEnd() override;
    void OnApplicationFocus(bool focused) override;
    bool Clickable() const { return clickable && state == State::ide; }
    bool Dragable() const { return clickable && flip && (state == State::ide || state == State::shake); }

  private:
    std::string backName = "Card-Back-BG-01";
};

} // namespace game
