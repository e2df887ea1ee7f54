// klondike-solver: reads the command line and runs one of the sub-commands.
#include "tools/solver/Commands.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string_view>

namespace {

// Control runs one way: main picks defaults, ParseArguments fills a single Options object from the
// arguments after the command name, and RunCommand hands that object to the chosen solver function
// with the output streams. Each parser reports failure by returning false, which main turns into
// the usage text on stderr and exit code 2. Otherwise the exit code is what RunCommand returns.
constexpr const char* USAGE = R"(usage:
  klondike-solver solve --draw 1|3 --line "<deal-file line>" [--stock "<cards, top first>" | --seed S]
  klondike-solver solve --draw 1|3 --pack "<52 cards in dealing order>"
  klondike-solver bench --deals N --seed S --draw 1|3 [--threads T]
  klondike-solver verify FILE --samples K --seed S [--limit L] [--threads T]
  klondike-solver generate --count N --seed S [--samples K] [--check C --most-lost L] [--threads T]
                           [--out FILE]
verify and generate deal each stock order as the game does: its shuffle, repeated until the trial
layout passes the game's playability test
every command also takes --states N (search budget per solve) and --memory-mb M (memory budget per
solve, default 128: the visited table, the best-first store and queue, the search path and the
steps of long moves; a solve that would need more answers unknown)
cards: Ah 2d Ts Kc ... or deal-file tokens such as 1-12; see tools/solver/README.md
)";

// The whole text must be the number: "12" passes, while "12x", " 12", "+12" and an empty string
// fail, as does a value too large for T. After "12x" the value has already been set to 12, so
// callers must go by the result.
template <class T> bool ParseNumber(std::string_view text, T& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseNumberOption(const std::string& key, const std::string& value, solver::Options& options) {
    std::uint64_t memoryMb = 0;
    // The map holds pointers into the caller's options, so a match parses straight into the right
    // field. Only int fields fit here; the options of other types are handled one by one below.
    std::map<std::string, int*> ints = {
        {"--draw", &options.draw},   {"--threads", &options.threads}, {"--count", &options.count},
        {"--deals", &options.deals}, {"--samples", &options.samples}, {"--limit", &options.limit},
        {"--from", &options.from},   {"--check", &options.check},     {"--most-lost", &options.mostLost}};
    if (auto it = ints.find(key); it != ints.end()) {
        return ParseNumber(value, *it->second);
    }
    if (key == "--seed") {
        return ParseNumber(value, options.seed);
    }
    if (key == "--states") {
        return ParseNumber(value, options.limits.maxStates);
    }
    // Parsed into a local first because the field is in bytes: 128 becomes 128 << 20 = 134217728.
    // A malformed number falls through to the final false, just like an unknown key.
    if (key == "--memory-mb" && ParseNumber(value, memoryMb)) {
        options.limits.maxBytes = std::size_t(memoryMb) << 20;
        return true;
    }
    return false;
}

bool ParseOption(const std::string& key, const std::string& value, solver::Options& options) {
    std::map<std::string, std::string*> texts = {{"--line", &options.line},
                                                 {"--stock", &options.stock},
                                                 {"--pack", &options.pack},
                                                 {"--out", &options.out}};
    if (auto it = texts.find(key); it != texts.end()) {
        *it->second = value;
        return true;
    }
    return ParseNumberOption(key, value, options);
}

bool ParseArguments(int argc, char** argv, solver::Options& options) {
    // Starts at 2 because argv[1] is the command.
    for (int i = 2; i < argc; ++i) {
        std::string key = argv[i];
        // An argument without leading dashes is the input file, and a second one is refused.
        if (key.rfind("--", 0) != 0) {
            if (!options.file.empty()) {
                return false;
            }
            options.file = key;
            continue;
        }
        if (key == "--verbose") {
            options.verbose = true;
            continue;
        }
        // The bounds test comes first, so an option at the very end is rejected before its value
        // is read. The value is taken as it stands, even if it begins with dashes.
        if (i + 1 >= argc || !ParseOption(key, argv[i + 1], options)) {
            std::cerr << "klondike-solver: bad option " << key << "\n";
            return false;
        }
        // Steps over the value just used, so that it is not read as a file name.
        ++i;
    }
    // Checked for every command, whether or not it was given --draw.
    return options.draw == 1 || options.draw == 3;
}

int RunCommand(const std::string& command, const solver::Options& options) {
    if (command == "solve") {
        return solver::RunSolve(options, std::cout, std::cerr);
    }
    if (command == "bench") {
        return solver::RunBench(options, std::cout, std::cerr);
    }
    // Without a file this falls through to the usage text, as generate does with a count of zero
    // or less.
    if (command == "verify" && !options.file.empty()) {
        return solver::RunVerify(options, std::cout, std::cerr);
    }
    if (command == "generate" && options.count > 0) {
        if (options.out.empty()) {
            return solver::RunGenerate(options, std::cout, std::cerr);
        }
        std::ofstream file(options.out, std::ios::binary);
        int code = solver::RunGenerate(options, file, std::cerr);
        // A stream that could not be opened, or has failed on a write by now, overrides the
        // command's own code.
        return file ? code : 2;
    }
    std::cerr << USAGE;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::cout << USAGE;
        return argc < 2 ? 2 : 0;
    }
    solver::Options options;
    // Set before parsing, so that --samples on the command line still wins.
    if (std::strcmp(argv[1], "generate") == 0) {
        options.samples = 30;
    }
    if (!ParseArguments(argc, argv, options)) {
        std::cerr << USAGE;
        return 2;
    }
    return RunCommand(argv[1], options);
}
