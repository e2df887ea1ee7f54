// Type names for the singleton's log lines.
#include "game/util/Singleton.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace game {

std::string DemangledTypeName(const std::type_info& info) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(info.name());
}

} // namespace game
