// Clip playback.
#include "engine/ui/Animation.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widget.h"

namespace eng {
namespace {
// Plays keyed clips on a tree of game objects. Play selects a clip and applies its first pose;
// each Step then moves clipTime on, writes the new pose through Sample, which interpolates with
// SampleKeys, and finally reports the events it reached to onEvent. The member playing is an index
// into clips, with -1 for none, and is shared by all the playback calls.
Vec3 SampleKeys(const std::vector<AnimationKey>& keys, float t) {
    if (keys.empty()) {
        return {};
    }
    if (t <= keys.front().time) {
        return keys.front().value;
    }
    // Keys must be in ascending time, since the first one at or after t ends the segment. With
    // keys at 1 and 3, t = 1.5 blends a quarter of the way. Two keys at the same time make a jump:
    // the earlier holds at that time, the later just after it.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float span = b.time - a.time;
            return Vec3::Lerp(a.value, b.value, span > 0 ? (t - a.time) / span : 1);
        }
    }
    return keys.back().value;
}
} // namespace

void Animation::AddClip(AnimationClip clip) {
    for (auto& c : clips) {
        if (c.name == clip.name) {
            // Replacing in place keeps every index, so playing still refers to the same clip name.
            c = std::move(clip);
            return;
        }
    }
    clips.push_back(std::move(clip));
}

bool Animation::HasClip(const std::string& name) const {
    for (const auto& c : clips) {
        if (c.name == name) {
            return true;
        }
    }
    return false;
}

bool Animation::Play(const std::string& name) {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == name) {
            playing = static_cast<int>(i);
            clipTime = 0;
            Sample(clips[i], 0);
            return true;
        }
    }
    return false;
}

void Animation::Stop() {
    // Targets stay in the pose last sampled, and no "end" event is sent.
    playing = -1;
}

bool Animation::IsPlaying(const std::string& name) const {
    return playing >= 0 && clips[static_cast<std::size_t>(playing)].name == name;
}

const std::string& Animation::CurrentClip() const {
    static const std::string none;
    return playing >= 0 ? clips[static_cast<std::size_t>(playing)].name : none;
}

void Animation::SampleAt(float t) {
    if (playing >= 0) {
        // The jump itself fires no events; the next Step measures from t.
        clipTime = t;
        Sample(clips[static_cast<std::size_t>(playing)], t);
    }
}

void Animation::Sample(const AnimationClip& clip, float t) {
    for (const auto& track : clip.tracks) {
        GameObject* target = track.path.empty() ? gameObject : gameObject->Find(track.path);
        // A track whose target is not found is skipped, and the other tracks still apply.
        if (!target) {
            continue;
        }
        Vec3 v = SampleKeys(track.keys, t);
        switch (track.property) {
        case AnimationTrack::Property::Position:
            target->localPosition = v;
            break;
        case AnimationTrack::Property::Scale:
            target->localScale = v;
            break;
        case AnimationTrack::Property::Rotation:
            // Rotation and alpha are single numbers carried in the x of the key's value.
            target->localRotation = v.x;
            break;
        case AnimationTrack::Property::Alpha:
            if (Widget* w = target->GetComponent<Widget>()) {
                w->SetAlpha(v.x);
            }
            break;
        }
    }
}

void Animation::Step(double dt) {
    if (playing < 0) {
        return;
    }
    int index = playing;
    const AnimationClip& clip = clips[static_cast<std::size_t>(index)];
    // Frame times rarely add up to a key time exactly; within a hair counts as reached, so that
    // events and the end come in the frame that reaches them and not one later.
    constexpr double TIME_TOLERANCE = 1e-6;
    double before = clipTime;
    double after = clipTime + dt;
    bool ended = after + TIME_TOLERANCE >= clip.length;
    // A clip that does not loop is sampled exactly at its length, so it finishes on its final pose
    // however far the frame overshoots.
    double sampleTime = ended && !clip.loop ? clip.length : after;
    Sample(clip, static_cast<float>(sampleTime));
    clipTime = sampleTime;
    // Copy what we need: a handler may play another clip or destroy the object.
    std::string clipName = clip.name;
    std::vector<std::string> fired;
    for (const auto& ev : clip.events) {
        // An event at the very start fires in the first step after Play.
        bool fromStart = before == 0 && ev.time <= TIME_TOLERANCE;
        // The window excludes its start and includes its end, so neighbouring steps do not both
        // fire an event: one at 0.5 fires in the step from 0.4 to 0.5, not in the step that starts
        // at 0.5.
        if (fromStart || (ev.time > before + TIME_TOLERANCE && ev.time <= after + TIME_TOLERANCE)) {
            fired.push_back(ev.name);
        }
    }
    if (ended) {
        fired.push_back("end");
        if (clip.loop) {
            // The overshoot carries into the next pass: with length 1, a step of 0.1 from 0.95
            // continues at 0.05.
            clipTime = after - clip.length;
        } else if (playing == index) {
            // Cleared before the handlers run, so a clip started by a handler is not stopped here.
            playing = -1;
        }
    }
    for (const auto& name : fired) {
        if (onEvent) {
            onEvent(clipName, name);
        }
    }
}

} // namespace eng
