// The frame-rate readout.
#include "game/util/ShowFPS.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"

#include <cstdio>

namespace game {

// Awake builds the label, Start opens the first counting interval, and each Update adds a frame
// until the interval has run out, then works out the rate and redraws the text.
void ShowFPS::Awake() {
    eng::GameObject* child = gameObject->CreateChild("FPS");
    label = child->AddComponent<eng::Label>();
    label->fontSize = 60;
    label->color = eng::Color::Rgb(0xffff00);
    label->width = 1000;
    label->height = 1000;
    label->pivot = {0, 1};
    label->align = eng::Label::Align::Left;
    label->multiLine = true;
    label->SetText(Text());
}

void ShowFPS::Start() {
    // Without this the first interval would reach back to the clock's zero and the first rate
    // would come out far too low.
    f_LastInterval = RealSeconds();
    i_Frames = 0;
}

void ShowFPS::Update() {
    ++i_Frames;
    const float now = RealSeconds();
    if (now > f_LastInterval + f_UpdateInterval) {
        // Divides by the time that really passed, which is a little over the interval: 33 frames
        // in 0.55 s give 60, shown as "FPS:60.00".
        f_Fps = static_cast<float>(i_Frames) / (now - f_LastInterval);
        i_Frames = 0;
        f_LastInterval = now;
        if (label) {
            label->SetText(Text()); // only when the value changes, so an idle screen stays undrawn
        }
    }
}

std::string ShowFPS::Text() const {
    char text[48];
    std::snprintf(text, sizeof text, "FPS:%.2f", static_cast<double>(f_Fps));
    return text;
}

float ShowFPS::RealSeconds() const {
    return static_cast<float>(GetEngine().Clock().RealMilliseconds()) / 1000.0f;
}

} // namespace game
