// The in-memory key-value store: tests and the fallback when no store file can be written.
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreMap.h"

namespace eng {
namespace {

// Forwards reads and writes to a StoreMap and has nothing to commit, so Flush reports success
// without doing any work. Checkpoint and WriteProblem keep the base class answers: true, and an
// empty text.
class MemoryStore final : public KeyValueStore {
  public:
    int GetInt(const std::string& key, int defaultValue) const override {
        return map.GetInt(key, defaultValue);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue) const override {
        return map.GetString(key, defaultValue);
    }
    // The argument's type picks the variant alternative, so this call and SetString also decide
    // the kind the key has from now on.
    void SetInt(const std::string& key, int value) override { map.Set(key, value); }
    void SetString(const std::string& key, const std::string& value) override { map.Set(key, value); }
    bool HasKey(const std::string& key) const override { return map.Has(key); }
    void DeleteKey(const std::string& key) override { map.Erase(key); }
    void DeleteAll() override { map.Clear(); }
    bool Flush() override { return true; }

  private:
    StoreMap map;
};

} // namespace

std::unique_ptr<KeyValueStore> MakeMemoryStore() {
    return std::make_unique<MemoryStore>();
}

} // namespace eng
