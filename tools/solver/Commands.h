// The sub-commands of klondike-solver: solve, bench, verify and generate.
#pragma once

#include "tools/solver/Solver.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace solver {

// The options every command may read; each command uses the ones it names in the usage text.
struct Options {
    int draw = 1;
    int threads = 0; // 0: one per core
    std::uint64_t seed = 1;
    int count = 0;
    int deals = 1000;
    int samples = 50;
    int limit = 0; // verify: only the first lines
    bool verbose = false;
    int from = 0; // bench: index of the first deal
    // generate: stock orders solved again for each layout that passed the first samples, and how
    // many of them may lose in draw three (none may in draw one).
    int check = 0;
    int mostLost = 0;
    std::string line;
    std::string stock;
    std::string pack;
    std::string file;
    std::string out;
    SolveLimits limits;
};

// Runs work(job, solver) for every job index below jobs, spread over threads (all cores when
// threads is 0), with one solver per thread. Jobs must not depend on one another; results that
// are stored by job index come out the same whatever the thread count.
void RunParallel(std::size_t jobs, int threads, const SolveLimits& limits,
                 const std::function<void(std::size_t, Solver&)>& work);

// Each returns the process exit code and writes its report to out, problems to err.
int RunSolve(const Options& options, std::ostream& out, std::ostream& err);
int RunBench(const Options& options, std::ostream& out, std::ostream& err);
int RunVerify(const Options& options, std::ostream& out, std::ostream& err);
int RunGenerate(const Options& options, std::ostream& out, std::ostream& err);

// The stock the game deals under a layout for a seed of its random source: the pack, in the game's
// order, shuffled again and again until its trial layout passes the game's playability test, then
// the cards the layout leaves, in pack order, the first on top (as the game fills its stock).
std::vector<Card> GameStock(const Layout& layout, std::uint64_t seed);

// The lines of a deal file as the game reads them: split at LF, empty pieces dropped.
std::vector<std::string> SplitDealFile(const std::string& text);

// Winnable, lost and unknown counts over the sampled stock orders of one line, per draw mode.
struct VerifyTally {
    std::uint64_t won[2] = {};
    std::uint64_t lost[2] = {};
    std::uint64_t unknown[2] = {};
};

// Solves `samples` stock orders under one layout in both modes, dealt as the game deals them, from
// seeds derived from seed and lineIndex; VerifyLayout salts the seed with verify's own salt.
VerifyTally TallyLayout(const Layout& layout, int samples, std::uint64_t seed, std::uint64_t lineIndex,
                        Solver& solver);
VerifyTally VerifyLayout(const Layout& layout, int samples, std::uint64_t seed, std::uint64_t lineIndex,
                         Solver& solver);

} // namespace solver
