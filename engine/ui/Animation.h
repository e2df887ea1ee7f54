// Named animation clips: keyframed tracks on an object or its children, with events.
//
// A clip samples its tracks linearly between keys. Events fire once when playback passes their
// time; every clip also raises its end event (the name "end") when it reaches its length, after
// which a non-looping clip stops.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

struct AnimationKey {
    float time = 0;
    Vec3 value;
};

struct AnimationTrack {
    enum class Property { Position, Scale, Rotation, Alpha };
    std::string path; // child path below the animated object; empty for the object itself
    Property property = Property::Position;
    std::vector<AnimationKey> keys; // sorted by time; Rotation and Alpha use value.x
};

struct AnimationEvent {
    float time = 0;
    std::string name;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

class Animation : public Component {
  public:
    // Called with (clip name, event name) for each event, "end" included.
    std::function<void(const std::string&, const std::string&)> onEvent;

    void AddClip(AnimationClip clip);
    bool HasClip(const std::string& name) const;
    bool Play(const std::string& name);
    void Stop();
    bool IsPlaying() const { return playing >= 0; }
    bool IsPlaying(const std::string& name) const;
    const std::string& CurrentClip() const;
    // Puts the current clip at time t (seconds) without firing events.
    void SampleAt(float t);
    void Step(double dt);

  private:
    void Sample(const AnimationClip& clip, float t);
    std::vector<AnimationClip> clips;
    int playing = -1;
    double clipTime = 0; // double: a float sum of frame times drifts short of the clip's length
};

} // namespace eng
