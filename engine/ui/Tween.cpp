// Tween timing and the four tweened properties.
#include "engine/ui/Tween.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
float Shape(Tween::Ease e, float t) {
    switch (e) {
    case Tween::Ease::EaseIn:
        return t * t;
    case Tween::Ease::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case Tween::Ease::EaseInOut:
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    default:
        return t;
    }
}

template <class T> T* GetOrAdd(GameObject* go) {
    if (T* t = go->GetComponent<T>()) {
        return t;
    }
    return go->AddComponent<T>();
}

// The tween of type T on the object, set to run once from `from` to `to` and started.
template <class T, class V> T* BeginOnce(GameObject* go, float duration, V from, V to) {
    auto* tw = GetOrAdd<T>(go);
    tw->from = from;
    tw->to = to;
    tw->duration = duration;
    tw->style = Tween::Style::Once;
    tw->Sample(0, false);
    tw->PlayForward();
    return tw;
}
} // namespace

void Tween::OnEnable() {
    begun = false;
}

void Tween::Play(bool forward) {
    direction = forward ? 1.0f : -1.0f;
    delayLeft = delay;
    begun = true;
    if (!Enabled()) {
        SetEnabled(true); // enabling restarts the delay on the first step
    }
}

void Tween::ResetToBeginning() {
    delayLeft = delay;
    SetFactor(direction > 0 ? 0.0 : 1.0);
}

void Tween::Sample(float f, bool /*finished*/) {
    SetFactor(f);
}

void Tween::SetFactor(double f) {
    factor = std::clamp(f, 0.0, 1.0);
    Apply(Shape(ease, static_cast<float>(factor)));
}

void Tween::Step(double dt) {
    if (!begun) {
        begun = true;
        delayLeft = delay;
    }
    if (delayLeft > 0) {
        delayLeft -= dt;
        if (delayLeft > 0) {
            // Nothing moves yet, so the frames stand still: the loop must not sleep past the start.
            GetEngine().WakeIn(delayLeft);
            return;
        }
        dt = -delayLeft;
        delayLeft = 0;
    }
    double step = duration > 0 ? dt / duration : 1e9;
    double f = factor + direction * step;
    if (style == Style::Loop) {
        if (f > 1) {
            f -= std::floor(f);
        } else if (f < 0) {
            f += std::ceil(-f);
        }
        SetFactor(f);
        return;
    }
    if (style == Style::PingPong) {
        if (f > 1) {
            f = 2 - f;
            direction = -direction;
        } else if (f < 0) {
            f = -f;
            direction = -direction;
        }
        SetFactor(f);
        return;
    }
    // Frame times rarely add up to the duration exactly; within a hair counts as there, so the
    // tween ends in the frame that reaches its duration and not one later.
    constexpr double END_TOLERANCE = 1e-6;
    bool done = (direction > 0 && f >= 1 - END_TOLERANCE) || (direction < 0 && f <= END_TOLERANCE);
    SetFactor(done ? (direction > 0 ? 1.0 : 0.0) : f);
    if (done) {
        SetEnabled(false);
        // Callbacks may restart this tween or destroy its object; copy them first.
        auto callbacks = onFinished;
        for (auto& cb : callbacks) {
            if (cb) {
                cb();
            }
        }
    }
}

void TweenPosition::Apply(float t) {
    gameObject->localPosition = Vec3::Lerp(from, to, t);
}

TweenPosition* TweenPosition::Begin(GameObject* go, float d, Vec3 target) {
    return BeginOnce<TweenPosition>(go, d, go->localPosition, target);
}

void TweenAlpha::Apply(float t) {
    if (Widget* w = gameObject->GetComponent<Widget>()) {
        w->SetAlpha(Lerp(from, to, t));
    }
}

TweenAlpha* TweenAlpha::Begin(GameObject* go, float d, float target) {
    Widget* w = go->GetComponent<Widget>();
    return BeginOnce<TweenAlpha>(go, d, w ? w->Alpha() : 1.0f, target);
}

void TweenRotation::Apply(float t) {
    gameObject->localRotation = Lerp(from, to, t);
}

void TweenScale::Apply(float t) {
    gameObject->localScale = Vec3::Lerp(from, to, t);
}

TweenScale* TweenScale::Begin(GameObject* go, float d, Vec3 target) {
    return BeginOnce<TweenScale>(go, d, go->localScale, target);
}

} // namespace eng
