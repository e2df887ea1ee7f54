// Cards: the template, faces and backs, turning, placing, shaking and touch handling.
#include "game/table/CardBase.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/res/Resources.h"
#include "game/settings/GameSetting.h"
#include "game/table/CardSlot.h"
#include "game/table/TableInput.h"
#include "game/util/GameAdHelper.h"

#include <algorithm>

namespace game {
namespace {
using eng::GameObject;
using eng::Vec3;

// Builds cards, shows their state and passes touches on to the slot that holds them. Each card
// carries one object tree per style, and the style vectors run in parallel: index k means the same
// style in all of them. Faces, backs and sides are set on every style, so SetStyle only has to
// switch which tree is active. The state field gates input: a tap or drag starts only from
// State::ide, and the animations and the slot's handlers work around that value.
constexpr float CARD_WIDTH = 96;
constexpr float CARD_HEIGHT = 136;
const char* const SUIT_NAMES[] = {"Diamonds", "Hearts", "Spades", "Clubs"};

// Only the x scale grows, from 5% to full width, so the card seems to turn about its upright axis.
eng::AnimationClip ShowClip() {
    eng::AnimationClip clip;
    clip.name = "AM_Card_Show";
    clip.length = 0.16f;
    eng::AnimationTrack scale;
    scale.property = eng::AnimationTrack::Property::Scale;
    scale.keys = {{0, {0.05f, 1, 1}}, {0.16f, {1, 1, 1}}};
    clip.tracks.push_back(scale);
    return clip;
}

// The swings fade out, and the first and last keys are zero, so the card ends where it began. The
// offsets apply to the Anim child, which leaves the card's own position to the tween.
eng::AnimationClip ShakeClip() {
    eng::AnimationClip clip;
    clip.name = "AM_Card_Shake";
    clip.length = 0.32f;
    eng::AnimationTrack pos;
    pos.property = eng::AnimationTrack::Property::Position;
    pos.keys = {{0, {0, 0, 0}},     {0.04f, {-9, 0, 0}}, {0.10f, {9, 0, 0}}, {0.16f, {-7, 0, 0}},
                {0.22f, {6, 0, 0}}, {0.27f, {-3, 0, 0}}, {0.32f, {0, 0, 0}}};
    clip.tracks.push_back(pos);
    return clip;
}

eng::Sprite* AddSprite(GameObject* parent, const char* name, int depth) {
    GameObject* go = parent->CreateChild(name);
    auto* s = go->AddComponent<eng::Sprite>();
    s->depth = depth;
    s->width = CARD_WIDTH;
    s->height = CARD_HEIGHT;
    return s;
}

GameObject* BuildCard(GameObject* parent) {
    GameObject* go = parent->CreateChild("CardBase");
    auto* panel = go->AddComponent<eng::Panel>();
    panel->width = CARD_WIDTH;
    panel->height = CARD_HEIGHT;
    panel->touchable = true;
    auto* tween = go->AddComponent<eng::TweenPosition>();
    tween->duration = 0.2f;
    tween->ease = eng::Tween::Ease::EaseOut;
    // The tween stays off until MoveTo starts it.
    tween->SetEnabled(false);
    auto* card = go->AddComponent<CardBase>();
    card->depthPanel = panel;
    card->tweenPosition = tween;
    for (int k = 0; k < CardBase::STYLE_COUNT; ++k) {
        std::string suffix = "-s" + std::to_string(k + 1);
        GameObject* root = go->CreateChild("Style" + std::to_string(k + 1), k == 0);
        GameObject* animated = root->CreateChild("Anim");
        auto* anim = animated->AddComponent<eng::Animation>();
        anim->AddClip(ShowClip());
        anim->AddClip(ShakeClip());
        auto* relay = animated->AddComponent<CardShake>();
        // Any clip other than the shake is reported as the end of a flip, so a third clip would
        // need its own branch here.
        anim->onEvent = [relay](const std::string& clip, const std::string& event) {
            if (event != "end") {
                return;
            }
            if (clip == "AM_Card_Shake") {
                relay->OnShakeStop();
            } else {
                relay->OnFlipStop();
            }
        };
        eng::Sprite* backShadow = AddSprite(animated, "BackShadow", 0);
        backShadow->SetSprite("Card-BackShadow" + suffix);
        backShadow->MakePixelPerfect();
        eng::Sprite* frontShadow = AddSprite(animated, "FrontShadow", 1);
        frontShadow->SetSprite("Card-FrontShadow" + suffix);
        frontShadow->MakePixelPerfect();
        eng::Sprite* face = AddSprite(animated, "Face", 2);
        // The back has the highest depth and covers the face. Flip therefore turns a card by
        // hiding or showing the back alone and never touches the face.
        eng::Sprite* back = AddSprite(animated, "Back", 3);
        card->styleGo.push_back(root);
        // One face sprite stands in all three lists, which is why SetCard needs to set the sprite
        // through only one of them.
        card->cardColorStyle.push_back(face);
        card->cardColorBigStyle.push_back(face);
        card->cardNumberStyle.push_back(face);
        card->cardBackStyle.push_back(back);
        card->aniStyle.push_back(anim);
        card->shakeStyle.push_back(relay);
        card->frontShadowStyle.push_back(frontShadow->gameObject);
        card->backShadowStyle.push_back(backShadow->gameObject);
    }
    card->SetCardBack("Card-Back-BG-01");
    // Runs after the loop because Flip walks the style lists, which must be filled by then.
    card->Flip(false, false);
    return go;
}
} // namespace

void CardBase::RegisterTemplate(eng::Engine& engine) {
    engine.Res().RegisterTemplate(TEMPLATE_PATH, BuildCard);
}

// Uses the registered template when an engine with resources has one, and otherwise builds the
// card directly. Returns null if no object came of it.
CardBase* CardBase::Create(GameObject* parent) {
    eng::Engine* engine = eng::Engine::Current();
    GameObject* go = nullptr;
    if (engine && engine->GetServices().resources && engine->Res().HasTemplate(TEMPLATE_PATH)) {
        go = engine->Res().Instantiate(TEMPLATE_PATH, parent);
    } else {
        go = BuildCard(parent);
    }
    if (!go) {
        return nullptr;
    }
    go->localPosition = {0, 0, 0};
    go->localScale = {1, 1, 1};
    return go->GetComponent<CardBase>();
}

const char* CardBase::SuitName(int s) {
    return s >= 0 && s < KlondikeRules::SUIT_COUNT ? SUIT_NAMES[s] : "Unknown";
}

void CardBase::Start() {
    for (CardShake* relay : shakeStyle) {
        relay->cb = [this] { ShakeStop(); };
        relay->flipCB = [this] { FlipStop(); };
    }
    // A clickable flag set before Start runs is lost here.
    clickable = false;
    eng::Engine& e = GetEngine();
    float designHeight = 1280;
    if (const auto* root = e.FindObjectOfType<eng::UIRoot>()) {
        designHeight = root->ActiveHeight();
    }
    // Turns screen pixels into layout units for OnDrag: with a design height of 1280 on a screen
    // 2560 high it is 0.5, so a drag of 10 pixels moves the cards by 5. An unknown height of zero
    // gives 1.
    scaleDiff = e.Device().screenHeight > 0 ? designHeight / static_cast<float>(e.Device().screenHeight) : 1;
}

// Suit 1, rank 12 gives the sprite "Card-Hearts-12-s1" in the first style.
void CardBase::SetCard(int s, int r, bool f) {
    suit = s;
    rank = r;
    Flip(f, false);
    for (std::size_t k = 0; k < cardColorBigStyle.size(); ++k) {
        cardColorBigStyle[k]->SetSprite(std::string("Card-") + SuitName(s) + "-" + std::to_string(r) + "-s" +
                                        std::to_string(k + 1));
    }
}

void CardBase::SetStyle(int newStyle) {
    if (newStyle < 0 || newStyle >= static_cast<int>(styleGo.size())) {
        // A stored style out of range would index past the styles; show the first one instead.
        eng::Log("====ex= card style " + std::to_string(newStyle) + " out of range, using 0");
        newStyle = 0;
    }
    for (GameObject* g : styleGo) {
        g->SetActive(false);
    }
    styleGo[static_cast<std::size_t>(newStyle)]->SetActive(true);
    style = newStyle;
}

void CardBase::SetCardBack(const std::string& textureName) {
    backName = textureName;
    for (eng::Sprite* b : cardBackStyle) {
        b->SetSprite(textureName);
    }
}

// Only a turn to face up can animate; it holds the card in State::flip, in which OnClick and
// OnDragStart refuse input. A turn to face down happens at once and leaves the state alone.
void CardBase::Flip(bool f, bool animate) {
    flip = f;
    for (std::size_t k = 0; k < styleGo.size(); ++k) {
        cardBackStyle[k]->gameObject->SetActive(!f);
        frontShadowStyle[k]->SetActive(f);
        backShadowStyle[k]->SetActive(f);
    }
    if (f && animate) {
        state = State::flip;
        ani()->Play("AM_Card_Show");
    }
}

// Replaces the wanted point in left-handed landscape for slots whose grandparent is named "Left".
// The result adds up the local positions of that object, the anchor and the slot, so all cards of
// such a slot share one point. On false, the point is left untouched.
bool CardBase::OnePilePoint(const CardSlot* slot, Vec3& point) {
    GameSetting* settings = GameSetting::Instance();
    if (!GameAdHelper::GetOrientationIsLanscape() || !settings || settings->leftHanded != 1 || !slot) {
        return false;
    }
    GameObject* anchor = slot->gameObject->Parent();
    if (!anchor || !anchor->Parent() || anchor->Parent()->name != "Left") {
        return false;
    }
    point = anchor->localPosition + anchor->Parent()->localPosition + slot->gameObject->localPosition;
    return true;
}

// Both tween ends are set and the tween is switched off, so a move still under way cannot pull the
// card off again. myPosition records the resting place that StopShaking returns to.
void CardBase::SetPosition(Vec3 position) {
    OnePilePoint(slot, position);
    myPosition = position;
    tweenPosition->from = position;
    tweenPosition->to = position;
    tweenPosition->SetEnabled(false);
    gameObject->localPosition = position;
}

void CardBase::MoveTo(Vec3 position, float speed) {
    tweenPosition->from = gameObject->localPosition;
    // Set to the target before the card gets there, so a StopShaking during the move puts it at
    // the target.
    myPosition = position;
    if (speed > 0) {
        tweenPosition->duration /= speed;
    }
    tweenPosition->to = position;
    tweenPosition->Sample(0, false);
    eng::Log("=MoveTo=CardBase " + ToString() + ", move from = " + std::to_string(tweenPosition->from.x) +
             "," + std::to_string(tweenPosition->from.y) + ", to = " + std::to_string(position.x) + "," +
             std::to_string(position.y));
    tweenPosition->PlayForward();
}

Vec3 CardBase::GetPosition() const {
    return gameObject->localPosition;
}
Vec3 CardBase::GetWorldPosition() const {
    return gameObject->WorldPosition();
}

// Orders whole cards against each other; the sprite depths 0 to 3 only order the parts within a
// card.
void CardBase::SetDepth(int depth) {
    if (depthPanel->depth != depth) {
        depthPanel->depth = depth;
    }
}

int CardBase::GetDepth() const {
    return depthPanel->depth;
}

void CardBase::Show(bool show) {
    gameObject->SetActive(show);
}

void CardBase::ShakeCard() {
    eng::Log("shake card myposition = " + std::to_string(myPosition.x) + "," + std::to_string(myPosition.y));
    state = State::shake;
    ani()->Play("AM_Card_Shake");
}

void CardBase::StopShaking() {
    state = State::ide;
    ani()->Stop();
    // A clip stopped halfway can leave the child off centre, for example at -9, so its offset is
    // cleared by hand.
    ani()->gameObject->localPosition = {0, 0, 0};
    SetPosition(myPosition);
}

void CardBase::ShowShadows() {
    frontShadowStyle[static_cast<std::size_t>(style)]->SetActive(true);
    backShadowStyle[static_cast<std::size_t>(style)]->SetActive(true);
}

void CardBase::HideShadows() {
    frontShadowStyle[static_cast<std::size_t>(style)]->SetActive(false);
    backShadowStyle[static_cast<std::size_t>(style)]->SetActive(false);
}

// The copy points to the same slot but is not added to its stack here. Its back comes from the
// current settings if they exist, else from this card.
CardBase* CardBase::Duplicate(CardSlot* cardSlot) {
    (void)cardSlot;
    CardBase* copy = Create(gameObject->Parent());
    if (!copy) {
        return nullptr;
    }
    copy->gameObject->localPosition = gameObject->localPosition;
    copy->SetCard(suit, rank, flip);
    copy->slot = slot;
    copy->SetStyle(style);
    copy->SetCardBack(GameSetting::Instance() ? GameSetting::Instance()->cardback : backName);
    return copy;
}

std::string CardBase::ToString() const {
    return std::string("Card suit = ") + SuitName(suit) + ", rank = " + std::to_string(rank) +
           ", flip = " + (flip ? "True" : "False");
}

float CardBase::width() const {
    eng::Sprite* b = cardBack();
    return b && b->HasSprite() ? b->width : CARD_WIDTH;
}

// CardAnchor starts its column total from this value, so the fallback of 136 also enters the
// spacing.
float CardBase::height() const {
    eng::Sprite* b = cardBack();
    return b && b->HasSprite() ? b->height : CARD_HEIGHT;
}

// The table hears of the click before the slot handles it. The state is set to click first, so a
// second tap during OnTapCard is refused; if the slot declines the tap, the card returns to
// State::ide, otherwise the state is left as the slot set it.
void CardBase::OnClick() {
    if (!clickable || state != State::ide || (table && !table->Clickable())) {
        return;
    }
    if (table) {
        TableHooks::Tell(table->cardClicked);
    }
    state = State::click;
    if (!slot || !slot->OnTapCard(this)) {
        state = State::ide;
    }
}

// This does not set State::drag itself. OnDrag and OnDragEnd act only in that state, so they do
// nothing if the slot refuses the drag.
void CardBase::OnDragStart() {
    if (clickable && state == State::ide && (!table || table->Clickable()) && slot) {
        slot->OnDragCard(this);
    }
}

void CardBase::OnDrag(float dx, float dy) {
    if (state == State::drag && slot) {
        slot->OnDraging(this, Vec3{dx * scaleDiff, dy * scaleDiff, 0});
    }
}

void CardBase::OnDragEnd() {
    if (state == State::drag && slot) {
        slot->OnDropCard(this);
    }
}

void CardBase::OnApplicationFocus(bool focused) {
    // A drag cut short by a loss of focus ends as a drop where the cards are.
    if (focused) {
        // Does nothing without a drag in progress, as OnDragEnd checks the state itself.
        OnDragEnd();
    }
}

} // namespace game
