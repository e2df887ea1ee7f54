// The splash panel shown while the game starts; it tells its listeners when loading is complete.
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <vector>

namespace game {

class UISplashControl : public eng::Component {
  public:
    static constexpr double LOAD_SECONDS = 1.2;

    // Listeners of the load-complete event, class-wide.
    static void add_load_Complete(std::function<void()> action) { Listeners().push_back(std::move(action)); }
    static void remove_load_Complete() { Listeners().clear(); }

    // Builds the panel (inactive) under parent.
    static UISplashControl* Create(eng::GameObject* parent);
    // The game's name as the start-up screens show it, under parent.
    static eng::GameObject* AddTitle(eng::GameObject* parent, int depth);
    void Start() override;

  private:
    static std::vector<std::function<void()>>& Listeners();
    eng::Routine Run();
};

} // namespace game
