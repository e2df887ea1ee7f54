// A small HTTP server on 127.0.0.1 that a test starts, fills with answers and stops again.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace eng::test {

// Listens on a free port of 127.0.0.1 from construction to destruction, answering in its own
// threads. A handler that must hang (to make a timeout happen) waits with WaitForRelease, which
// ends at once when the server is going, so that stopping it never waits for such a handler.
class LocalHttpServer {
  public:
    // server: plain HTTP unless the test hands in another kind (an httplib::SSLServer, say).
    explicit LocalHttpServer(const std::function<void(LocalHttpServer&, httplib::Server&)>& routes,
                             std::unique_ptr<httplib::Server> kind = std::make_unique<httplib::Server>())
        : server(std::move(kind)) {
        routes(*this, *server);
        port = server->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server->listen_after_bind(); });
        while (!server->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LocalHttpServer() {
        released = true;
        server->stop();
        thread.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    int Port() const { return port; }
    // Waits until the server goes or limit passes.
    void WaitForRelease(std::chrono::milliseconds limit) const {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!released && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

  private:
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<bool> released{false};
    int port = 0;
};

} // namespace eng::test
