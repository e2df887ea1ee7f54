// The program's one random source and the small helpers every part of the game shares.
#pragma once

#include "engine/core/Math.h"
#include "game/deals/DealShuffle.h"

#include <cstdint>
#include <random>
#include <string>
#include <utility>

namespace game {

// rng is the only random source of the program: the shuffle of the pack, the choice of a deal and
// anything else random draw from it, so one seed (Seed, from the command line) repeats a whole run.
// Without a seed it is seeded from the clock when the program starts. GetRandomInt maps the
// generator's output to a range by rejection, so a seed gives the same numbers on every platform.
class Utils {
  public:
    Utils() = delete;

    static std::mt19937_64 rng;

    static void Seed(std::uint64_t seed) { rng.seed(seed); }

    // Uniform in 0 <= r < max; 0 when max is not positive.
    static int GetRandomInt(int max);

    // Shuffles in place: for n from the size down to 2, swap element n - 1 with a uniformly drawn one.
    // The same shuffle as the deal-file tools sample (DealShuffle), on the program's source.
    template <class List> static void Shuffle(List& list) { DealShuffle::Shuffle(rng, list); }

    // Whole seconds since 1970-01-01 00:00 UTC, from the engine's clock.
    static int GetUnixTime();

    // Minutes and seconds, each at least two digits: 75 is "01:15", 6000 is "100:00".
    static std::string FormatTime(int time);

    // At least two digits, a minus sign in front of a negative value ("-05").
    static std::string TwoDigits(long long value);

    // The text of key in the current language, or the key itself when there is none.
    static std::string GetLocalizationValue(const std::string& key);

    // Equal when the whole parts (cut toward zero) of x, y and z match.
    static bool IsVector3Equals(eng::Vec3 a, eng::Vec3 b);

    // Sends the game to the background instead of ending it.
    static void OnAndroidQuit();
};

} // namespace game
