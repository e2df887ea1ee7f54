// One frame of the game scene with a full table while ten cards fly: time and heap allocations.
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/res/Resources.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UISystem.h"
#include "game/app/GameScene.h"
#include "game/app/TableScript.h"
#include "game/control/GameControl.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"
#include "game/table/MoveRule.h"
#include "game/util/Singleton.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>

namespace {
// Measures what a frame of the dealt game costs in time and in calls to the global operator new.
// The replaced operator counts each call in one atomic shared by the whole program; each benchmark
// builds a Table, notes the count, runs its frames and reports the difference divided by the
// iterations. Table's constructor does the whole setup in order, from services to scene to dealt
// cards to cards in flight, so none of it falls inside the measured loop.
std::atomic<long long> allocations{0};
} // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken here for exhausted memory and throw, so a
    // request for 0 bytes asks for 1.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// A dealt table: 28 cards in the columns (tops face up), 24 in the stock.
std::string DealtTable() {
    nlohmann::json piles = nlohmann::json::array();
    for (int i = 0; i < 14; ++i) {
        piles.push_back({{"anchorIndex", i}, {"cards", nlohmann::json::array()}});
    }
    // k runs on through both loops, so no card is dealt twice. Column col takes col + 1 cards, 28
    // in all, the last being k = 27 (suit 3, rank 7); the stock in pile 6 takes k = 28 to 51,
    // ending with suit 3, rank 13.
    int k = 0;
    for (int col = 0; col < 7; ++col) {
        for (int j = 0; j <= col; ++j, ++k) {
            piles[7 + col]["cards"].push_back({{"suit", k % 4}, {"rank", k / 4 + 1}, {"flip", j == col}});
        }
    }
    for (; k < 52; ++k) {
        piles[6]["cards"].push_back({{"suit", k % 4}, {"rank", k / 4 + 1}, {"flip", false}});
    }
    return nlohmann::json{{"piles", piles}}.dump();
}

struct Table {
    Table() : resources(KLONDIKE_RES_DIR) {
        game::SingletonRegistry::ResetAll();
        eng::SetLogQuiet(true);
        engine = std::make_unique<eng::Engine>(
            std::make_unique<eng::ManualClock>(eng::LocalDateTime{2024, 3, 5, 9}));
        backend.Init({}, engine->Device());
        resources.SetRenderer(&backend.GetRenderer());
        resources.SetAudio(&backend.GetAudio());
        auto& s = engine->GetServices();
        s.store = store.get();
        s.resources = &resources;
        s.renderer = &backend.GetRenderer();
        s.audio = &backend.GetAudio();
        ui = std::make_unique<eng::UISystem>(*engine);
        engine->RegisterScene(1, "GameScene", game::BuildGameScene);
        engine->LoadScene(1);
        engine->Frame(0);
        for (int i = 0; i < 10; ++i) {
            engine->Frame(1.0 / 60);
        }
        game::SetupTable(DealtTable());
        for (int i = 0; i < 10; ++i) {
            engine->Frame(1.0 / 60);
        }
        // Ten stock cards set off on a very long flight, so that every measured frame has them moving.
        game::CardDeck* stock = game::MoveRule::Instance()->GetCardDeck();
        std::vector<game::CardBase*> flying(stock->cardStack.begin(), stock->cardStack.begin() + 10);
        std::vector<eng::Vec3> targets;
        for (int i = 0; i < 10; ++i) {
            flying[static_cast<std::size_t>(i)]->tweenPosition->duration = 1e6f;
            targets.push_back({-300.0f + 60 * i, -400, 0});
        }
        stock->moveCtrl->MoveCards(flying, targets, nullptr);
        // The first frame of the flight runs here, so whatever it costs to get the cards under way
        // stays out of the measurement.
        engine->Frame(1.0 / 60);
    }
    ~Table() {
        // The UI was built on a reference to the engine, so it has to go first.
        ui.reset();
        engine.reset();
        eng::SetLogQuiet(false);
    }
    // Members are destroyed in reverse order of declaration: the store, the resources and the
    // backend, which the engine's services point to, stand before the engine so that they outlive
    // it.
    std::unique_ptr<eng::KeyValueStore> store = eng::MakeMemoryStore();
    eng::Resources resources;
    // Drawn by SDL's software surface, as a headless run that takes pictures is.
    eng::HeadlessBackend backend{eng::SdlRenderer::OpenOffscreen};
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::UISystem> ui;
};

void BM_GameFrame(benchmark::State& state) {
    Table t;
    // Read after the Table is built, so its setup is not counted; 3000 more calls over 1000
    // iterations would report 3 per frame.
    long long before = allocations.load();
    for (auto _ : state) {
        t.engine->Frame(1.0 / 60);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameFrame);

void BM_GameFrameAndDraw(benchmark::State& state) {
    Table t;
    long long before = allocations.load();
    for (auto _ : state) {
        t.engine->Frame(1.0 / 60);
        t.ui->Draw(t.backend.GetRenderer());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["quads"] = static_cast<double>(t.ui->LastQuadCount());
}
BENCHMARK(BM_GameFrameAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
