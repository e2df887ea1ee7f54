// The monkey: random player actions against the real table, with the table's invariants checked
// after every frame. It finds the moves that break the game before players do.
#pragma once

#include "engine/app/App.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace game {

class Monkey {
  public:
    Monkey(long long actions, std::uint64_t seed) : total(actions), seed(seed), rng(seed) {}

    // One call per frame. Returns false once finished; `failure` is then set when an invariant broke.
    bool Step(eng::AppContext& app);
    const std::string& Failure() const { return failure; }
    std::string Summary() const;

    // The first broken invariant of the table, or an empty text.
    static std::string CheckTable();

  private:
    void Act(eng::AppContext& app);
    void Tap(eng::AppContext& app, eng::Vec2 px);
    // The screens' side of the game: a button of the bars, the game menu or an open screen, the
    // back key, a turn of the device, the other hand.
    void ActOnScreens(eng::AppContext& app, int roll);
    void TapScreenButton(eng::AppContext& app);
    int Random(int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); }

    long long total;
    std::uint64_t seed;
    std::mt19937_64 rng;
    long long actions = 0, frames = 0, moves = 0, wins = 0, buttons = 0;
    int waitFrames = 0;
    // A drag in progress.
    eng::Vec2 dragFrom, dragTo;
    int dragStep = -1, dragSteps = 6;
    bool wasWon = false;
    int lastHistory = 0;
    std::string failure;
    std::vector<std::string> recent; // the last actions, shown with a failure
    void Note(std::string what);
};

} // namespace game
