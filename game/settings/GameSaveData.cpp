// The saved-data layer over the key-value store.
#include "game/settings/GameSaveData.h"

#include "game/settings/MyPlayerPrefs.h"

namespace game {

// Writes reach MyPlayerPrefs as pending changes, and Flush either commits them or, while
// batchDepth is above zero, only marks flushDue. The Batch whose closing brings the depth back to
// zero makes the postponed commit, and makes none if nothing asked for it.
GameSaveData::Batch::Batch() : data(GameSaveData::Instance()) {
    if (data) {
        ++data->batchDepth;
    }
}

GameSaveData::Batch::~Batch() {
    if (data && --data->batchDepth == 0 && data->flushDue) {
        data->flushDue = false;
        MyPlayerPrefs::Save();
    }
}

void GameSaveData::Save(const std::string& name, const std::string& data) {
    MyPlayerPrefs::SetString(name, data);
    Flush();
}

std::string GameSaveData::Load(const std::string& name) const {
    return MyPlayerPrefs::GetString(name, "");
}

bool GameSaveData::Exist(const std::string& name) const {
    return MyPlayerPrefs::HasKey(name);
}

void GameSaveData::Flush() {
    if (batchDepth > 0) {
        flushDue = true;
        return;
    }
    MyPlayerPrefs::Save();
}

} // namespace game
