// Cost of one frame of a busy scene (60 sprites, 20 looping tweens), with and without drawing.
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UISystem.h"

#include <benchmark/benchmark.h>

namespace {
using namespace eng;

struct Scene {
    Engine engine{std::make_unique<ManualClock>(LocalDateTime{})};
    UISystem ui{engine};

    Scene() {
        GameObject* root = engine.CreateObject("UIRoot");
        root->AddComponent<UIRoot>();
        for (int i = 0; i < 60; ++i) {
            GameObject* g = root->CreateChild("Sprite" + std::to_string(i));
            g->localPosition = {-300.0f + (i % 10) * 66, -500.0f + (i / 10) * 180, 0};
            auto* s = g->AddComponent<Sprite>();
            s->SetSize(60, 84);
            s->color = Color::Rgb(0x204080u + static_cast<std::uint32_t>(i) * 0x030201u);
            s->depth = i % 3;
            if (i < 20) {
                auto* t = g->AddComponent<TweenPosition>();
                t->from = g->localPosition;
                t->to = g->localPosition + Vec3{40, 90, 0};
                t->duration = 0.5f + i * 0.05f;
                t->style = Tween::Style::PingPong;
            }
        }
        engine.Frame(1.0 / 60);
    }
};

void BM_FrameOnly(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.engine.Frame(1.0 / 60);
    }
    state.counters["routines"] = static_cast<double>(scene.engine.Routines().Count());
}
BENCHMARK(BM_FrameOnly);

void BM_FrameAndDraw(benchmark::State& state) {
    // Drawn by SDL's software surface, as a headless run that takes pictures is.
    HeadlessBackend backend(SdlRenderer::OpenOffscreen);
    Scene scene;
    BackendConfig config;
    config.width = 720;
    config.height = 1280;
    if (!backend.Init(config, scene.engine.Device())) {
        state.SkipWithError("no headless backend");
        return;
    }
    scene.engine.GetServices().renderer = &backend.GetRenderer();
    for (auto _ : state) {
        scene.engine.Frame(1.0 / 60);
        scene.ui.Draw(backend.GetRenderer());
    }
    // The signature: what the last frame drew, so a change of behaviour shows in the output.
    state.counters["quads"] = static_cast<double>(scene.ui.LastQuadCount());
}
BENCHMARK(BM_FrameAndDraw);

} // namespace

BENCHMARK_MAIN();
