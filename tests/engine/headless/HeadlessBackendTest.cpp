// Tests of the headless front end on its own: sound logged, fixed frames, and the output it is given.
#include "engine/headless/HeadlessBackend.h"
#include "engine/core/Audio.h"
#include "engine/core/Engine.h"
#include "engine/headless/NullRenderer.h"
#include "engine/res/Resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace eng {
namespace {
namespace fs = std::filesystem;

// A resource folder with one sound of a known length and one image.
class HeadlessBackendTest : public ::testing::Test {
  protected:
    // The process id in the folder name keeps test programs running at the same time out of each
    // other's files. A fresh tree is built before each test and TearDown removes it.
    void SetUp() override {
        root = fs::temp_directory_path() / ("klondike-headless-" + std::to_string(getpid()));
        fs::create_directories(root / "Music" / "Sound");
        fs::create_directories(root / "Textures");
        WriteWav(root / "Music" / "Sound" / "undo.wav", 8000, 2000); // a quarter of a second
        // The content is plain text, not a picture, so a texture load that succeeds here cannot
        // have decoded it.
        std::ofstream(root / "Textures" / "card.png", std::ios::binary) << "not decoded";
    }
    void TearDown() override { fs::remove_all(root); }

    // Writes mono 8-bit PCM, where a sample is one byte, so the sample rate equals the byte rate
    // and the length is dataBytes / byteRate: 2000 / 8000 = 0.25 s.
    static void WriteWav(const fs::path& file, std::uint32_t byteRate, std::uint32_t dataBytes) {
        // RIFF numbers are little-endian, lowest byte first: le(8000, 4), with 8000 = 0x1F40,
        // gives the bytes 40 1F 00 00.
        auto le = [](std::uint32_t v, int bytes) {
            std::string s;
            for (int i = 0; i < bytes; ++i) {
                s += static_cast<char>((v >> (8 * i)) & 0xff);
            }
            return s;
        };
        std::string fmt = le(1, 2) + le(1, 2) + le(byteRate, 4) + le(byteRate, 4) + le(1, 2) + le(8, 2);
        // 0x80 is the midpoint of unsigned 8-bit samples, so the sound is silence.
        std::string data(dataBytes, '\x80');
        // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk with
        // its header, 8 for the data header, then the samples. For 2000 samples that is 2036.
        std::ofstream(file, std::ios::binary)
            << "RIFF" << le(4 + 24 + 8 + dataBytes, 4) << "WAVE"
            << "fmt " << le(16, 4) << fmt << "data" << le(dataBytes, 4) << data;
    }

    fs::path root;
};

TEST_F(HeadlessBackendTest, WithoutAnOutputSoundsArePlayedLoggedAndTimedByTheirLength) {
    auto owned = std::make_unique<ManualClock>(LocalDateTime{2024, 3, 5, 9});
    // The engine takes ownership of the clock, so this raw pointer is good only while the engine
    // lives.
    ManualClock* clock = owned.get();
    Engine engine(std::move(owned));
    HeadlessBackend backend;
    ASSERT_TRUE(backend.Init({}, engine.Device()));
    Resources res(root);
    res.SetRenderer(&backend.GetRenderer());
    res.SetAudio(&backend.GetAudio());
    engine.GetServices().resources = &res;
    engine.GetServices().renderer = &backend.GetRenderer();
    engine.GetServices().audio = &backend.GetAudio();

    AudioClip undo = res.LoadSound("Music/Sound/undo");
    ASSERT_TRUE(undo.Valid());
    EXPECT_DOUBLE_EQ(undo.duration, 0.25);
    auto* source = engine.CreateObject("Sound")->AddComponent<AudioSource>();
    source->PlayOneShot(undo);
    EXPECT_TRUE(source->IsPlaying());
    // The first play ends at 250 ms and the second starts at 200, so the check at 400 ms passes
    // only if the later play extends the time.
    clock->AdvanceMilliseconds(200);
    source->PlayOneShot(undo);
    clock->AdvanceMilliseconds(200);
    EXPECT_TRUE(source->IsPlaying()) << "the second play lasts until 450 ms";
    clock->AdvanceMilliseconds(100);
    EXPECT_FALSE(source->IsPlaying());
    // Each play adds its own entry, named without folder or extension.
    EXPECT_EQ(backend.GetAudio().PlayedLog(), (std::vector<std::string>{"undo", "undo"}));

    // Images get handles though nothing decodes them; a missing one does not.
    EXPECT_TRUE(res.LoadTexture("Textures/card").Valid());
    EXPECT_FALSE(res.LoadTexture("Textures/none").Valid());
    EXPECT_DOUBLE_EQ(backend.NextFrameDelta(), 1.0 / 60.0);
    // The objects go while res and backend still exist: both were declared after the engine and so
    // are destroyed before it, while its services still point at them.
    engine.DestroyAllObjects();
}

TEST_F(HeadlessBackendTest, WithoutAnOutputResizeTurnsTheDeviceAndAPictureFailsWithAReason) {
    DeviceInfo device;
    HeadlessBackend backend;
    // An empty config gives the default 720 by 1280 screen, and Init writes it into the device.
    ASSERT_TRUE(backend.Init({}, device));
    EXPECT_EQ(device.screenWidth, 720);
    EXPECT_EQ(device.screenHeight, 1280);
    EXPECT_EQ(device.screenOrientation, ORIENTATION_PORTRAIT);

    backend.Resize(1280, 720, device);
    EXPECT_EQ(device.screenOrientation, ORIENTATION_LANDSCAPE_LEFT);
    EXPECT_EQ(backend.GetRenderer().OutputWidth(), 1280);
    // One zero side is enough to reject the size, and the device keeps the 1280 from the call
    // before.
    backend.Resize(0, 500, device);
    EXPECT_EQ(device.screenWidth, 1280) << "a size without area is ignored";

    Renderer& out = backend.GetRenderer();
    // The folder exists, so a missing file afterwards is not down to a bad path. The request comes
    // before the frame, and its error is read once the frame has ended.
    out.RequestCapture(root / "shot.png");
    out.BeginFrame({});
    out.EndFrame();
    EXPECT_NE(out.TakeCaptureError(), "");
    EXPECT_FALSE(fs::exists(root / "shot.png"));
}

TEST_F(HeadlessBackendTest, AnInjectedOutputIsOpenedAtTheScreenSizeOrInitFails) {
    struct Opened {
        int width = 0, height = 0;
        fs::path fonts;
    } opened;
    // Builds an opener that notes its arguments before it succeeds or fails, so a failed Init can
    // be checked too. It holds works by value because it outlives this call.
    auto open = [&opened](bool works) {
        return [&opened, works](int w, int h, const fs::path& fonts) -> std::unique_ptr<Renderer> {
            opened = {w, h, fonts};
            return works ? std::make_unique<NullRenderer>(w, h) : nullptr;
        };
    };
    BackendConfig config;
    config.width = 1024;
    config.height = 768;
    config.fontFolder = root / "Fonts";
    DeviceInfo device;
    HeadlessBackend working(open(true));
    ASSERT_TRUE(working.Init(config, device));
    EXPECT_EQ(opened.width, 1024);
    EXPECT_EQ(opened.height, 768);
    EXPECT_EQ(opened.fonts, root / "Fonts");
    EXPECT_EQ(working.GetRenderer().OutputHeight(), 768);
    EXPECT_EQ(device.screenOrientation, ORIENTATION_LANDSCAPE_LEFT);

    HeadlessBackend failing(open(false));
    EXPECT_FALSE(failing.Init({}, device));
    // The earlier Init left 1024 here, so 720 also proves that the failing opener was really
    // called.
    EXPECT_EQ(opened.width, 720) << "the default screen is a portrait phone";
}

// Nothing opens headless, but what would have opened is kept for the script to follow, as a person
// would in the browser; what is no web page or mail link is neither opened nor kept.
TEST_F(HeadlessBackendTest, OpenedLinksAreRecordedAndOnlyWebAndMailLinksCount) {
    HeadlessBackend backend;
    EXPECT_EQ(backend.LastOpenedUrl(), "");
    struct Case {
        const char* url;
        bool kept;
    };
    // The scheme may be in capitals, but a web link needs its "//" and a mail link needs an
    // address after the colon.
    const Case cases[] = {
        {"http://127.0.0.1:5000/oauth/authorize?state=x", true},
        {"HTTPS://example.org/privacy", true},
        {"mailto:support@example.org?subject=Hi", true},
        {"file:///page.html", false},
        {"javascript:alert(1)", false},
        {"https:relative", false},
        {"mailto:", false},
        {"", false},
        {"steam://run/1", false},
    };
    std::vector<std::string> kept;
    for (const Case& c : cases) {
        backend.OpenUrl(c.url);
        if (c.kept) {
            kept.push_back(c.url);
        }
        EXPECT_EQ(IsOpenableUrl(c.url), c.kept) << c.url;
    }
    EXPECT_EQ(backend.OpenedUrls(), kept);
    // The six refused links that follow the mail link have not replaced it.
    EXPECT_EQ(backend.LastOpenedUrl(), "mailto:support@example.org?subject=Hi");
}

} // namespace
} // namespace eng
