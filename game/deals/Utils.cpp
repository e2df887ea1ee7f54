// The shared random source, time and text helpers.
#include "game/deals/Utils.h"

#include "engine/core/Engine.h"
#include "engine/res/Localization.h"

#include <chrono>
#include <cmath>

namespace game {

namespace {

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

// Filled during static initialisation, so initialisers of statics in other source files must not
// draw from it: the order between files is not fixed. A later Seed call replaces this state
// completely.
std::mt19937_64 Utils::rng{ClockSeed()};

int Utils::GetRandomInt(int max) {
    return DealShuffle::RandomBelow(rng, max);
}

int Utils::GetUnixTime() {
    const eng::Engine* engine = eng::Engine::Current();
    // Without a running engine the system clock stands in, so the call also works outside a run.
    const std::int64_t seconds = engine ? engine->Clock().UnixSeconds()
                                        : std::chrono::duration_cast<std::chrono::seconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count();
    return static_cast<int>(seconds);
}

std::string Utils::TwoDigits(long long value) {
    // The sign is taken off before padding, so that the zero goes between sign and digit: -5
    // becomes "5", then "05", then "-05".
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    if (digits.size() < 2) {
        digits.insert(0, 2 - digits.size(), '0');
    }
    return negative ? "-" + digits : digits;
}

std::string Utils::FormatTime(int time) {
    // Minutes are not folded into hours: 3725 seconds gives "62:05".
    return TwoDigits(time / 60) + ":" + TwoDigits(time % 60);
}

std::string Utils::GetLocalizationValue(const std::string& key) {
    eng::Engine* engine = eng::Engine::Current();
    eng::Localization* loc = engine ? engine->GetServices().localization : nullptr;
    if (!loc) {
        return key;
    }
    std::string text = loc->Get(key);
    // An empty text counts as missing, so the caller gets the key to show instead of nothing.
    return text.empty() ? key : text;
}

bool Utils::IsVector3Equals(eng::Vec3 a, eng::Vec3 b) {
    // This compares whole parts, not distance: 1.2 equals 1.9 and -0.9 equals 0.9, while 1.99 and
    // 2.01 differ.
    return std::trunc(a.x) == std::trunc(b.x) && std::trunc(a.y) == std::trunc(b.y) &&
           std::trunc(a.z) == std::trunc(b.z);
}

void Utils::OnAndroidQuit() {
    if (eng::Engine* engine = eng::Engine::Current()) {
        engine->RequestBackground();
    }
}

} // namespace game
