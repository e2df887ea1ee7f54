// Counter arithmetic that stops at the ends of a 32-bit integer instead of overflowing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

// a + b, held at 2147483647 (or -2147483648) rather than wrapping: a lifetime counter that has
// reached the top stays there.
constexpr int SaturatingAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace game
