// The saved-data layer over the key-value store.
#include "game/settings/GameSaveData.h"

#include "game/settings/MyPlayerPrefs.h"

namespace game {

void GameSaveData::Save(const std::string& name, const std::string& data) {
    MyPlayerPrefs::SaveString(name, data);
}

std::string GameSaveData::Load(const std::string& name) const {
    return MyPlayerPrefs::GetString(name, "");
}

bool GameSaveData::Exist(const std::string& name) const {
    return MyPlayerPrefs::HasKey(name);
}

} // namespace game
