// Where the game's network services are, as the command line gives them.
#pragma once

#include <string>

namespace eng {

// Reached through Services::net. The runner fills it from --cloud-url before the game is set up;
// the game may fill cloudUrl itself from a stored setting when the option was not given.
struct NetConfig {
    // The sign-in and cloud service's address without a trailing slash ("https://host:port", or a
    // loopback http one); empty: no service, the sign-in is not offered.
    std::string cloudUrl;
};

} // namespace eng
