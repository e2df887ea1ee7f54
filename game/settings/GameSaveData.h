// The saved-data layer: texts and JSON records stored under keys chosen by their owners.
#pragma once

#include "game/settings/JsonRecord.h"
#include "game/util/Singleton.h"

#include <optional>
#include <string>

namespace game {

// Every write is flushed at once, so a record is either wholly stored or not at all. Load of an
// absent key gives the empty text. LoadFromType gives nullopt for an absent key, the empty text,
// or text that does not parse as a T; the last is logged ("====ex=...") and never thrown, so a
// damaged record reads as "nothing stored" and its owner falls back to its own default.
//
// Writes that belong together go in one Batch: while a Batch is open, Save and SaveFromType only
// stage their texts, and the outermost Batch commits everything staged in one flush when it closes.
// Batches nest, so an operation that writes several keys opens its own and still joins a caller's:
// the game-won screen opens one around the whole win and the store commits the win once.
class GameSaveData : public Singleton<GameSaveData> {
  public:
    class Batch {
      public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        GameSaveData* data;
    };

    void Save(const std::string& name, const std::string& data);
    std::string Load(const std::string& name) const;
    bool Exist(const std::string& name) const;
    // Commits what is pending now, or, inside a Batch, when the outermost Batch closes.
    void Flush();

    template <class T> void SaveFromType(const std::string& name, const T& data) {
        Save(name, WriteJsonRecord(data));
    }

    template <class T> std::optional<T> LoadFromType(const std::string& name) const {
        const std::string text = Load(name);
        if (text.empty()) {
            return std::nullopt;
        }
        return ReadJsonRecord<T>(text, name);
    }

  private:
    int batchDepth = 0;
    bool flushDue = false;
};

} // namespace game
