// The game tests' common ground: a fresh engine on an in-memory store, a log capture, a store recorder.
#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/util/Singleton.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game::test {

using eng::test::LogCapture;

// A store that writes through to an in-memory one and records every change and flush, in order, as
// "key=value", "-key" and "Flush".
class RecordingStore final : public eng::KeyValueStore {
  public:
    int GetInt(const std::string& key, int defaultValue) const override {
        return inner->GetInt(key, defaultValue);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue) const override {
        return inner->GetString(key, defaultValue);
    }
    void SetInt(const std::string& key, int value) override {
        ops.push_back(key + "=" + std::to_string(value));
        inner->SetInt(key, value);
    }
    void SetString(const std::string& key, const std::string& value) override {
        ops.push_back(key + "=" + value);
        inner->SetString(key, value);
    }
    bool HasKey(const std::string& key) const override { return inner->HasKey(key); }
    void DeleteKey(const std::string& key) override {
        ops.push_back("-" + key);
        inner->DeleteKey(key);
    }
    void DeleteAll() override {
        ops.push_back("-*");
        inner->DeleteAll();
    }
    bool Flush() override {
        ops.push_back("Flush");
        return inner->Flush();
    }
    bool Checkpoint() override { return inner->Checkpoint(); }
    std::string WriteProblem() const override { return inner->WriteProblem(); }
    // Puts another store behind the recorder (an SQLite file, say); the one before is closed.
    void Use(std::unique_ptr<eng::KeyValueStore> next) { inner = std::move(next); }

    std::vector<std::string> ops;

  private:
    std::unique_ptr<eng::KeyValueStore> inner = eng::MakeMemoryStore();
};

// Each test gets its own engine (clock at 2024-03-02 09:05:03) on its own recording store, and the
// singletons forget the instances of earlier tests.
class GameTest : public testing::Test {
  protected:
    static constexpr eng::LocalDateTime START{2024, 3, 2, 9, 5, 3};

    GameTest() { OpenEngine(); }

    // Replaces the engine by a fresh one on the same store, as a restart of the program would; its
    // clock starts at start.
    void OpenEngine(const eng::LocalDateTime& start = START) {
        engine.reset();
        auto manual = std::make_unique<eng::ManualClock>(start);
        clock = manual.get();
        engine = std::make_unique<eng::Engine>(std::move(manual));
        engine->GetServices().store = &store;
        SingletonRegistry::ResetAll();
    }

    RecordingStore store;
    std::unique_ptr<eng::Engine> engine;
    eng::ManualClock* clock = nullptr;
};

} // namespace game::test
