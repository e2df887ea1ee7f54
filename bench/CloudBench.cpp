// One sign-in and one sync against the real service on loopback: the time each takes end to end.
#include "game/settings/CloudMerge.h"
#include "tests/support/CloudPlayer.h"
#include "tests/support/CloudService.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

std::filesystem::path Folder() {
    return std::filesystem::temp_directory_path() / ("klondike-cloud-bench-" + std::to_string(::getpid()));
}

// The service once for the whole run, with one account.
testsupport::CloudService& Service() {
    static testsupport::CloudService service = [] {
        std::filesystem::create_directories(Folder());
        return testsupport::CloudService(Folder());
    }();
    return service;
}

// A record of the size the game keeps: the themes, two months, the crowns and both statistics.
game::CloudEntries GameRecord() {
    const std::string month = "[0,0,640,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
    const std::string stats = R"({"gamePlayed":20,"gameWon":9,"winningStreak":2,"lastGameResult":true,)"
                              R"("bestMoves":99,"bestScore":900,"bestTime":180,"cumulativeScore":7000})";
    return {{"userId", {"u1", 0}},           {"userName", {"ann", 0}},
            {"cardFront", {"3", 0}},         {"cardBack", {"Card-Back-BG-04", 0}},
            {"BgImage", {"BG05", 0}},        {"allTimeCrown", {"9", 0}},
            {"2024_3", {month, 0}},          {"2024_2", {month, 0}},
            {"draw1ModelStats", {stats, 0}}, {"draw3ModelStats", {stats, 0}}};
}

// The network part of a sign-in: the sign-in page, its form (the password's hash on the service),
// the code's exchange for a token and the cloud login.
void BM_SignInOnLoopback(benchmark::State& state) {
    if (!Service().Running() || !Service().AddAccount("bench", "a long password")) {
        state.SkipWithError("the service did not start");
        return;
    }
    for (auto _ : state) {
        testsupport::CloudPlayer player(Service().Url());
        if (!player.SignIn("bench", "a long password")) {
            state.SkipWithError("sign-in failed");
            return;
        }
    }
}
BENCHMARK(BM_SignInOnLoopback)->Unit(benchmark::kMillisecond)->Iterations(10);

// One sync: the record read, merged with the local one and the changed keys written back on the
// revisions just read.
void BM_SyncOnLoopback(benchmark::State& state) {
    if (!Service().Running() || !Service().AddAccount("sync", "a long password")) {
        state.SkipWithError("the service did not start");
        return;
    }
    testsupport::CloudPlayer player(Service().Url());
    if (!player.SignIn("sync", "a long password")) {
        state.SkipWithError("sign-in failed");
        return;
    }
    game::CloudEntries local = GameRecord();
    int round = 0;
    for (auto _ : state) {
        const std::optional<game::CloudEntries> remote = player.Read();
        if (!remote) {
            state.SkipWithError("read failed");
            return;
        }
        local["allTimeCrown"].value = std::to_string(10 + round++);
        game::CloudRecord l, r, b;
        for (const auto& [key, e] : local) {
            l[key] = e.value;
        }
        for (const auto& [key, e] : *remote) {
            r[key] = e.value;
            b[key] = e.value;
        }
        game::CloudEntries changed;
        for (const auto& [key, value] : game::MergeCloudRecords(l, r, b)) {
            auto known = remote->find(key);
            if (known == remote->end() || known->second.value != value) {
                changed[key] = {value, known == remote->end() ? 0 : known->second.revision};
            }
        }
        if (player.Update(changed) != game::CloudClient::UpdateResult::Kind::ok) {
            state.SkipWithError("update refused");
            return;
        }
    }
}
BENCHMARK(BM_SyncOnLoopback)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Service().Stop();
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
    return 0;
}
