// Fuzz target: any arguments (NUL-separated) are parsed or refused without a crash; a refusal is a
// bounded message, and an accepted size is one the window can take.
#include "engine/app/CommandLine.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietBoundedLog();
    const std::vector<std::string> args = fuzz::Parts(fuzz::Text(data, size), '\0');
    eng::CommandLine options;
    std::string error;
    if (!eng::ParseCommandLine(args, options, error)) {
        fuzz::RequireShort(error);
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    if (options.width != 0 &&
        (options.width < 64 || options.width > 8192 || options.height < 64 || options.height > 8192)) {
        std::abort();
    }
    return 0;
}
