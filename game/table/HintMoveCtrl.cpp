// The hint animation controller.
#include "game/table/HintMoveCtrl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/deals/Utils.h"
#include "game/settings/GameSetting.h"
#include "game/table/CardBase.h"
#include "game/table/CardSlot.h"
#include "game/util/GameAdHelper.h"

#include <cmath>

namespace game {
namespace {
// The name comes from two levels above the pile: its parent is the anchor, and the anchor's parent
// is the group. A missing level gives an empty name, which matches no layout case.
std::string GroupName(const CardSlot* slot) {
    const eng::GameObject* anchor = slot ? slot->gameObject->Parent() : nullptr;
    const eng::GameObject* group = anchor ? anchor->Parent() : nullptr;
    return group ? group->name : std::string();
}

// Moves at most maxStep along the straight line and returns the target itself once it is within
// reach, so a glide never overshoots. From 0 to 10 with a step of 4 it gives 4, 8, then exactly
// 10. The zero length test keeps the division out of reach.
eng::Vec3 Toward(eng::Vec3 from, eng::Vec3 to, float maxStep) {
    eng::Vec3 d = to - from;
    float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len <= maxStep || len == 0) {
        return to;
    }
    return from + d * (maxStep / len);
}
} // namespace

void HintMoveCtrl::Set(const std::vector<CardBase*>& cards) {
    Clear();
    cardList = cards;
    for (std::size_t i = 0; i < cardList.size(); ++i) {
        cardList[i]->SetDepth(depth + static_cast<int>(i));
    }
}

// A speed of 0 means "not worked out yet" to GlideStep, so each hint gets its own speed. The pile,
// the callback and the frame object are left as they are.
void HintMoveCtrl::Clear() {
    cardList.clear();
    movePosition.clear();
    speed = 0;
    state = State::none;
}

std::int64_t HintMoveCtrl::GetTickCount() {
    eng::Engine* e = eng::Engine::Current();
    return e ? e->Clock().UnixMilliseconds() : 0;
}

// A positive delay parks the controller in `delay` and keeps the wanted state in `delayState`
// until the clock reaches `tickCount`; zero or less switches at once.
void HintMoveCtrl::SetState(State s, int delayMs) {
    if (delayMs > 0) {
        tickCount = GetTickCount() + delayMs;
        state = State::delay;
        delayState = s;
    } else {
        state = s;
    }
}

void HintMoveCtrl::HintMove(const std::vector<CardBase*>& cards, eng::GameObject* hint,
                            std::function<void(State)> callback) {
    // Set must come before the positions are filled in, since it clears them.
    Set(cards);
    finCallback = std::move(callback);
    hintGo = hint;
    // `sourceSlot` supplies the places the copies glide to, one for each card.
    if (sourceSlot) {
        movePosition = sourceSlot->GetEmptyPosition(static_cast<int>(cards.size()), nullptr);
    }
    if (!movePosition.empty()) {
        eng::Vec3 first = movePosition.front(), last = movePosition.back();
        // The frame's target is 1 below the first place and then half the height of the fan lower.
        // With places from y = 0 to y = -60 that is -31.
        hintMovePosition = {first.x, first.y - 1 - 0.5f * std::abs(last.y - first.y), 0};
    }
    const eng::GameObject* anchor = sourceSlot ? sourceSlot->gameObject->Parent() : nullptr;
    const eng::GameObject* group = anchor ? anchor->Parent() : nullptr;
    GameSetting* settings = GameSetting::Instance();
    bool left = settings && settings->leftHanded == 1;
    std::string name = GroupName(sourceSlot);
    if (GameAdHelper::GetOrientationIsLanscape()) {
        eng::Log("=========name==" + name);
        if (name == "Center" && group) {
            hintMovePosition = hintMovePosition + group->localPosition;
            if (left) {
                hintMovePosition.x += 51;
            }
        } else if (name == "Left") {
            hintMovePosition.x += left ? -85.0f : -50.0f;
            eng::Log("===hintMovePosition.left==" + std::to_string(hintMovePosition.x));
        } else if (name == "Right") {
            hintMovePosition.x += 50;
        }
    } else if (group) {
        hintMovePosition = hintMovePosition + group->localPosition;
    }
    state = State::show_frame;
}

// A hint runs show_frame, a 500 ms pause, hint_move until the copies arrive, another 500 ms pause,
// then hide_all, which reports and returns to none.
void HintMoveCtrl::OnUpdate() {
    switch (state) {
    case State::delay:
        if (GetTickCount() >= tickCount) {
            state = delayState;
        } else if (eng::Engine* e = eng::Engine::Current()) {
            e->WakeAtUnixMilliseconds(tickCount); // the next step shows on time on a still table
        }
        break;
    case State::show_frame:
        SetState(State::hint_move, 500);
        break;
    case State::hint_move:
        GlideStep();
        break;
    case State::hide_all: {
        // The local copy keeps the callable alive even if the callback replaces `finCallback`
        // while it runs.
        auto cb = finCallback;
        if (cb) {
            cb(State::hint_move);
        }
        Clear();
        break;
    }
    case State::none:
        break;
    }
}

void HintMoveCtrl::GlideStep() {
    if (cardList.empty() || movePosition.empty()) {
        return;
    }
    eng::Engine* e = eng::Engine::Current();
    float dt = e ? static_cast<float>(e->Time().deltaTime) : 0;
    // A pile whose cards lie on one point: the copies glide to where the cards will lie.
    eng::Vec3 landing;
    bool onePoint = CardBase::OnePilePoint(sourceSlot, landing);
    bool allArrived = true;
    for (std::size_t i = 0; i < cardList.size() && i < movePosition.size(); ++i) {
        eng::Vec3 target = onePoint ? landing : movePosition[i];
        CardBase* copy = cardList[i];
        // The first card that still has a distance to cover sets one speed for all the cards and
        // the frame. A distance of 128 gives 300 units per second, so that card needs about 0.43
        // seconds however far it goes.
        if (speed == 0) {
            eng::Vec3 d = target - copy->GetPosition();
            float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            speed = distance * 300.0f / 128.0f;
            eng::Log("distance = " + std::to_string(distance));
        }
        copy->SetPosition(Toward(copy->GetPosition(), target, speed * dt));
        if (!Utils::IsVector3Equals(copy->GetPosition(), target)) {
            allArrived = false;
        }
    }
    if (hintGo) {
        hintGo->localPosition = Toward(hintGo->localPosition, hintMovePosition, speed * dt);
        if (!isShowHint) {
            hintGo->SetActive(false);
        }
    }
    // Only the cards decide the end; the frame's position is not tested.
    if (allArrived) {
        SetState(State::hide_all, 500);
    }
}

} // namespace game
