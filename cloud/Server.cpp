// The server: the routes over one store, request logging, the body cap, the port file, and a clean
// stop on SIGTERM or SIGINT.
#include "cloud/Http.h"
#include "cloud/Service.h"
#include "cloud/SqliteCloudStore.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

namespace cloud {

namespace {

// Expired codes, tokens and tickets are refused at once; their rows go this often.
constexpr int PURGE_SECONDS = 600;
constexpr int KEEP_ALIVE_SECONDS = 1;

// When this thread's request started; the logger runs on the thread that answered it.
thread_local std::chrono::steady_clock::time_point requestStart;

std::mutex logMutex;

void Log(const std::string& line) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard lock(logMutex);
    std::cerr << stamp << " " << line << "\n" << std::flush;
}

// Writes the port next to `path` and renames it into place, so a reader sees all of it or nothing.
bool WritePortFile(const std::string& path, int port) {
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << port << "\n";
        out.flush();
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

void Purge(CloudStore& store) {
    try {
        int gone = 0;
        store.Transact([&](StoreTransaction& tx) { gone = tx.PurgeExpired(UnixNow()); });
        if (gone > 0) {
            Log("purged " + std::to_string(gone) + " expired rows");
        }
    } catch (const StoreError& e) {
        Log(std::string("purge failed: ") + e.what());
    }
}

void Configure(httplib::Server& server, const ServeSettings& settings) {
    server.set_payload_max_length(settings.limits.maxBodyBytes);
    // Each open connection holds one of the pool's threads, and a stop waits for idle ones to
    // time out: a short keep-alive keeps both small.
    server.set_keep_alive_timeout(KEEP_ALIVE_SECONDS);
    server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Only the path: a query may hold a state or a code.
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        auto took =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart);
        char ms[32];
        std::snprintf(ms, sizeof ms, "%.1fms", took.count());
        Log(req.method + " " + req.path + " " + std::to_string(res.status) + " " + ms);
    });
    // What the library answers itself (no route, body too large, unreadable request) gets the
    // same JSON error shape as the routes' own.
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            if (res.status == 404) {
                SendError(res, 404, "not_found", "no such route");
            } else if (res.status == 413) {
                SendError(res, 413, "body_too_large", "the request body is larger than the service takes");
            } else if (res.status == 405) {
                SendError(res, 405, "method_not_allowed", "this route takes another method");
            } else {
                SendError(res, res.status, "bad_request", "the request could not be read");
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            std::string what = "unknown";
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            Log("failed " + req.method + " " + req.path + ": " + what);
            SendError(res, 500, "store_failed", "the service could not complete the request");
        });
}

} // namespace

int Serve(const ServeSettings& settings) {
    // Blocked before any thread starts, so every thread inherits the mask and only the watcher
    // below ever takes these signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that hangs up mid-answer is that request's failure, never the process's end.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<SqliteCloudStore> store;
    try {
        store = std::make_unique<SqliteCloudStore>(settings.dbPath);
    } catch (const StoreError& e) {
        std::cerr << "klondike-cloud: " << e.what() << "\n";
        return 1;
    }
    Purge(*store);

    httplib::Server server;
    Configure(server, settings);
    ServiceContext context{*store, settings, ""};
    AddSignInRoutes(server, context);
    AddCloudRoutes(server, context);

    int port = settings.port;
    if (port == 0) {
        port = server.bind_to_any_port(settings.host);
    } else if (!server.bind_to_port(settings.host, port)) {
        port = -1;
    }
    if (port <= 0) {
        std::cerr << "klondike-cloud: cannot listen on " << settings.host << ":" << settings.port << "\n";
        return 1;
    }
    bool v6 = settings.host.find(':') != std::string::npos;
    context.ownAddress = (v6 ? "[" + settings.host + "]" : settings.host) + ":" + std::to_string(port);
    if (!settings.portFile.empty() && !WritePortFile(settings.portFile, port)) {
        std::cerr << "klondike-cloud: cannot write the port file " << settings.portFile << "\n";
        return 1;
    }

    std::atomic<bool> listenDone = false;
    std::thread watcher([&] {
        timespec wait{PURGE_SECONDS, 0};
        while (true) {
            int signal = sigtimedwait(&stopSignals, nullptr, &wait);
            if (signal == SIGTERM || signal == SIGINT) {
                // A stop asked for before the accept loop began would be lost; ask until it ends.
                while (!listenDone) {
                    server.stop();
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                return;
            }
            if (signal < 0 && errno == EAGAIN) {
                Purge(*store);
            }
        }
    });
    Log("listening on " + context.ownAddress);
    bool ok = server.listen_after_bind();
    listenDone = true;
    // Wakes the watcher when the server ended on its own; a stop already asked for is harmless.
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    Log("stopped");
    return ok ? 0 : 1;
}

} // namespace cloud
