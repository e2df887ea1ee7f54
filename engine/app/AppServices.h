// Opening what a run needs: the clock, the engine, a backend, the store, resources, localisation, the UI.
#pragma once

#include "engine/app/App.h"
#include "engine/net/Http.h"
#include "engine/net/SecretStore.h"

#include <cstdint>
#include <memory>
#include <string>

namespace eng {

// What a run opens beside the AppContext, closed in the reverse order: the objects go first, while
// the renderer and audio they use still exist, and the backend outlives the engine, since the
// scene's teardown still releases textures through the renderer. The network goes last: an object
// going away may still cancel its requests.
struct AppSession {
    AppSession() = default;
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;
    ~AppSession();

    std::unique_ptr<HttpClient> http;
    std::unique_ptr<SecretStore> secrets;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<UISystem> ui;
};

// The log file in the data folder, and the size at which it starts over (keeping one backup).
inline constexpr const char* LOG_FILE_NAME = "klondike.log";
inline constexpr std::uintmax_t LOG_FILE_MAX_BYTES = 1 << 20;

// Opens everything for the options in app and points app at it; false, with the reason on
// standard error, when the backend cannot start.
bool OpenServices(AppContext& app, AppSession& session, const std::string& program);

} // namespace eng
