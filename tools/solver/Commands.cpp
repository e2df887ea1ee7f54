// The sub-commands of klondike-solver: one solve, the benchmark, deal-file checks and generation.
#include "tools/solver/Commands.h"

#include "game/deals/DealShuffle.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>

#include <sys/resource.h>

namespace solver {
namespace {

// Salts keep the stock orders of generation, verification and single solves independent even
// when they are given the same seed.
constexpr std::uint64_t GENERATE_STOCK_SALT = 0x5f0c3a1b;
constexpr std::uint64_t VERIFY_STOCK_SALT = 0x7e11d4c9;
constexpr std::uint64_t CHECK_STOCK_SALT = 0x3a96e52d;
// The limit is inclusive and applies to each solve. RunBench prints the share under the fixed
// label decided_1s_pct, so a change here needs the label changed too.
constexpr double DECIDED_MS = 1000.0;
constexpr std::size_t GENERATE_BATCH = 256;
// Used by RunBench alone, and only when no positive thread count is given; the other commands hand
// their count to RunParallel, which then falls back to the number of hardware threads.
constexpr int BENCH_THREADS = 8;

std::string Fixed(double value, int digits = 2) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// An empty whole gives 0 instead of a division by zero, so runs with no deals or no samples still
// print 0.00.
double Percent(std::uint64_t part, std::uint64_t whole) {
    return whole == 0 ? 0.0 : 100.0 * double(part) / double(whole);
}

// The high-water mark of the whole process, all threads together, not of one solver.
double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Nearest-rank quantile for q from 0 to 1. The values are taken by copy because they get sorted
// here. With four values and q = 0.5 the index is 0.5 * 3 + 0.5 = 2, the upper of the two middle
// ones; with a hundred and q = 0.99 it is 98.51, cut to 98.
double Quantile(std::vector<double> values, double q) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    std::size_t i = std::size_t(q * double(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

// Folds one answer into a running hash, so the result depends on the order of the answers as well
// as their content. States and milliseconds are left out: two runs that differ only in speed or
// search effort get the same signature.
std::uint64_t HashAnswer(std::uint64_t h, const SolveResult& result) {
    auto step = [&h](std::uint64_t byte) { h = (h ^ byte) * 0x100000001b3ULL; };
    step(std::uint64_t(result.outcome));
    for (const GameMove& move : result.line) {
        step(move.from);
        step(move.to);
        step(move.count);
    }
    return h;
}

void PrintLine(const SolveResult& result, int draw, std::ostream& out) {
    out << "result=" << OutcomeName(result.outcome) << " draw=" << draw << " moves=" << result.line.size()
        << " states=" << result.states << " ms=" << Fixed(result.milliseconds) << "\n";
    for (const GameMove& move : result.line) {
        // The casts make the fields print as numbers even where their type is character-sized.
        out << int(move.from) << ' ' << int(move.to) << ' ' << int(move.count) << "\n";
    }
}

// A full pack wins over a layout line, and the stock options count only beside a layout line. When
// nothing usable comes out, the parser or table builder that failed has been handed `error` for
// the reason.
std::optional<Table> TableFromOptions(const Options& options, std::string* error) {
    if (!options.pack.empty()) {
        std::optional<std::vector<Card>> pack = ParseCardList(options.pack, error);
        return pack ? TableFromPack(*pack, error) : std::nullopt;
    }
    std::optional<Layout> layout = ParseLayoutLine(options.line, error);
    if (!layout) {
        return std::nullopt;
    }
    // Without a stock of its own the layout gets one dealt from the seed, unsalted, so the same
    // line and seed give the same table again.
    if (options.stock.empty()) {
        return TableFromLayout(*layout, GameStock(*layout, options.seed), error);
    }
    std::optional<std::vector<Card>> stock = ParseCardList(options.stock, error);
    return stock ? TableFromLayout(*layout, *stock, error) : std::nullopt;
}

// False means the file could not be opened; an empty file is a success with empty text.
bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

void PrintTallyFields(const VerifyTally& tally, std::ostream& out) {
    for (int mode = 0; mode < 2; ++mode) {
        // Unknown results are part of the whole, so the three percentages of a mode add up to 100
        // apart from rounding.
        std::uint64_t all = tally.won[mode] + tally.lost[mode] + tally.unknown[mode];
        const char* name = mode == 0 ? "draw1" : "draw3";
        out << ' ' << name << "_win_pct=" << Fixed(Percent(tally.won[mode], all)) << ' ' << name
            << "_lost_pct=" << Fixed(Percent(tally.lost[mode], all)) << ' ' << name
            << "_unknown_pct=" << Fixed(Percent(tally.unknown[mode], all));
    }
}

// A candidate is kept only when every sampled stock order wins in both modes; draw-three goes
// first because it fails more often, so most rejects cost a solve or two.
bool AllSamplesWin(const Layout& layout, int samples, std::uint64_t seed, std::uint64_t candidate,
                   Solver& solver) {
    for (int mode : {3, 1}) {
        for (int j = 0; j < samples; ++j) {
            // The mode is not part of the seed, so draw one meets the same stock orders as draw
            // three. Seeding by candidate and sample number makes the verdict independent of the
            // thread that does the work.
            std::uint64_t stockSeed = Rng::Derive(seed ^ GENERATE_STOCK_SALT, candidate, std::uint64_t(j));
            std::optional<Table> table = TableFromLayout(layout, GameStock(layout, stockSeed));
            // An undecided solve rejects the candidate just as a lost one does.
            if (!table || solver.Solve(*table, mode).outcome != Outcome::Winnable) {
                return false;
            }
        }
    }
    return true;
}

// The second, costlier stage of generation, on stock orders of its own: a layout passes when at
// most `mostLost` of them fail in draw three and none in draw one. It stops at the first failure
// too many, which is where most layouts that fail it end. Gives the draw-three wins of a pass.
std::optional<std::uint64_t> CheckLayout(const Layout& layout, int samples, int mostLost, std::uint64_t seed,
                                         std::uint64_t candidate, Solver& solver) {
    std::uint64_t wins = 0;
    // Counts draw-three failures only. With ten samples and `mostLost` 2, the third failure makes
    // this 3 and ends the check, so a pass returns 8, 9 or 10 wins.
    int failed = 0;
    for (int mode : {3, 1}) {
        for (int j = 0; j < samples; ++j) {
            std::uint64_t stockSeed = Rng::Derive(seed ^ CHECK_STOCK_SALT, candidate, std::uint64_t(j));
            std::optional<Table> table = TableFromLayout(layout, GameStock(layout, stockSeed));
            if (table && solver.Solve(*table, mode).outcome == Outcome::Winnable) {
                // Draw-one wins are not added: every layout that passes has won all of those, so
                // they could not tell two layouts apart.
                wins += mode == 3;
            } else if (mode == 1 || ++failed > mostLost) {
                return std::nullopt;
            }
        }
    }
    return wins;
}

} // namespace

// Runs `work` once for each index below `jobs` and returns when all are done. Indexes are handed
// out as workers come free, so `work` must not rely on their order and should write only to a slot
// of its own index. An exception that escapes it ends the program.
void RunParallel(std::size_t jobs, int threads, const SolveLimits& limits,
                 const std::function<void(std::size_t, Solver&)>& work) {
    std::size_t count =
        threads > 0 ? std::size_t(threads) : std::max(1u, std::thread::hardware_concurrency());
    // No more workers than jobs, but at least one: 8 threads for 3 jobs become 3, and with no jobs
    // the single worker finds nothing to take.
    count = std::max<std::size_t>(1, std::min(count, jobs));
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // One solver per worker, reused for all its jobs, so solvers are not shared between
        // threads and the limits apply to each of them separately.
        Solver solver(limits);
        for (std::size_t job = next++; job < jobs; job = next++) {
            work(job, solver);
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread is itself a worker. The joins must come before the
    // return, since the workers hold references to `next` and the other locals.
    for (std::size_t t = 1; t < count; ++t) {
        pool.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : pool) {
        thread.join();
    }
}

// Shuffles a whole pack the way the game does, then drops the cards already in the layout and
// keeps the rest in shuffled order. If the pack came out A B C D and the layout held B, the stock
// would be A C D.
std::vector<Card> GameStock(const Layout& layout, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<game::CardValue> pack = game::DealShuffle::OrderedPack();
    game::DealShuffle::ShuffleUntilPlayable(rng, pack);
    std::array<bool, CARDS> inLayout{};
    for (const std::vector<Card>& column : layout.columns) {
        for (Card card : column) {
            inLayout[card] = true;
        }
    }
    std::vector<Card> stock;
    for (const game::CardValue& value : pack) {
        // Turns the game's card into the solver's own form, the one that indexes `inLayout`.
        const Card card = MakeCard(value.suit, value.rank);
        if (!inLayout[card]) {
            stock.push_back(card);
        }
    }
    return stock;
}

// Empty lines are dropped, so positions in the result count only the lines with text: "a\n\nb"
// gives a at 0 and b at 1. A last line without a newline is kept.
std::vector<std::string> SplitDealFile(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        if (end > start) {
            lines.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return lines;
}

// Differs from TallyLayout only in salting the seed; a caller of TallyLayout gets stock orders
// from the seed as it stands.
VerifyTally VerifyLayout(const Layout& layout, int samples, std::uint64_t seed, std::uint64_t lineIndex,
                         Solver& solver) {
    return TallyLayout(layout, samples, seed ^ VERIFY_STOCK_SALT, lineIndex, solver);
}

VerifyTally TallyLayout(const Layout& layout, int samples, std::uint64_t seed, std::uint64_t lineIndex,
                        Solver& solver) {
    VerifyTally tally;
    for (int j = 0; j < samples; ++j) {
        std::uint64_t stockSeed = Rng::Derive(seed, lineIndex, std::uint64_t(j));
        std::optional<Table> table = TableFromLayout(layout, GameStock(layout, stockSeed));
        // Both modes play the same table. A sample whose table cannot be built is skipped in both,
        // so a tally may add up to less than `samples`.
        for (int mode = 0; mode < 2 && table; ++mode) {
            Outcome outcome = solver.Solve(*table, mode == 0 ? 1 : 3).outcome;
            // The outcome picks the array, then the mode picks the entry to count up: 0 for draw
            // one, 1 for draw three.
            ++(outcome == Outcome::Winnable      ? tally.won
               : outcome == Outcome::NotWinnable ? tally.lost
                                                 : tally.unknown)[mode];
        }
    }
    return tally;
}

// Returns 2 when the options give no table and 0 for every solved one, whatever the outcome.
int RunSolve(const Options& options, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<Table> table = TableFromOptions(options, &error);
    if (!table) {
        err << "klondike-solver: " << error << "\n";
        return 2;
    }
    Solver solver(options.limits);
    PrintLine(solver.Solve(*table, options.draw), options.draw, out);
    return 0;
}

int RunBench(const Options& options, std::ostream& out, std::ostream& /*err*/) {
    const std::size_t deals = std::size_t(std::max(0, options.deals));
    std::vector<SolveResult> results(deals);
    // Every thread may hold up to --memory-mb, so the benchmark keeps to a few of them.
    const int threads = options.threads > 0 ? options.threads : BENCH_THREADS;
    RunParallel(deals, threads, options.limits, [&](std::size_t i, Solver& solver) {
        std::vector<Card> pack = FullPack();
        // The pack depends on the seed and the deal number alone, so with `from` at 100 job 5 is
        // deal 105, and a run starting at 105 deals the same pack first.
        Rng rng(Rng::Derive(options.seed, i + std::size_t(options.from)));
        rng.Shuffle(pack);
        results[i] = solver.Solve(*TableFromPack(pack), options.draw);
    });
    std::uint64_t decided = 0, unknown = 0, won = 0, signature = 0xcbf29ce484222325ULL;
    std::vector<double> times;
    // Summed up after the threads are done and in deal order, because HashAnswer depends on order;
    // doing it inside the jobs would tie the signature to thread timing.
    for (std::size_t i = 0; i < deals; ++i) {
        const SolveResult& result = results[i];
        if (options.verbose) {
            out << "deal=" << i + std::size_t(options.from) << " result=" << OutcomeName(result.outcome)
                << " states=" << result.states << " ms=" << Fixed(result.milliseconds) << "\n";
        }
        unknown += result.outcome == Outcome::Unknown;
        won += result.outcome == Outcome::Winnable;
        // Needs a definite answer as well as the time: an unknown that gave up early does not
        // count.
        decided += result.outcome != Outcome::Unknown && result.milliseconds <= DECIDED_MS;
        times.push_back(result.milliseconds);
        signature = HashAnswer(signature, result);
    }
    // Sixteen hex digits and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(signature));
    out << "win_pct=" << Fixed(Percent(won, deals))
        << " not_winnable_pct=" << Fixed(Percent(deals - won - unknown, deals)) << "\n";
    out << "deals=" << deals << " draw=" << options.draw
        << " decided_1s_pct=" << Fixed(Percent(decided, deals))
        << " unknown_pct=" << Fixed(Percent(unknown, deals))
        << " median_ms=" << Fixed(Quantile(times, 0.5), 3) << " p99_ms=" << Fixed(Quantile(times, 0.99))
        << " max_ms=" << Fixed(Quantile(times, 1.0)) << " peak_rss_mb=" << Fixed(PeakRssMb(), 1)
        << " signature=" << hex << "\n";
    return 0;
}

int RunVerify(const Options& options, std::ostream& out, std::ostream& err) {
    std::string text;
    if (!ReadFile(options.file, text)) {
        err << "klondike-solver: cannot read " << options.file << "\n";
        return 2;
    }
    std::vector<std::string> lines = SplitDealFile(text);
    if (options.limit > 0 && lines.size() > std::size_t(options.limit)) {
        lines.resize(std::size_t(options.limit));
    }
    // One entry per line, good or bad, so that `lines`, `layouts` and `tallies` share their index.
    // A bad line is emptied in place, not removed.
    std::vector<std::optional<Layout>> layouts;
    int bad = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The message for a line that parses but then fails IsStandardLayout.
        std::string error = "not 1 to 7 cards per column";
        layouts.push_back(ParseLayoutLine(lines[i], &error));
        if (!layouts.back() || !IsStandardLayout(*layouts.back())) {
            err << "line " << i << ": " << error << "\n";
            layouts.back().reset();
            ++bad;
        }
    }
    std::vector<VerifyTally> tallies(lines.size());
    RunParallel(lines.size(), options.threads, options.limits, [&](std::size_t i, Solver& solver) {
        if (layouts[i]) {
            tallies[i] = VerifyLayout(*layouts[i], options.samples, options.seed, i, solver);
        }
    });
    out << "stock orders as the game deals them: its shuffle, repeated until the trial layout passes\n";
    VerifyTally total;
    // Stays at 100 when there is no good line. Bad lines are passed over below, as their empty
    // tallies would pull it down to 0.
    double weakest = 100;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (layouts[i]) {
            const VerifyTally& t = tallies[i];
            weakest = std::min(weakest, Percent(t.won[1], t.won[1] + t.lost[1] + t.unknown[1]));
        }
        out << "line=" << i;
        PrintTallyFields(tallies[i], out);
        out << "\n";
        for (int mode = 0; mode < 2; ++mode) {
            total.won[mode] += tallies[i].won[mode];
            total.lost[mode] += tallies[i].lost[mode];
            total.unknown[mode] += tallies[i].unknown[mode];
        }
    }
    out << "overall bad_lines=" << bad;
    PrintTallyFields(total, out);
    out << "\n";
    // Each total counts solves, so the overall percentages weigh every layout by its samples.
    std::uint64_t pairs = total.won[0] + total.lost[0] + total.unknown[0];
    std::uint64_t pairs3 = total.won[1] + total.lost[1] + total.unknown[1];
    out << "lines=" << lines.size() << " samples=" << options.samples << " stock=game"
        << " weakest_draw3_pct=" << Fixed(weakest) << " draw1_win_pct=" << Fixed(Percent(total.won[0], pairs))
        << " draw1_unknown_pct=" << Fixed(Percent(total.unknown[0], pairs))
        << " draw3_win_pct=" << Fixed(Percent(total.won[1], pairs3))
        << " draw3_unknown_pct=" << Fixed(Percent(total.unknown[1], pairs3)) << "\n";
    // Only bad lines turn the status to 1; a poor win rate does not. An unreadable file has
    // already returned 2.
    return bad == 0 ? 0 : 1;
}

int RunGenerate(const Options& options, std::ostream& out, std::ostream& err) {
    const std::size_t wanted = std::size_t(std::max(0, options.count));
    // A fixed batch size keeps the output the same on machines with any number of cores.
    const std::size_t batch = GENERATE_BATCH;
    auto start = std::chrono::steady_clock::now();
    // Each kept layout with the draw-three wins of its check, by which the output is ordered.
    std::vector<std::pair<Layout, std::uint64_t>> kept;
    std::uint64_t tried = 0;
    while (kept.size() < wanted) {
        std::vector<Layout> candidates(batch);
        // Holds char and not bool because std::vector<bool> packs its elements into shared words,
        // and threads writing neighbouring entries would then race.
        std::vector<char> good(batch, 0);
        std::vector<std::uint64_t> strength(batch, 0);
        RunParallel(batch, options.threads, options.limits, [&](std::size_t i, Solver& solver) {
            // Candidates are numbered across batches, 0 to 255 and then 256 to 511, so none
            // repeats a seed index. `tried` changes only after RunParallel has returned, so the
            // workers read a steady value.
            Rng rng(Rng::Derive(options.seed, tried + i));
            candidates[i] = RandomLayout(rng);
            // The sampling filter runs first, so the check is paid for only by candidates that
            // pass it. With the check off, every strength stays 0 and the stable sort at the end
            // leaves the candidate order alone.
            good[i] = AllSamplesWin(candidates[i], options.samples, options.seed, tried + i, solver);
            if (good[i] && options.check > 0) {
                std::optional<std::uint64_t> wins = CheckLayout(
                    candidates[i], options.check, options.mostLost, options.seed, tried + i, solver);
                good[i] = wins.has_value();
                strength[i] = wins.value_or(0);
            }
        });
        // Taken by index, not by finishing time, so the choice is the same for any thread count.
        // If two are still wanted and 3, 40 and 90 pass, 3 and 40 are kept and 90 is dropped, even
        // if its strength is higher.
        for (std::size_t i = 0; i < batch && kept.size() < wanted; ++i) {
            if (good[i]) {
                kept.emplace_back(candidates[i], strength[i]);
            }
        }
        tried += batch;
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        // Progress goes to `err`, so that `out` holds nothing but deal lines.
        err << "tried=" << tried << " kept=" << kept.size() << " seconds=" << Fixed(spent.count(), 1) << "\n";
    }
    // The strongest first: the daily games deal the first lines of the file.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [layout, wins] : kept) {
        out << FormatLayoutLine(layout) << "\n";
    }
    return 0;
}

} // namespace solver
