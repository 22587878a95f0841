// The desktop shell on a real GLES 2 context (SDL's offscreen driver, Mesa's software renderer).
// Every test skips, with the reason, where no context can be made.

#include "platform/sdl/sdl_app.h"

#include "platform/gl/gles_render_device.h"

#include "allocation_counter.h"
#include "app/loopway_process.h"
#include "png_picture.h"

#include "engine/core/log.h"
#include "engine/io/test_temp_directory.h"
#include "engine/io/user_data_directory.h"
#include "engine/render/camera_component.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace loopway::engine;
using namespace loopway::platform;

namespace
{
struct Image : loopway::test::PngPicture
{
    // Row 0 is the top of the picture.
    Color At(int x, int row) const
    {
        const unsigned char* p = Pixel(x, row);
        return {float(p[0]) / 255.0f, float(p[1]) / 255.0f, float(p[2]) / 255.0f, float(p[3]) / 255.0f};
    }
};

void ExpectColor(Color actual, Color expected, const char* where)
{
    SCOPED_TRACE(where);
    EXPECT_NEAR(actual.r, expected.r, 0.02f);
    EXPECT_NEAR(actual.g, expected.g, 0.02f);
    EXPECT_NEAR(actual.b, expected.b, 0.02f);
}

// Moves its object up by Step every Update and notes pauses.
class Climber : public Cloneable<Climber, Behaviour>
{
  public:
    float Step = 0;
    int Updates = 0;
    std::vector<bool> Pauses;
    void Update() override
    {
        ++Updates;
        Vec3 p = GetTransform().LocalPosition();
        GetTransform().SetLocalPosition({p.x, p.y + Step, 0});
    }
    void OnApplicationPause(bool paused) override { Pauses.push_back(paused); }
};

constexpr Color BACKGROUND{0, 0, 1, 1};
constexpr Color DISC{1, 0, 0, 1};

class SdlAppTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0); // no display needed; an existing choice wins
        SdlAppConfig config;
        config.Window = {"loopway test", 90, 160, false, true, false};
        config.Audio = false;
        config.TickLimit = mTickLimit;
        std::string reason;
        auto previous = Log::SetSink(
            [&](LogLevel level, std::string_view, std::string_view m)
            {
                if (level == LogLevel::Error)
                    reason = m;
            });
        mApp = SdlApp::Create(config);
        Log::SetSink(std::move(previous));
        if (!mApp)
            GTEST_SKIP() << "no GLES 2 context: " << reason;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // start from a quiet queue
    }
    void TearDown() override { UserDataDirectory::SetOverride({}); }

    // A camera showing two world units of height and a red disc of radius 0.5 that climbs.
    GameHooks Scene(float step)
    {
        GameHooks hooks;
        hooks.Build = [this, step](AppLoop& app)
        {
            World& world = app.GetWorld();
            auto& camera = world.CreateObject("Camera").AddComponent<CameraComponent>();
            camera.mCamera.OrthographicSize = 1;
            camera.mCamera.BackgroundColor = BACKGROUND;
            auto disc = std::make_shared<VectorSprite>();
            disc->FillCircle({0, 0}, 0.5f, DISC);
            SceneObject& obj = world.CreateObject("Disc");
            obj.AddComponent<SpriteRenderer>(disc);
            mClimber = &obj.AddComponent<Climber>();
            mClimber->Step = step;
            return true;
        };
        hooks.AfterTick = [this](AppLoop&) { ++mAfterTicks; };
        return hooks;
    }

    void Push(SDL_Event event)
    {
        event.window.windowID = SDL_GetWindowID(mApp->Window().Handle());
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void PushWindowEvent(SDL_WindowEventID id)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        Push(e);
    }
    void PushQuit()
    {
        SDL_Event e{};
        e.type = SDL_QUIT;
        Push(e);
    }

    std::optional<std::uint64_t> mTickLimit;
    std::unique_ptr<SdlApp> mApp;
    Climber* mClimber = nullptr;
    int mAfterTicks = 0;
};

class SdlAppTickLimitTest : public SdlAppTest
{
  protected:
    void SetUp() override
    {
        mTickLimit = 3;
        SdlAppTest::SetUp();
    }
};
} // namespace

TEST_F(SdlAppTest, ScreenshotModeRunsTheTicksBackToBackAndDrawsTheLastOne)
{
    loopway::test::TempDirectory dir;
    ASSERT_TRUE(mApp->RunScreenshot(Scene(0.1f), 5, (dir / "shot.png").string()));
    EXPECT_EQ(mClimber->Updates, 5);
    EXPECT_EQ(mAfterTicks, 5);
    EXPECT_EQ(mApp->TicksRun(), 5u);

    Image image;
    ASSERT_TRUE(image.Load(dir / "shot.png"));
    ASSERT_EQ(image.Width, 90);
    ASSERT_EQ(image.Height, 160);
    // 80 pixels per unit: after five steps of 0.1 the disc's centre is 40 pixels above the middle
    // (row 40 from the top), radius 40. Where it started (row 80) only its upper half remains.
    ExpectColor(image.At(45, 30), DISC, "inside the disc where the last tick put it");
    ExpectColor(image.At(45, 110), BACKGROUND, "where the disc was before it climbed");
    ExpectColor(image.At(2, 2), BACKGROUND, "corner");
}

TEST_F(SdlAppTest, TheWindowIsClearedOnceWhenACameraClearsItAndOnceWithoutOne)
{
    GameHooks hooks = Scene(0.0f);
    ASSERT_TRUE(mApp->Build(hooks));
    mApp->RunRefresh(hooks, 1);
    EXPECT_EQ(mApp->Device().FrameStats().Clears, 1u) << "the camera's clear covers the window";

    for (CameraComponent& camera : mApp->GetWorld().Components<CameraComponent>())
        camera.mCamera.ClearMode = CameraClearMode::None;
    mApp->RunRefresh(hooks, 1);
    EXPECT_EQ(mApp->Device().FrameStats().Clears, 1u) << "without one the window is cleared to black";
}

TEST_F(SdlAppTest, TheRenderersProgramsAreBuiltOnceInTheStartUpBatchAndDrawWithoutAnotherBuild)
{
    EXPECT_EQ(mApp->Device().TotalStats().ShaderBuilds, Renderer2D::BuiltInShaders().size())
        << "the renderer took the prepared programs instead of building its own";
    GameHooks hooks = Scene(0.0f);
    ASSERT_TRUE(mApp->Build(hooks));
    mApp->RunRefresh(hooks, 1);
    EXPECT_GT(mApp->Device().FrameStats().DrawCalls, 0u);
    EXPECT_EQ(mApp->Device().TotalStats().ShaderBuilds, Renderer2D::BuiltInShaders().size());
}

TEST_F(SdlAppTest, SteadyRefreshesAllocateNothingAndUploadNoTexture)
{
    // Ticks, drawing through the GL device and the swap, once the first refreshes have made the
    // renderer's buffers: our code allocates nothing (the driver's own allocations are C's malloc,
    // not counted here) and no texture is uploaded again.
    GameHooks hooks = Scene(0.001f);
    ASSERT_TRUE(mApp->Build(hooks));
    for (int i = 0; i < 60; ++i) // round the renderer's whole ring of buffers
        mApp->RunRefresh(hooks, 2);
    std::uint64_t uploads = 0, draws = 0;
    loopway::test_support::AllocationCounter counter;
    for (int i = 0; i < 120; ++i)
    {
        mApp->RunRefresh(hooks, 2);
        uploads += mApp->Device().FrameStats().TextureUploads;
        draws += mApp->Device().FrameStats().DrawCalls;
    }
    EXPECT_EQ(counter.Stop(), 0);
    EXPECT_EQ(uploads, 0u);
    EXPECT_GE(draws, 120u) << "every refresh drew the disc";
    EXPECT_EQ(mClimber->Updates, 360);
}

TEST_F(SdlAppTest, SteadyRefreshesMakeNoBufferAndWriteOnlyWhatChanged)
{
    // The renderer's buffers are made and sized by the first refreshes and kept; a still picture
    // writes nothing into them again, a moving one only what moved (the disc's vertices; its
    // indices stay the same).
    GameHooks hooks = Scene(0.0f);
    ASSERT_TRUE(mApp->Build(hooks));
    ASSERT_STREQ(mApp->Device().Name(), "gles2");
    const auto& device = static_cast<const GlesRenderDevice&>(mApp->Device());
    for (int i = 0; i < 60; ++i) // round the renderer's whole ring of buffers
        mApp->RunRefresh(hooks, 1);
    const struct
    {
        const char* scene;
        float step;
        std::uint64_t writes; // over 60 refreshes
    } cases[] = {{"still", 0.0f, 0}, {"climbing", 0.001f, 60}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scene);
        mClimber->Step = c.step;
        const GlesRenderDevice::BufferCalls before = device.DriverBufferCalls();
        for (int i = 0; i < 60; ++i)
            mApp->RunRefresh(hooks, 1);
        const GlesRenderDevice::BufferCalls after = device.DriverBufferCalls();
        EXPECT_EQ(after.Creations, before.Creations);
        EXPECT_EQ(after.Storage, before.Storage);
        EXPECT_EQ(after.Writes - before.Writes, c.writes);
    }
}

TEST_F(SdlAppTest, FocusLossPausesTheWorldAndFocusGainResumesIt)
{
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED); // still without focus: stays paused
    PushQuit();
    EXPECT_EQ(mApp->Run(Scene(0)), 0);
    EXPECT_EQ(mClimber->Pauses, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(mApp->IsPaused());
}

TEST_F(SdlAppTickLimitTest, F12SavesANumberedScreenshotInTheUserDataDirectory)
{
    loopway::test::TempDirectory dir;
    UserDataDirectory::SetOverride(dir.Path());
    std::FILE* older = std::fopen((dir / "screenshot-0001.png").c_str(), "wb");
    ASSERT_NE(older, nullptr);
    std::fclose(older);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F12;
    Push(key);
    EXPECT_EQ(mApp->Run(Scene(0)), 0);                                      // until the tick limit
    EXPECT_EQ(std::filesystem::file_size(dir / "screenshot-0001.png"), 0u); // never overwritten
    Image image;
    ASSERT_TRUE(image.Load(dir / "screenshot-0002.png"));
    EXPECT_EQ(image.Width, 90);
    ExpectColor(image.At(45, 80), DISC, "centre");
}

TEST_F(SdlAppTickLimitTest, RunStopsAfterTheTickLimit)
{
    EXPECT_EQ(mApp->Run(Scene(0)), 0);
    EXPECT_EQ(mApp->TicksRun(), 3u);
    EXPECT_EQ(mClimber->Updates, 3);
    EXPECT_EQ(mAfterTicks, 3);
}

// The `loopway` program itself: command line → shell → its own scene → PNG.
TEST(LoopwayDesktop, ScreenshotOptionWritesThePictureOfTheFirstLevel)
{
    loopway::test::TempDirectory dir;
    const std::filesystem::path shot = dir / "level.png";
    std::string command = loopway::testing::SanitizerEnvironment() + "SDL_VIDEODRIVER=offscreen " +
                          std::string(LOOPWAY_BINARY) + " --size 90x160 --frames 3" +
                          " --assets '" LOOPWAY_TEST_FIXTURES "/levels' --level 1" + " --data-dir '" +
                          dir.Path().string() + "' --screenshot '" + shot.string() + "' 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    int status = pclose(pipe);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 3)
        GTEST_SKIP() << "no GLES 2 context: " << out;
    ASSERT_EQ(code, 0) << out;

    Image image;
    ASSERT_TRUE(image.Load(shot)) << out;
    EXPECT_EQ(image.Width, 90);
    EXPECT_EQ(image.Height, 160);
    // The fixture's first level paints its disc from #5ED3F3 to #3A7BD5: a point between the run's
    // percentage in the middle and the track lies between.
    Color centre = image.At(45, 64);
    const Color a{0x5E / 255.0f, 0xD3 / 255.0f, 0xF3 / 255.0f, 1},
        b{0x3A / 255.0f, 0x7B / 255.0f, 0xD5 / 255.0f, 1};
    EXPECT_GE(centre.r, std::min(a.r, b.r) - 0.03f);
    EXPECT_LE(centre.r, std::max(a.r, b.r) + 0.03f);
    EXPECT_GE(centre.g, std::min(a.g, b.g) - 0.03f);
    EXPECT_LE(centre.g, std::max(a.g, b.g) + 0.03f);
    EXPECT_GE(centre.b, std::min(a.b, b.b) - 0.03f);
    EXPECT_LE(centre.b, std::max(a.b, b.b) + 0.03f);
    ExpectColor(image.At(2, 2), Color{0.07f, 0.08f, 0.12f, 1}, "background around the track");
}

TEST(LoopwayDesktop, BadWindowOptionsAreOneClearMessage)
{
    struct Case
    {
        const char* Args;
        const char* Message;
    };
    const Case cases[] = {
        {"--size 12x7",
         "option --size: bad value '12x7' (expected WIDTHxHEIGHT, each a whole number from 16 to 16384)"},
        {"--size 540",
         "option --size: bad value '540' (expected WIDTHxHEIGHT, each a whole number from 16 to 16384)"},
        {"--size", "option --size needs a value WxH"},
        {"--screenshot", "option --screenshot needs a value FILE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Args);
        std::string command =
            loopway::testing::SanitizerEnvironment() + std::string(LOOPWAY_BINARY) + " " + c.Args + " 2>&1";
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        int status = pclose(pipe);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
        EXPECT_EQ(out, std::string("loopway: ") + c.Message + "\n");
    }
}
