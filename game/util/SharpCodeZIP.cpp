// Backdrop archive extraction at scene start.
#include "game/util/SharpCodeZIP.h"

#include "engine/core/Engine.h"
#include "game/util/UnZipFloClass.h"

namespace game {

void SharpCodeZIP::Start() {
    const auto& dataDir = GetEngine().Device().persistentDataPath;
    UnZipFloClass().unZipFile((dataDir / "BG.zip").string(), (dataDir / "BG").string());
}

} // namespace game
