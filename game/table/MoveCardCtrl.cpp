// The card move controller.
#include "game/table/MoveCardCtrl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/deals/Utils.h"
#include "game/table/CardBase.h"
#include "game/table/CardSlot.h"

#include <algorithm>

namespace game {

// Carries a group of cards either by drag or by tween. For a drag, Move gathers offsets and the
// next OnUpdate applies them once; for a tween, OnUpdate checks whether every card has reached its
// place and then runs the callback. Set loads and raises the group but leaves state at none, so
// dragging begins only when SetState picks normal_move. Each new job bumps work, which shows the
// finishing step whether the callback started another.
void MoveCardCtrl::Set(const std::vector<CardBase*>& cards) {
    Clear();
    ++work;
    cardList = cards;
    for (std::size_t i = 0; i < cardList.size(); ++i) {
        cardList[i]->SetDepth(depth + static_cast<int>(i));
    }
}

// Drops a pending finCallback without calling it, and leaves work alone, so clearing does not
// count as a new job.
void MoveCardCtrl::Clear() {
    cardList.clear();
    movePosition.clear();
    finCallback = nullptr;
    hintSpeed = 0;
    state = State::none;
}

void MoveCardCtrl::Move(eng::Vec3 delta) {
    if (!cardList.empty()) {
        moveDelta = moveDelta + delta;
    }
}

void MoveCardCtrl::MoveCards(const std::vector<CardBase*>& cards, const std::vector<eng::Vec3>& positions,
                             std::function<void(State)> callback) {
    Clear();
    ++work;
    finCallback = std::move(callback);
    cardList = cards;
    movePosition = positions;
    // Give one place per card: they are paired by index, and a card without a place keeps the job
    // from finishing.
    for (std::size_t i = 0; i < cardList.size() && i < movePosition.size(); ++i) {
        cardList[i]->MoveTo(movePosition[i], speedRate);
    }
    state = State::smart_move;
}

void MoveCardCtrl::SmartMove(const std::vector<CardBase*>& cards, std::function<void(State)> callback,
                             CardSlot* cardSlot) {
    Set(cards);
    // Stored after Set, whose Clear would drop it.
    finCallback = std::move(callback);
    movePosition = sourceSlot->GetEmptyPosition(static_cast<int>(cards.size()), cardSlot);
    // Where the cards will lie once the pile lays them out, so that they do not overshoot and snap.
    eng::Vec3 landing;
    if (CardBase::OnePilePoint(cardSlot, landing)) {
        std::fill(movePosition.begin(), movePosition.end(), landing);
    }
    if (!movePosition.empty()) {
        eng::Log("===SmartMove==movePosition====" + std::to_string(movePosition[0].x) + "," +
                 std::to_string(movePosition[0].y));
    }
    for (std::size_t i = 0; i < cardList.size() && i < movePosition.size(); ++i) {
        cardList[i]->MoveTo(movePosition[i], speedRate);
    }
    state = State::smart_move;
}

// Works on the cards still held in cardList, so it must come before any Clear.
void MoveCardCtrl::ReverseMove(std::function<void(State)> callback) {
    ++work;
    finCallback = std::move(callback);
    std::vector<CardBase*> cards = cardList;
    // The group leaves the pile before the places are asked for and rejoins it afterwards, so
    // GetEmptyPosition sees the pile without these cards.
    sourceSlot->PopCards(static_cast<int>(cards.size()));
    movePosition = sourceSlot->GetEmptyPosition(static_cast<int>(cards.size()), nullptr);
    for (std::size_t i = 0; i < cards.size() && i < movePosition.size(); ++i) {
        cards[i]->MoveTo(movePosition[i], speedRate);
    }
    sourceSlot->AddCards(cards);
    state = State::reverse_move;
}

void MoveCardCtrl::FinishIfArrived(State finished) {
    if (cardList.empty() || movePosition.empty()) {
        return;
    }
    for (std::size_t i = 0; i < cardList.size(); ++i) {
        if (i >= movePosition.size() ||
            !Utils::IsVector3Equals(cardList[i]->GetPosition(), movePosition[i])) {
            return;
        }
    }
    // Moved out first, because the callback may start a job that stores its own finCallback. In
    // that case work differs from job, and the Clear that would wipe the new job is skipped.
    auto cb = std::move(finCallback);
    finCallback = nullptr;
    unsigned job = work;
    if (cb) {
        cb(finished);
    }
    if (job == work) {
        Clear();
    }
}

void MoveCardCtrl::OnUpdate() {
    switch (state) {
    case State::normal_move: {
        if (!(moveDelta == eng::Vec3{})) {
            for (CardBase* c : cardList) {
                c->gameObject->localPosition = c->gameObject->localPosition + moveDelta;
            }
        }
        eng::Engine* e = eng::Engine::Current();
        if (e) {
            const eng::DeviceInfo& d = e->Device();
            bool portrait = d.screenOrientation == eng::ORIENTATION_PORTRAIT ||
                            d.screenOrientation == eng::ORIENTATION_PORTRAIT_UPSIDE_DOWN;
            if (portrait && d.screenWidth > 0) {
                float aspect = static_cast<float>(d.screenHeight) / static_cast<float>(d.screenWidth);
                // At 1080 by 1920 the aspect is about 1.78 and the floor about -367; below an
                // aspect of 1.5 it stays at -310.
                float floorY = -(620.0f / 3.0f) * std::max(aspect, 1.5f);
                for (CardBase* c : cardList) {
                    eng::Vec3 p = c->gameObject->localPosition;
                    c->gameObject->localPosition = {p.x, std::max(p.y, floorY), 0};
                }
            }
        }
        moveDelta = {};
        break;
    }
    case State::smart_move:
    case State::reverse_move:
        FinishIfArrived(state);
        break;
    default:
        break;
    }
}

} // namespace game
