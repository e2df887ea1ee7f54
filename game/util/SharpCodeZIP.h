// Unpacks the backdrop archive into the data folder when the scene starts.
#pragma once

#include "engine/core/Component.h"

namespace game {

// On Start, extracts "BG.zip" of the persistent data folder into its "BG" folder (where the theme
// catalogue looks for downloaded backdrops). The outcome is not acted on: a missing or damaged
// archive leaves the backdrops the folder already has.
class SharpCodeZIP : public eng::Component {
  public:
    void Start() override;
};

} // namespace game
