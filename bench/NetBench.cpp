// Costs of the network layer: its share of every frame when idle, and how long the keyring may hold
// up the start when the session bus never answers.
#include "engine/net/Http.h"
#include "engine/net/LoopbackListener.h"
#include "engine/net/SecretStore.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
using namespace eng;
namespace fs = std::filesystem;

// The frame loop polls the client every frame, whether or not anything is in flight.
void BM_HttpPollIdle(benchmark::State& state) {
    auto http = eng::MakeCurlHttpClient();
    for (auto _ : state) {
        http->Poll();
    }
}
BENCHMARK(BM_HttpPollIdle);

// A sign-in in progress polls its listener every frame while the browser is elsewhere.
void BM_LoopbackPollIdle(benchmark::State& state) {
    LoopbackListener listener;
    if (!listener.Open()) {
        state.SkipWithError("cannot listen");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(listener.Poll());
    }
}
BENCHMARK(BM_LoopbackPollIdle);

// Keeping a token in the files: written beside, synced, renamed.
void BM_FileSecretPut(benchmark::State& state) {
    fs::path folder = fs::temp_directory_path() / ("klondike-bench-secrets-" + std::to_string(::getpid()));
    auto store = MakeFileSecretStore(folder);
    std::string token(200, 't');
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->Put("fb.token", token));
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_FileSecretPut)->Unit(benchmark::kMicrosecond);

// The start-up choice of secret store against a session bus that takes the connection and never
// answers: the goal is about a second at most, where D-Bus alone would wait 25.
void BM_SecretStoreSilentBus(benchmark::State& state) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::string name = "klondike-bench-bus-" + std::to_string(::getpid());
    std::memcpy(a.sun_path + 1, name.data(), name.size());
    auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), length) != 0 || ::listen(fd, 16) != 0) {
        state.SkipWithError("cannot make the silent bus");
        ::close(fd);
        return;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:abstract=" + name).c_str(), 1);
    ::unsetenv(SECRET_STORE_ENVIRONMENT);
    fs::path data = fs::temp_directory_path() / ("klondike-bench-data-" + std::to_string(::getpid()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(MakeSecretStore(data));
    }
    fs::remove_all(data);
    ::close(fd);
}
BENCHMARK(BM_SecretStoreSilentBus)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
