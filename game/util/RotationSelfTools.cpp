// The spinning icon.
#include "game/util/RotationSelfTools.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace game {

void RotationSelfTools::Update() {
    gameObject->localRotation -= speed;
}

} // namespace game
