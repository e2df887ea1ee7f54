// Loading, saving and changing the player's settings.
#include "game/settings/GameSetting.h"

#include "game/screens/ObrantisOrientation.h"

#include "engine/core/Log.h"
#include "game/settings/GameSaveData.h"
#include "game/settings/MyPlayerPrefs.h"
#include "game/settings/SettingRanges.h"
#include "game/settings/SignIn.h"

namespace game {

namespace {
using P = MyPlayerPrefs;

// Moves the settings between the fields of GameSetting and the key-value store by walking one
// table, FIELDS, that pairs a key with a pointer to member. Load checks numbers against their
// ranges on the way in, and Save writes the whole table. A setter first compares, then changes its
// field and stores it, and only then calls its hook if it has one, so a subscriber finds the new
// value already in the field.
void Tell(const std::function<void()>& news) {
    if (news) {
        news();
    }
}

// Every stored field under its key, in the order they are written; each is a number or a text. A
// missing key leaves the field's initial value.
struct Field {
    const char* key;
    // Exactly one of number and text is set in a row. Load and Save take a null number to mean
    // that text is valid, so a row with both null would go through a null member pointer.
    int GameSetting::*number;
    std::string GameSetting::*text;
};

// A new stored setting needs a row here to be loaded and saved. A numeric one is range-checked
// only if its key is also listed in SettingRanges.cpp.
constexpr Field FIELDS[] = {
    {"hint", &GameSetting::hint, nullptr},
    {"sound", &GameSetting::sound, nullptr},
    {"cardMode", &GameSetting::cardMode, nullptr},
    {"timeMoves", &GameSetting::timeMoves, nullptr},
    {"leftHanded", &GameSetting::leftHanded, nullptr},
    {"scoring", &GameSetting::scoring, nullptr},
    {"backdrop", nullptr, &GameSetting::backdrop},
    {"cardback", nullptr, &GameSetting::cardback},
    {"style", &GameSetting::style, nullptr},
    {"googleSigned", &GameSetting::googleSigned, nullptr},
    {"notify", &GameSetting::notify, nullptr},
    {"rateNotice", &GameSetting::rateNotice, nullptr},
    {"newCardbackNotice", &GameSetting::newCardbackNotice, nullptr},
    {"firstPlay", &GameSetting::firstPlay, nullptr},
    {"lastDailyNotice", nullptr, &GameSetting::lastDailyNotice},
    {"language", nullptr, &GameSetting::language},
    {"inviteNotice", &GameSetting::inviteNotice, nullptr},
    {"newInviteCardbackNotice", &GameSetting::newInviteCardbackNotice, nullptr},
    {"orientation", &GameSetting::orientation, nullptr},
    {"gameStart", &GameSetting::gameStart, nullptr},
    {"firstGameComplete", &GameSetting::firstGameComplete, nullptr},
    {"firstGameStart", &GameSetting::firstGameStart, nullptr},
    {"gameCompleteNumber", &GameSetting::gameCompleteNumber, nullptr},
};
} // namespace

void GameSetting::Load() {
    for (const Field& f : FIELDS) {
        if (f.number != nullptr) {
            const int value = P::GetInt(f.key, this->*f.number);
            // A refused number is ignored in memory only, and the next Save overwrites it with the
            // field's value. A stored cardMode of 2, for example, is refused, and the field stays
            // at its initial 1.
            if (IsSettingInRange(f.key, value)) {
                this->*f.number = value;
            } else {
                eng::Log("====ex=setting " + std::string(f.key) + " holds " + std::to_string(value) +
                         ", which the game never writes; the default is kept");
            }
        } else {
            this->*f.text = P::GetString(f.key, this->*f.text);
        }
    }
    // These wait for the loop to end because FirstGameValue depends on firstPlay, which must be
    // loaded by then. With firstPlay at 5 a counter of 0 becomes 10, while with firstPlay at 3 it
    // stays 0.
    firstGameStart = FirstGameValue(firstGameStart);
    firstGameComplete = FirstGameValue(firstGameComplete);
}

void GameSetting::Save() {
    for (const Field& f : FIELDS) {
        if (f.number != nullptr) {
            P::SetInt(f.key, this->*f.number);
        } else {
            P::SetString(f.key, this->*f.text);
        }
    }
    P::Save();
}

void GameSetting::SetCardback(const std::string& value) {
    if (value == cardback) {
        return;
    }
    cardback = value;
    Save();
    Tell(hooks.cardbackChanged);
}

void GameSetting::SetCardFront(int value) {
    if (value == style) {
        return;
    }
    style = value;
    Save();
    Tell(hooks.cardFrontChanged);
    // Remembered so that signing out can go back to the style chosen while signed out.
    if (!PlayerSignedIn()) {
        P::SetInt("nologincardfront", style);
    }
}

void GameSetting::SetBackdrop(const std::string& value) {
    if (value == backdrop) {
        return;
    }
    backdrop = value;
    Save();
    Tell(hooks.backdropChanged);
}

void GameSetting::SetLooks(int styleValue, const std::string& cardbackValue,
                           const std::string& backdropValue) {
    // The comparisons come before the assignments, because afterwards nothing would tell which
    // looks are new and whose hooks to call.
    const bool newStyle = styleValue != style, newBack = cardbackValue != cardback,
               newBackdrop = backdropValue != backdrop;
    if (!newStyle && !newBack && !newBackdrop) {
        return;
    }
    style = styleValue;
    cardback = cardbackValue;
    backdrop = backdropValue;
    for (const Field& f : FIELDS) {
        if (f.number != nullptr) {
            P::SetInt(f.key, this->*f.number);
        } else {
            P::SetString(f.key, this->*f.text);
        }
    }
    // Save() would commit directly through MyPlayerPrefs, even inside a Batch. Going through
    // GameSaveData lets the commit wait for an open Batch to close.
    GameSaveData::Instance()->Flush();
    // The hooks run after all three fields are set, so a subscriber told of the cardback already
    // finds the new style and backdrop too. Inside a Batch the commit may still be pending at this
    // point.
    if (newBack) {
        Tell(hooks.cardbackChanged);
    }
    if (newStyle) {
        Tell(hooks.cardFrontChanged);
    }
    if (newBackdrop) {
        Tell(hooks.backdropChanged);
    }
}

void GameSetting::SetLanguage(const std::string& value) {
    if (value == language) {
        return;
    }
    language = value;
    Save();
    eng::Log("==analytics== language " + language);
}

void GameSetting::SetOrientation(int value) {
    if (value == orientation) {
        return;
    }
    orientation = value;
    Save();
    eng::Log("==analytics== orientation " + OrientationName(orientation));
}

// Changes the field only; the caller has to call Save for the new count to last.
void GameSetting::AddCompleteTime(int number) {
    if (gameCompleteNumber != COMPLETE_NUMBER_MAX) {
        // Saturates rather than wrapping to a negative count.
        const long long sum = static_cast<long long>(gameCompleteNumber) + number;
        // The sum is formed in 64 bits because int overflow is undefined. From 2147483640, adding
        // 10 gives 2147483650, which is kept as 2147483647.
        gameCompleteNumber = sum > COMPLETE_NUMBER_MAX ? COMPLETE_NUMBER_MAX : static_cast<int>(sum);
    }
}

std::string GameSetting::OrientationName(int value) {
    return ObrantisOrientation::ToString(value);
}

} // namespace game
