// klondike-cloud: the sign-in and cloud-save service, from its command line.
#include "cloud/AddAccount.h"
#include "cloud/Args.h"
#include "cloud/Service.h"

#include <iostream>
#include <string>
#include <vector>

// Parses the arguments into one variant and acts on the alternative it holds: help exits 0, an
// argument error exits 2, and the other two return the status of the call they lead to.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    cloud::Command command = cloud::ParseArgs(args);
    if (std::holds_alternative<cloud::HelpRequest>(command)) {
        std::cout << cloud::UsageText();
        return 0;
    }
    if (const auto* error = std::get_if<cloud::ArgsError>(&command)) {
        std::cerr << "klondike-cloud: " << error->message
                  << "\n(klondike-cloud --help lists the arguments)\n";
        return 2;
    }
    if (const auto* account = std::get_if<cloud::AccountSettings>(&command)) {
        return cloud::AddAccount(*account);
    }
    // Any alternative added to Command needs its own branch above, or std::get throws
    // std::bad_variant_access here.
    return cloud::Serve(std::get<cloud::ServeSettings>(command));
}
