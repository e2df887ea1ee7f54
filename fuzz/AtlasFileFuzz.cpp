// Fuzz target for the atlas file parser: any input is parsed without a crash, and what it accepts is sound.
#include "engine/res/AtlasFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto atlas = eng::ParseAtlasFile(text, &error);
    if (!atlas) {
        if (error.rfind("line ", 0) != 0) {
            __builtin_trap();
        }
        return 0;
    }
    if (atlas->name.empty() || atlas->image.empty() || !std::isfinite(atlas->scale) || atlas->scale <= 0) {
        __builtin_trap();
    }
    for (const eng::AtlasSprite& s : atlas->sprites) {
        if (s.w <= 0 || s.h <= 0 || s.x < 0 || s.y < 0 || s.borderLeft + s.borderRight > s.w ||
            s.borderBottom + s.borderTop > s.h || atlas->Find(s.name) != &s) {
            __builtin_trap();
        }
    }
    return 0;
}
