// Opening the run's services, and the folders they live in.
#include "engine/app/AppServices.h"

#include "engine/app/Locale.h"
#include "engine/core/Log.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlRenderer.h"

#include <cstdlib>
#include <iostream>

namespace eng {
namespace fs = std::filesystem;

namespace {
// Headless runs get a clock that moves only when told, from the start the command line asks for.
std::unique_ptr<ClockSource> OpenClock(AppContext& app) {
    if (!app.options.headless) {
        return std::make_unique<SystemClock>();
    }
    LocalDateTime start = app.options.clock ? *app.options.clock : SystemClock().LocalNow();
    auto manual = std::make_unique<ManualClock>(start);
    app.manualClock = manual.get();
    return manual;
}

std::unique_ptr<Backend> OpenBackend(const CommandLine& opt) {
    if (!opt.headless) {
        return std::make_unique<SdlBackend>();
    }
    // A run that may take a picture draws into SDL's software surface; any other needs no SDL. Any
    // script command may take one (the game's too), so every scripted run may.
    bool mayCapture = !opt.screenshotFile.empty() || !opt.scriptFile.empty();
    return std::make_unique<HeadlessBackend>(mayCapture ? OffscreenFactory(SdlRenderer::OpenOffscreen)
                                                        : nullptr);
}

bool StartBackend(AppContext& app, AppSession& session, const fs::path& resFolder, const fs::path& dataDir,
                  const std::string& program) {
    const CommandLine& opt = app.options;
    session.backend = OpenBackend(opt);
    BackendConfig config;
    config.width = opt.width;
    config.height = opt.height;
    config.fontFolder = resFolder / "Fonts";
    config.iconFile = resFolder / "Icons" / "klondike-128.png";
    config.windowFile = dataDir / "window.json";
    if (!session.backend->Init(config, app.engine->Device())) {
        std::cerr << program << ": cannot start the " << (opt.headless ? "headless" : "window") << " backend"
                  << (opt.headless ? "" : " (try --headless)") << "\n";
        return false;
    }
    app.backend = session.backend.get();
    return true;
}

std::unique_ptr<Localization> OpenLocalization(Resources& resources) {
    auto localization = std::make_unique<Localization>();
    if (auto csv = resources.ReadText("Localization/Localization.csv")) {
        std::string error;
        if (!localization->Load(*csv, &error)) {
            LogWarning("Localization: table not loaded: " + error);
        }
    }
    return localization;
}

// The data folder, made when missing, with the log file in it; lines logged before stay on the terminal.
fs::path OpenDataFolder(const CommandLine& opt, const std::string& program) {
    fs::path dataDir = opt.dataDir.empty() ? DefaultDataFolder() : opt.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    std::string error;
    if (!OpenLogFile(dataDir / LOG_FILE_NAME, LOG_FILE_MAX_BYTES, error)) {
        std::cerr << program << ": cannot write the log " << (dataDir / LOG_FILE_NAME).string() << ": "
                  << error << "\n";
    }
    return dataDir;
}

// The store in the data folder, the resources and the localisation table from the resource folder.
void OpenData(AppContext& app, const fs::path& resFolder, const fs::path& dataDir) {
    DeviceInfo& device = app.engine->Device();
    device.persistentDataPath = dataDir;
    device.resourcesPath = resFolder;
    device.streamingAssetsPath = resFolder / "StreamingAssets";
    app.store = OpenSqliteStore(dataDir / "prefs.sqlite");
    app.resources = std::make_unique<Resources>(resFolder);
    app.resources->SetRenderer(&app.backend->GetRenderer());
    app.resources->SetAudio(&app.backend->GetAudio());
    app.localization = OpenLocalization(*app.resources);
}

// The device's language and country: --locale, else a window's environment. A headless run without
// --locale keeps the defaults, so that what it shows does not depend on the machine it runs on.
void ApplyLocale(const CommandLine& opt, DeviceInfo& device) {
    std::string name = !opt.locale.empty() ? opt.locale : opt.headless ? "" : LocaleFromEnvironment();
    LocaleFacts facts;
    if (!name.empty() && ParseLocale(name, facts)) {
        device.systemLanguage = facts.language;
        device.countryCode = facts.country;
    }
}

// The network for every run, headless too: the HTTP client the frame loop polls, the secret store
// (the same choice of keyring or files), and the service's address.
void OpenNetwork(AppContext& app, AppSession& session, const fs::path& dataDir) {
    session.http = MakeCurlHttpClient();
    session.secrets = MakeSecretStore(dataDir);
    Services& services = app.engine->GetServices();
    services.http = session.http.get();
    services.secrets = session.secrets.get();
    services.net.cloudUrl = app.options.cloudUrl;
}

void ConnectServices(AppContext& app) {
    Services& services = app.engine->GetServices();
    services.store = app.store.get();
    services.resources = app.resources.get();
    services.localization = app.localization.get();
    services.renderer = &app.backend->GetRenderer();
    services.audio = &app.backend->GetAudio();
    services.backend = app.backend;
}
} // namespace

AppSession::~AppSession() {
    if (engine) {
        engine->DestroyAllObjects();
    }
    backend.reset(); // its last words (a window keeping its place) still reach the log file
    CloseLogFile();
}

bool OpenServices(AppContext& app, AppSession& session, const std::string& program) {
    session.engine = std::make_unique<Engine>(OpenClock(app));
    app.engine = session.engine.get();
    fs::path resFolder = DefaultResourceFolder();
    fs::path dataDir = OpenDataFolder(app.options, program);
    if (!StartBackend(app, session, resFolder, dataDir, program)) {
        return false;
    }
    OpenData(app, resFolder, dataDir);
    ApplyLocale(app.options, app.engine->Device());
    ConnectServices(app);
    OpenNetwork(app, session, dataDir);
    session.ui = std::make_unique<UISystem>(*app.engine);
    app.ui = session.ui.get();
    return true;
}

fs::path DefaultResourceFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Beside the binary in the build tree; in the shared data folder once installed.
        for (fs::path res : {exe.parent_path() / "res", exe.parent_path() / KLONDIKE_INSTALLED_RES_DIR}) {
            if (fs::is_directory(res, ec)) {
                return res.lexically_normal();
            }
        }
    }
    return fs::current_path(ec) / "res";
}

fs::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return fs::path(xdg) / "klondike";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local" / "share" / "klondike";
    }
    return fs::path("klondike-data");
}

} // namespace eng
