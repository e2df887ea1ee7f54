// A component for the tests that writes each lifecycle callback it receives to a shared trace.
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace eng::test {

using Trace = std::vector<std::string>;

// Writes "tag:Callback" for every lifecycle callback; hooks let a test act from inside the frame.
class Probe : public Component {
  public:
    Probe(Trace& log, std::string tag) : log(log), tag(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) {
            onDestroy(*this);
        }
    }
    std::function<void(Probe&)> onUpdate, onDestroy;

  private:
    void Note(const char* what) { log.push_back(tag + ":" + what); }
    Trace& log;
    std::string tag;
};

} // namespace eng::test
