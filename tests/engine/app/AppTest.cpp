// Scenario tests of the program runner: headless scripted runs, screenshots and exit codes.
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/headless/NullRenderer.h"
#include "engine/net/Http.h"
#include "engine/net/SecretStore.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tween.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

namespace eng {
namespace {
namespace fs = std::filesystem;

// Runs the whole program and judges it by exit status, error text, log lines and the pixels of its
// screenshots. Most tests call RunApp in this process through RunInProcess, with a setup hook that
// registers a scene or extra script commands; two start the built binary through the shell to see
// its real exit status. Each test has its own TempDir for scripts, pictures and the data folder.
// These colours are shared by the scene builder and the pixel checks, so a sampled pixel tells
// which object was drawn there.
constexpr std::uint32_t BACKDROP = 0x1f6b3a, CARD = 0x2b4f9e, PLATE = 0xe0a526;

class TempDir {
  public:
    // The process id keeps test processes running side by side apart, and the counter does so for
    // folders within one process. A folder left by an earlier process with the same id is removed
    // first.
    TempDir() {
        static int counter = 0;
        path = fs::temp_directory_path() /
               ("klondike-app-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    // The error_code overload reports failure without throwing, since an exception leaving a
    // destructor would end the program.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // The temporary stream is closed at the end of its statement, so the file is complete before
    // its path is returned. Binary mode keeps the bytes exactly as given, which the script holding
    // a NUL byte needs.
    fs::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return path / name;
    }
    fs::path path;
};

// A decoded PNG with its pixels read as 0xRRGGBB.
class Picture {
  public:
    explicit Picture(const fs::path& file) {
        // A file that cannot be loaded leaves surface null, which Valid reports; the size and
        // pixel readers must not be used then. RGBA32 puts the bytes in the order R, G, B, A on
        // every platform, and At relies on that.
        if (SDL_Surface* raw = IMG_Load(file.string().c_str())) {
            surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() { SDL_FreeSurface(surface); }
    // A copy would share the surface and free it a second time.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool Valid() const { return surface != nullptr; }
    int Width() const { return surface->w; }
    int Height() const { return surface->h; }
    // At a point in design units of a 720 x 1280 screen (origin centre, y up).
    std::uint32_t At(float x, float y) const {
        // Moves the origin to the top left and turns y downwards: (0, 150) becomes pixel (360,
        // 490) and (0, -460) becomes (360, 1100). Nothing is clamped, so x must stay within -360
        // to 359 and y within -639 to 640.
        int px = static_cast<int>(360 + x), py = static_cast<int>(640 - y);
        // Rows are stepped by pitch, the length of a row in bytes, which may be more than four
        // times the width.
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + py * surface->pitch + px * 4;
        return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }

  private:
    SDL_Surface* surface = nullptr;
};

// A card that flies, turns and grows when the button below it is tapped.
void BuildFlourishScene(Engine& engine) {
    GameObject* root = engine.CreateObject("UIRoot");
    root->AddComponent<UIRoot>();
    auto* backdrop = root->CreateChild("Backdrop")->AddComponent<Sprite>();
    backdrop->color = Color::Rgb(BACKDROP);
    backdrop->depth = -20;
    backdrop->anchors.enabled = true;

    GameObject* card = root->CreateChild("Card");
    card->localPosition = {0, 150, 0};
    auto* face = card->AddComponent<Sprite>();
    face->SetSize(192, 272);
    face->color = Color::Rgb(CARD);
    auto* move = card->AddComponent<TweenPosition>();
    // Read from the card, so the card's position has to be set before this line.
    move->from = card->localPosition;
    move->to = {0, -120, 0};
    auto* turn = card->AddComponent<TweenRotation>();
    turn->to = 360;
    auto* grow = card->AddComponent<TweenScale>();
    grow->to = {1.4f, 1.4f, 1};
    std::vector<Tween*> tweens{move, turn, grow};
    for (Tween* t : tweens) {
        t->duration = 0.6f;
        t->ease = Tween::Ease::EaseInOut;
        // Kept off until the tap, so that the first screenshot finds the card at rest in its
        // starting place.
        t->SetEnabled(false);
    }

    GameObject* button = root->CreateChild("Button");
    button->localPosition = {0, -460, 0};
    auto* plate = button->AddComponent<Sprite>();
    plate->color = Color::Rgb(PLATE);
    plate->SetSize(360, 110);
    plate->touchable = true;
    // The handler copies the list but the pointers still refer to the card's components, so the
    // card must live as long as the button can be tapped.
    button->AddComponent<Button>()->onClick.push_back([tweens] {
        for (Tween* t : tweens) {
            t->PlayForward();
        }
    });
}

void SetUpFlourish(AppContext& app) {
    app.engine->RegisterScene(0, "Flourish", BuildFlourishScene);
}

// Runs the program in this process, headless, with these options after the data folder.
int RunInProcess(const TempDir& dir, std::vector<std::string> options,
                 std::function<void(AppContext&)> setup = SetUpFlourish) {
    // These strings own the text that argv points into, so the list must not change once the
    // pointers are taken. The data folder is only named here; TempDir creates just the folder
    // around it.
    std::vector<std::string> args{"apptest", "--headless", "--data-dir", (dir.path / "data").string()};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    GameHooks hooks;
    hooks.setup = std::move(setup);
    // Quiet only for the length of the run; it is switched back before the result is returned, so
    // later tests log as usual.
    SetLogQuiet(true);
    int code = RunApp(static_cast<int>(argv.size()), argv.data(), hooks);
    SetLogQuiet(false);
    return code;
}

// A status of -1 means that no normal exit status was obtained.
struct Outcome {
    int status = -1;
    std::string errors;
};

// Starts the built program through the shell and waits for it. The single quotes keep paths with
// spaces in one piece, standard error goes to a file that is read back afterwards, and standard
// output is dropped.
Outcome RunBinary(const TempDir& dir, const fs::path& script) {
    fs::path errFile = dir.path / "stderr.txt";
    std::string cmd = std::string("'") + KLONDIKE_BINARY_DIR + "/klondike' --headless --data-dir '" +
                      (dir.path / "data").string() + "' --script '" + script.string() + "' 2>'" +
                      errFile.string() + "' >/dev/null";
    Outcome out;
    int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code itself, so the code has to be unpacked
    // from it.
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    out.errors = ss.str();
    return out;
}

TEST(AppTest, ATapPlaysTheTweensAndTheScreenshotShowsTheirEnd) {
    TempDir dir;
    fs::path before = dir.path / "before.png", after = dir.path / "after.png";
    // The first picture is taken before the tap. The tap hits the centre of the button, and one
    // second of waiting outlasts the 0.6 second tweens.
    fs::path script = dir.Write("s.txt", "screenshot " + before.string() +
                                             "\ntap 0 -460\nwait 1\nscreenshot " + after.string() + "\n");
    ASSERT_EQ(RunInProcess(dir, {"--script", script.string()}), 0);

    Picture start(before), end(after);
    ASSERT_TRUE(start.Valid() && end.Valid()) << IMG_GetError();
    EXPECT_EQ(end.Width(), 720);
    EXPECT_EQ(end.Height(), 1280);
    EXPECT_EQ(start.At(0, 150), CARD);
    EXPECT_EQ(start.At(0, -120), BACKDROP);
    EXPECT_EQ(start.At(0, -460), PLATE);
    // Moved down, grown by 1.4 (the card's edges now reach past where they were), turned full circle.
    EXPECT_EQ(end.At(0, -120), CARD);
    EXPECT_EQ(end.At(0, 150), BACKDROP);
    // The card of 192 x 272 grown by 1.4 measures 268.8 x 380.8. Around (0, -120) it reaches 134.4
    // to either side, up to y = 70.4 and down to -310.4. So 125 across, 60 and -300 lie inside,
    // while 140 across and 75 lie outside. At its old size it would have ended at 96 across and at
    // y = 16 and -256, so the three inner points prove the growth.
    EXPECT_EQ(end.At(125, -120), CARD);
    EXPECT_EQ(end.At(0, 60), CARD);
    EXPECT_EQ(end.At(0, -300), CARD);
    EXPECT_EQ(end.At(140, -120), BACKDROP);
    EXPECT_EQ(end.At(0, 75), BACKDROP);
}

// A run that can take no picture draws into nothing, and still plays its four seconds of game time.
TEST(AppTest, AnUnscriptedHeadlessRunNeedsNoRendererAndEndsAfterFourSecondsOfGameTime) {
    TempDir dir;
    bool drawsNothing = false;
    double lastUpdate = -1;
    test::Trace trace;
    auto setup = [&](AppContext& app) {
        // The cast gives a null pointer for any other renderer, so the flag is true only when the
        // run was given the one that draws nothing.
        drawsNothing = dynamic_cast<NullRenderer*>(&app.backend->GetRenderer()) != nullptr;
        app.engine->RegisterScene(0, "Clock", [&](Engine& engine) {
            // The probe notes the game time at each update, so the last value left is that of the
            // final frame. It stays at -1 if no update ran at all.
            engine.CreateObject("Clock")->AddComponent<test::Probe>(trace, "clock")->onUpdate =
                [&lastUpdate](test::Probe& p) { lastUpdate = p.GetEngine().Time().time; };
        });
    };
    ASSERT_EQ(RunInProcess(dir, {}, setup), 0);
    EXPECT_TRUE(drawsNothing);
    // The margin is one and a half frames, 0.025 s, so the last update may fall one frame to
    // either side of four seconds.
    EXPECT_NEAR(lastUpdate, 4.0, 1.5 / 60);
}

TEST(AppTest, TheGameRunsAScriptHeadlessAndExitsCleanly) {
    TempDir dir;
    fs::path shot = dir.path / "shot.png";
    Outcome out =
        RunBinary(dir, dir.Write("s.txt", "wait 1\ntap 0 0\nframes 3\nscreenshot " + shot.string() + "\n"));
    EXPECT_EQ(out.status, 0) << out.errors;
    Picture picture(shot);
    // The screenshot is the script's last line, so a readable picture shows that the separate
    // process got through all of it.
    ASSERT_TRUE(picture.Valid()) << IMG_GetError();
    EXPECT_EQ(picture.Width(), 720);
    EXPECT_EQ(picture.Height(), 1280);
}

TEST(AppTest, ABadScriptLineExitsWithStatusTwoAndNamesTheLine) {
    TempDir dir;
    struct Case {
        const char* text;
        const char* mentions;
    } cases[] = {
        {"wait 1\n# fine so far\nfly 3\n", "line 3: unknown command 'fly'"},
        {"tap 1\n", "line 1: usage: tap X Y"},
        {"wait 0.1\nwait soon\n", "line 2: "},
    };
    for (const Case& c : cases) {
        Outcome out = RunBinary(dir, dir.Write("bad.txt", c.text));
        EXPECT_EQ(out.status, 2) << c.text;
        EXPECT_NE(out.errors.find(c.mentions), std::string::npos) << out.errors;
    }
}

// Every run has the network: a script sends through the run's client, whose replies the frame loop
// brings in (while the program is away too), and cloudwait runs frames until they are in.
TEST(AppTest, ARunHasTheNetworkAndCloudWaitWaitsForTheReplies) {
    TempDir dir;
    test::LocalHttpServer server([](test::LocalHttpServer& self, httplib::Server& s) {
        s.Get("/late", [](const httplib::Request&, httplib::Response& res) {
            // Much longer than a single frame, so a script that does not wait for the network
            // checks before the reply is in.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            res.set_content("done", "text/plain");
        });
        s.Get("/never", [&self](const httplib::Request&, httplib::Response& res) {
            // Holds the reply back until the server lets go or ten seconds pass, far beyond the
            // 0.3 seconds the script is ready to wait.
            self.WaitForRelease(std::chrono::seconds(10));
            res.set_content("too late", "text/plain");
        });
    });
    struct Case {
        std::string script;
        int status;
        const char* logged;
    };
    const Case cases[] = {
        {"send /late\ncloudwait 5\ngot done\n", 0, ""},
        {"send /late\nminimize\ncloudwait 5\nrestore\ngot done\n", 0, ""},
        {"send /late\nframes 1\ngot done\n", 2, ""}, // a frame is no wait for the network
        {"send /never\ncloudwait 0.3\ngot -\n", 0, "cloudwait: 1 request(s) still in flight after 0.3 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The dash marks that no reply has come, and the last script checks for exactly that with
        // "got -". The callbacks write to these locals by reference, so they are declared outside
        // the run.
        std::string body = "-", cloudUrl;
        bool hasSecrets = false;
        Services* services = nullptr;
        auto setup = [&](AppContext& app) {
            SetUpFlourish(app);
            // Kept for the send command, which runs later, while the engine is still alive.
            services = &app.engine->GetServices();
            cloudUrl = services->net.cloudUrl;
            hasSecrets = services->secrets != nullptr;
            app.script.Register(
                "send", {1, 1, "send PATH", [&](ScriptRun&, const std::vector<std::string>& a) {
                             HttpRequest r;
                             r.url = server.Url(a[0]);
                             services->http->Send(r, [&](const HttpReply& reply) { body = reply.body; });
                             // Reports Done as soon as the request is on its way, so the script
                             // moves on and only cloudwait makes it stay for the reply.
                             return CommandResult::Done;
                         }});
            app.script.Register("got",
                                {1, 1, "got TEXT", [&](ScriptRun& run, const std::vector<std::string>& a) {
                                     if (body != a[0]) {
                                         // The failure ends the script and gives the run status 2,
                                         // with the text that was really received in the message.
                                         run.Fail("got " + body);
                                         return CommandResult::Failed;
                                     }
                                     return CommandResult::Done;
                                 }});
        };
        test::LogCapture log;
        std::stringstream errors;
        std::streambuf* saved = std::cerr.rdbuf(errors.rdbuf());
        int status = RunInProcess(
            dir, {"--cloud-url", server.Url("/"), "--script", dir.Write("net.txt", c.script).string()},
            setup);
        // The old buffer has to be put back before errors goes out of scope, or std::cerr would
        // keep writing to a destroyed one.
        std::cerr.rdbuf(saved);
        EXPECT_EQ(status, c.status) << errors.str();
        // The address was passed with a closing slash and is kept without it.
        EXPECT_EQ(cloudUrl, server.Url(""));
        EXPECT_TRUE(hasSecrets);
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    }
}

// The command line and the script it names are checked before any service opens: each fault ends
// the run with status 2 and a message naming the argument and the rule it breaks.
TEST(AppTest, BadArgumentsAndScriptsExitWithStatusTwoAndNameWhatIsWrong) {
    TempDir dir;
    const std::string folder = dir.path.string(), file = dir.Write("plain.txt", "quit\n").string();
    struct Case {
        std::vector<std::string> options;
        std::string mentions;
    } cases[] = {
        {{"--script", folder}, "is a folder, not a script file"},
        {{"--script", folder + "/missing.txt"}, "--script: cannot read"},
        {{"--data-dir", file}, "--data-dir " + file + " is a file, not a folder"},
        {{"--data-dir", ""}, "--data-dir wants a value, not an empty text"},
        {{"--script", dir.Write("wait.txt", "wait 1e12\n").string()},
         "line 1: wait wants seconds from 0 to 1000000, not '1e12'"},
        {{"--script", dir.Write("nul.txt", std::string("wait 1\nta\0p 1 2\n", 16)).string()},
         "line 2: a NUL byte at column 3"},
        {{"--cloud-url", "http://cloud.example.org"}, "--cloud-url wants https://HOST[:PORT]"},
    };
    for (const Case& c : cases) {
        std::stringstream errors;
        std::streambuf* saved = std::cerr.rdbuf(errors.rdbuf());
        // RunInProcess puts its own --data-dir first, so a case that names one gives the option
        // twice, and the message is expected to speak of the later value.
        const int status = RunInProcess(dir, c.options);
        std::cerr.rdbuf(saved);
        EXPECT_EQ(status, 2) << c.mentions;
        EXPECT_NE(errors.str().find(c.mentions), std::string::npos) << errors.str();
    }
}

} // namespace
} // namespace eng
