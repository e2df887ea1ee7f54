// The player's settings and lifetime counters, loaded once from the store and written back whole.
#pragma once

#include "game/util/Singleton.h"

#include <functional>
#include <string>

namespace game {

// The fields are the single source of truth during a run: they are read from the store once, when
// the component is created, and each key is the field's name. Save() writes all 23 keys and flushes
// once. Owners change the public counters in place and call Save() themselves; the Set* methods do
// nothing for an equal value, otherwise they store, save and then tell whoever shows the table
// through `hooks` (the controller subscribes while it exists; with no subscriber only the setting
// changes). Integers stand for booleans, 1 on and 0 off.
class GameSetting : public Singleton<GameSetting> {
  public:
    static constexpr int COMPLETE_NUMBER_MAX = 2147483647;

    int hint = 0;
    int sound = 1;
    int cardMode = 1;
    int timeMoves = 1;
    int leftHanded = 0;
    int scoring = 1;
    std::string backdrop = "BG01";
    std::string cardback = "Card-Back-BG-01";
    int style = 0;
    int googleSigned = 0;
    int notify = 1;
    int rateNotice = 1;
    int newCardbackNotice = 1;
    int firstPlay = 0;
    std::string lastDailyNotice;
    std::string language;
    int inviteNotice = 1;
    int newInviteCardbackNotice = 1;
    int orientation = 0;
    int gameStart = 0;
    int firstGameStart = 0;
    int firstGameComplete = 0;
    int gameCompleteNumber = 0;

    // News of a changed look, sent after the save; unset hooks do nothing.
    struct Hooks {
        std::function<void()> cardbackChanged;
        std::function<void()> cardFrontChanged;
        std::function<void()> backdropChanged;
    };
    // The latest subscriber hears the news; Unsubscribe by anyone else changes nothing, so a
    // subscriber that goes away can never take the hooks of the one that replaced it.
    void Subscribe(const void* owner, Hooks news) {
        hooksOwner = owner;
        hooks = std::move(news);
    }
    void Unsubscribe(const void* owner) {
        if (owner == hooksOwner) {
            hooksOwner = nullptr;
            hooks = {};
        }
    }

    void Awake() override { Load(); }

    void Load();
    void Save();

    void SetCardback(const std::string& value);
    void SetCardFront(int value);
    void SetBackdrop(const std::string& value);
    // The three looks at once, as a cloud record brings them: one save that joins an open
    // GameSaveData::Batch, then the news of each look that changed. The style chosen while signed
    // out ("nologincardfront") is left alone, since this style is the account's.
    void SetLooks(int styleValue, const std::string& cardbackValue, const std::string& backdropValue);
    void SetLanguage(const std::string& value);
    void SetOrientation(int value);
    int GetOrientation() const { return orientation; }
    void AddCompleteTime(int number);

    // The name the analytics hear for an orientation value: "portrait", "landscape", "auto", else "null".
    static std::string OrientationName(int value);

  private:
    Hooks hooks;
    const void* hooksOwner = nullptr;

    // A player past three deals who has no first-game counter yet is treated as past the first game.
    int FirstGameValue(int stored) const { return firstPlay > 3 && stored == 0 ? 10 : stored; }
};

} // namespace game
