// Tweens: position, alpha, rotation and scale over a duration, forward or backward.
//
// A tween runs while it is enabled; the UI steps it in the animation phase after the routines.
// PlayForward and PlayReverse start it from where it stands; ResetToBeginning puts it back to the
// start of its direction. When a Once tween reaches its end it samples the end exactly, disables
// itself and calls its finish callbacks.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace eng {

class Tween : public Component {
  public:
    enum class Style { Once, Loop, PingPong };
    enum class Ease { Linear, EaseIn, EaseOut, EaseInOut };
    float duration = 1;
    float delay = 0;
    Style style = Style::Once;
    Ease ease = Ease::Linear;
    std::vector<std::function<void()>> onFinished;

    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    void ResetToBeginning();
    // Puts the tween at factor (0 start, 1 end) at once.
    void Sample(float factor, bool finished);
    float Factor() const { return static_cast<float>(factor); }
    bool Forward() const { return direction > 0; }
    void OnEnable() override;
    // Advances by dt seconds; called by the UI once a frame.
    void Step(double dt);

  protected:
    virtual void Apply(float t) = 0;

  private:
    void SetFactor(double f);
    double factor = 0; // double: a float sum of frame steps drifts short of the end
    float direction = 1;
    double delayLeft = 0;
    bool begun = false;
};

class TweenPosition : public Tween {
  public:
    Vec3 from, to;
    static TweenPosition* Begin(GameObject* go, float duration, Vec3 target);

  protected:
    void Apply(float t) override;
};

// Tweens the alpha of the widget on the same object.
class TweenAlpha : public Tween {
  public:
    float from = 1, to = 1;
    static TweenAlpha* Begin(GameObject* go, float duration, float target);

  protected:
    void Apply(float t) override;
};

class TweenRotation : public Tween {
  public:
    float from = 0, to = 0; // degrees about z

  protected:
    void Apply(float t) override;
};

class TweenScale : public Tween {
  public:
    Vec3 from{1, 1, 1}, to{1, 1, 1};
    static TweenScale* Begin(GameObject* go, float duration, Vec3 target);

  protected:
    void Apply(float t) override;
};

} // namespace eng
