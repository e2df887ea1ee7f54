// Component enabling and routine ownership.
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

// Switches components on and off and passes their routines to the engine's scheduler with the
// component as owner, so that they can be stopped together. Everything here reaches the engine
// through gameObject.
Engine& Component::GetEngine() const {
    return gameObject->GetEngine();
}

bool Component::IsActiveAndEnabled() const {
    return enabled && gameObject && gameObject->ActiveInHierarchy() && !gameObject->IsDestroyed();
}

void Component::SetEnabled(bool on) {
    if (enabled == on) {
        return;
    }
    enabled = on;
    if (!gameObject || !gameObject->ActiveInHierarchy() || gameObject->IsDestroyed()) {
        return;
    }
    if (on) {
        gameObject->ActivateComponent(*this);
    } else if (enableCalled) {
        // Cleared before the callback, so a tear-down reached from inside OnDisable does not
        // deliver it twice.
        enableCalled = false;
        OnDisable();
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    // Only the object has to be active: a disabled component can still start routines.
    if (!gameObject || !gameObject->ActiveInHierarchy()) {
        Log("StartRoutine ignored: object " + (gameObject ? gameObject->name : std::string("?")) +
            " is inactive");
        return 0;
    }
    return GetEngine().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    GetEngine().Routines().Stop(id);
}

void Component::StopAllRoutines() {
    GetEngine().Routines().StopOwner(this);
}

} // namespace eng
