// Fuzz target: any bytes as the backdrop archive are extracted or refused without a crash, and
// nothing is ever written outside the target folder.
#include "fuzz/FuzzSupport.h"
#include "game/util/UnZipFloClass.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietBoundedLog();
    static const fs::path root = fs::temp_directory_path() / ("archive-fuzz-" + std::to_string(getpid()));
    const fs::path archive = root / "in.zip", target = root / "out" / "inside";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(target);
    std::ofstream(archive, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fuzz::RequireShort(game::UnZipFloClass().unZipFile(archive.string(), target.string()));
    // Only the archive, the target folder and what lies in it.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& p = entry.path();
        if (p != archive && p != root / "out" && p != target && p.parent_path() != target) {
            std::abort();
        }
    }
    fs::remove_all(root, ec);
    return 0;
}
