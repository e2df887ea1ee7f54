// The static store layer: every game write to the key-value store passes through here.
#include "game/settings/MyPlayerPrefs.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/settings/StoreWarning.h"

namespace game {

// Looks up the running engine's store on each call and caches nothing, so a change of engine is
// picked up at the next access. Reads fall back to a default when there is no store, while writes
// and deletions go through WritableStore, which logs what it drops. Changes stay pending until
// Save, where a failed flush leads to StoreWarning::Check.
eng::KeyValueStore* MyPlayerPrefs::Store() {
    eng::Engine* engine = eng::Engine::Current();
    return engine ? engine->GetServices().store : nullptr;
}

namespace {

// Still returns null after logging, so callers must test the result. The log line names the key
// but not the value.
eng::KeyValueStore* WritableStore(const std::string& key) {
    eng::KeyValueStore* store = MyPlayerPrefs::Store();
    if (!store) {
        eng::Log("====ex=no key-value store; dropped the write of " + key);
    }
    return store;
}

} // namespace

int MyPlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    eng::KeyValueStore* store = Store();
    return store ? store->GetInt(key, defaultValue) : defaultValue;
}

std::string MyPlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    eng::KeyValueStore* store = Store();
    return store ? store->GetString(key, defaultValue) : defaultValue;
}

bool MyPlayerPrefs::GetBool(const std::string& key, bool defaultValue) {
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void MyPlayerPrefs::SetInt(const std::string& key, int value) {
    if (eng::KeyValueStore* store = WritableStore(key)) {
        store->SetInt(key, value);
    }
}

void MyPlayerPrefs::SetString(const std::string& key, const std::string& value) {
    if (eng::KeyValueStore* store = WritableStore(key)) {
        store->SetString(key, value);
    }
}

void MyPlayerPrefs::SetBool(const std::string& key, bool value) {
    SetInt(key, value ? 1 : 0);
}

void MyPlayerPrefs::SaveInt(const std::string& key, int value) {
    SetInt(key, value);
    Save();
}

void MyPlayerPrefs::SaveString(const std::string& key, const std::string& value) {
    SetString(key, value);
    Save();
}

void MyPlayerPrefs::SaveBool(const std::string& key, bool value) {
    SetBool(key, value);
    Save();
}

void MyPlayerPrefs::Save() {
    // Without a store this does nothing and raises no warning. A failed flush is not reported to
    // the caller.
    if (eng::KeyValueStore* store = Store(); store && !store->Flush()) {
        StoreWarning::Check();
    }
}

bool MyPlayerPrefs::HasKey(const std::string& key) {
    eng::KeyValueStore* store = Store();
    // With no store each key counts as absent, so PlayerSignedIn answers false then.
    return store && store->HasKey(key);
}

// Like the Set methods, this leaves the flush to the caller.
void MyPlayerPrefs::DeleteKey(const std::string& key) {
    if (eng::KeyValueStore* store = WritableStore(key)) {
        store->DeleteKey(key);
    }
}

} // namespace game
