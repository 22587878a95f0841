#include "platform/sdl/sdl_app.h"

#include "engine/core/screen_area.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/user_data_directory.h"
#include "engine/render/camera_component.h"
#include "engine/scene/scene_object.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_subsystems.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace loopway::platform
{
using engine::Format;
using engine::Log;

namespace
{
constexpr const char* LOG_SOURCE = "SdlApp";
constexpr float FALLBACK_DPI = 160; // what a phone of "medium" density has
constexpr int PAUSED_WAIT_MS = 100; // while paused, wake this often to redraw the frozen picture

float DisplayDpi(SDL_Window* window, int drawableWidth, int windowWidth)
{
    float dpi = 0;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0 && dpi > 0)
        return dpi;
    float scale = windowWidth > 0 ? float(drawableWidth) / float(windowWidth) : 1.0f;
    return FALLBACK_DPI * scale;
}

double DisplayRefreshSeconds(SDL_Window* window)
{
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60.0;
}
// SDL unloads the GL driver with the last GL window; Mesa then leaves allocations behind that no
// longer belong to any loaded module (the leak checker reports them at exit) and a second window
// would load it all again. One extra load, never undone, keeps the driver for the whole process.
void KeepGlDriverLoaded()
{
    static bool loaded = false;
    if (auto lock = LockSdlSubsystems();
        loaded || (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0))
        return; // SdlWindow::Create reports the video failure
    loaded = SDL_GL_LoadLibrary(nullptr) == 0;
}
} // namespace

SdlApp::SdlApp(const SdlAppConfig& config) : mConfig(config) {}

SdlApp::~SdlApp()
{
    // The World first (its behaviours may still use the device and the mixer), then the drawing
    // objects while the context is current, then the audio device before its mixer.
    mInput.reset();
    mLoop.reset();
    if (mWindow)
        mWindow->MakeCurrent();
    mScene.reset();
    mRenderer.reset();
    mDevice.reset();
    mWindow.reset();
    mAudio.Close();
}

std::unique_ptr<SdlApp> SdlApp::Create(const SdlAppConfig& config)
{
    std::unique_ptr<SdlApp> app(new SdlApp(config));
    KeepGlDriverLoaded();
    app->mWindow = SdlWindow::Create(config.Window);
    if (!app->mWindow)
        return nullptr; // SdlWindow logged the failing call
    if (config.Fullscreen &&
        SDL_SetWindowFullscreen(app->mWindow->Handle(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning(LOG_SOURCE, Format("fullscreen refused ({0}); staying in a window", SDL_GetError()));
    app->mVsync = config.Window.VSync && SDL_GL_GetSwapInterval() != 0;

    int w = 0, h = 0;
    app->mWindow->DrawableSize(w, h);
    app->mDevice = std::make_unique<GlesRenderDevice>(w, h);
    Log::Info(LOG_SOURCE, Format("{0}, {1}x{2} pixels", app->mDevice->Description(), w, h));
    std::vector<engine::ShaderSource> shaders = config.Shaders;
    for (const engine::ShaderSource& s : engine::Renderer2D::BuiltInShaders())
        shaders.push_back(s);
    app->mDevice->PrepareShaders(shaders);
    app->mRenderer = std::make_unique<engine::Renderer2D>(*app->mDevice);
    if (!app->mRenderer->IsReady())
    {
        Log::Error(LOG_SOURCE, "the built-in shaders did not build on this GLES 2 driver");
        return nullptr;
    }
    app->mScene = std::make_unique<engine::SceneRenderer>(*app->mRenderer);
    AppLoopConfig loop;
    loop.TickSeconds = config.TickSeconds;
    loop.MaxTicksPerRefresh = config.MaxTicksPerRefresh;
    loop.MaxStallSeconds = config.MaxStallSeconds;
    loop.TickLimit = config.TickLimit;
    app->mLoop = std::make_unique<AppLoop>(loop, *app->mDevice, *app->mScene, app->mMixer);
    app->mInput = std::make_unique<SdlInput>(app->mLoop->Queue());
    app->UpdateScreen();
    // The audio device is looked for after the first frame (Run), on a worker: the title needs no
    // sound to appear, and finding no device costs over 100 ms.

    if (config.ShowFps)
    {
        app->mFpsFont = engine::Font::Default();
        app->mFpsText.reserve(64);
        app->mFpsText = "counting…";
        app->mScene->SetOverlay([raw = app.get()](engine::Renderer2D& r) { raw->DrawFps(r); });
    }
    return app;
}

void SdlApp::UpdateScreen()
{
    int dw = 0, dh = 0, ww = 0, wh = 0;
    mWindow->DrawableSize(dw, dh);
    mWindow->WindowSize(ww, wh);
    mDpi = DisplayDpi(mWindow->Handle(), dw, ww);
    mLoop->SetScreen(dw, dh, mDpi);
    // A wide window keeps the portrait layout in a centred column; the queue maps touches into it.
    const engine::ScreenArea area = engine::PortraitArea(dw, dh);
    mRenderer->SetWindowArea({area.X, area.Y, area.Width, area.Height});
    mInput->SetScreen(dw, dh, ww, wh, mDpi);
    if (!mSafeAreaFixed)
        mSafeArea = {0, 0, area.Width, area.Height};
}

void SdlApp::UpdatePause()
{
    bool paused = !mFocused || mHidden;
    if (mLoop->SetPaused(paused))
        mAudio.SetPaused(paused);
}

void SdlApp::HandleEvent(const SDL_Event& event)
{
    switch (mInput->Translate(event))
    {
    case SdlInputAction::None:
        break;
    case SdlInputAction::Quit:
        mLoop->RequestQuit();
        break;
    case SdlInputAction::FocusLost:
        mFocused = false;
        UpdatePause();
        break;
    case SdlInputAction::FocusGained:
        mFocused = true;
        UpdatePause();
        break;
    case SdlInputAction::Hidden:
        mHidden = true;
        UpdatePause();
        break;
    case SdlInputAction::Shown:
        mHidden = false;
        UpdatePause();
        break;
    case SdlInputAction::Resized:
        UpdateScreen();
        break;
    case SdlInputAction::Screenshot:
        mScreenshotRequested = true;
        break;
    }
}

bool SdlApp::Build(const GameHooks& hooks)
{
    return mLoop->Build(hooks);
}

void SdlApp::DrawFps(engine::Renderer2D& r)
{
    // The overlay draws in the space of the topmost window camera: find its view.
    const engine::CameraComponent* top = nullptr;
    for (const engine::CameraComponent& c : GetWorld().Components<engine::CameraComponent>())
        if (c.Owner().ActiveInHierarchy() && !c.mCamera.RenderOnRequest && !c.mCamera.Target.IsValid() &&
            (!top || c.mCamera.Depth >= top->mCamera.Depth))
            top = &c;
    if (!top || !mFpsFont)
        return;
    const engine::Camera& cam = top->mCamera;
    engine::RectInt bounds = mDevice->TargetBounds({});
    float ppu = cam.PixelsPerUnit(bounds.Height);
    float halfH = cam.OrthographicSize, halfW = halfH * engine::Camera::Aspect(bounds.Width, bounds.Height);
    float pad = 8 / ppu;
    engine::Vec2 min{cam.Position.x - halfW + pad, cam.Position.y + halfH - 40 / ppu};
    engine::Vec2 max{cam.Position.x + halfW - pad, cam.Position.y + halfH - pad};
    engine::TextStyle style;
    style.Size = 22 / ppu;
    style.RichText = false;
    style.Wrap = false;
    r.SetTransform({});
    r.SetSortOrder(1 << 30);
    r.FillRoundedRect({min.x - pad * 0.5f, min.y}, {min.x + 250 / ppu, max.y + pad * 0.5f}, pad,
                      {0, 0, 0, 0.6f});
    style.Tint = engine::Color{1, 1, 0.4f, 1};
    r.DrawText(mFpsFont.get(), mFpsText, style, min, max);
}

std::optional<std::filesystem::path> SdlApp::SaveNumberedScreenshot()
{
    if (!mScreenshots)
    {
        auto directory = engine::UserDataDirectory::Ensure();
        if (!directory)
            return std::nullopt; // Ensure logged why
        mScreenshots.emplace(*directory);
    }
    auto path = mScreenshots->Claim();
    if (!path)
        return std::nullopt;
    if (!SaveScreenshot(*mDevice, path->string()))
    {
        std::error_code ec;
        std::filesystem::remove(*path, ec); // the claimed file is ours and empty
        return std::nullopt;
    }
    Log::Info(LOG_SOURCE, Format("screenshot saved to '{0}'", path->string()));
    return path;
}

void SdlApp::ReportFirstFrame()
{
    // The start-up benchmark (bench/startup_bench.cpp) asks for the moment the first picture was
    // handed to the display, on the system-wide monotonic clock, to set against the moment it
    // started the process.
    const char* path = std::getenv("LOOPWAY_FIRST_FRAME_FILE");
    if (!path || !*path)
        return;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    if (std::FILE* file = std::fopen(path, "w"))
    {
        std::fprintf(file, "%lld\n", static_cast<long long>(ns.count()));
        std::fclose(file);
    }
}

namespace
{
// The frame-time benchmark (bench/frame_time_bench.cpp) runs the game with LOOPWAY_FRAME_REPORT=FILE:
// every refresh's work (ticks, drawing, glFinish so a software renderer's work is counted, swap) is
// timed, beside an empty clear + glFinish + swap measured first in the same process, and the figures
// are written to FILE at the end. A shared machine's speed moves within seconds, so an empty frame is
// also timed after every EMPTY_EVERY refreshes (outside the timed refreshes): a baseline taken
// under the same load as the frames it is set beside. Only the offscreen benchmark turns this on;
// the extra swaps would flash on a visible window.
class FrameReport
{
  public:
    explicit FrameReport(const char* path) : mPath(path)
    {
        mFrames.reserve(1 << 16);
        mEmptyBetween.reserve((1 << 16) / EMPTY_EVERY + 1);
    }

    void MeasureEmpty(SdlWindow& window)
    {
        constexpr int EMPTY_FRAMES = 120;
        mEmpty.reserve(EMPTY_FRAMES);
        for (int i = 0; i < EMPTY_FRAMES; ++i)
            mEmpty.push_back(EmptyFrame(window));
    }
    void Add(double ms, const engine::RenderStats& stats, SdlWindow& window)
    {
        if (mFrames.size() < mFrames.capacity())
            mFrames.push_back(ms);
        if (++mSinceEmpty >= EMPTY_EVERY && mEmptyBetween.size() < mEmptyBetween.capacity())
        {
            mSinceEmpty = 0;
            // The game may have left an offscreen target bound or a scissor on: the empty frame
            // clears the whole window, and the game's state is put back after it.
            GLint framebuffer = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
            const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
            GLfloat clear[4] = {};
            glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDisable(GL_SCISSOR_TEST);
            mEmptyBetween.push_back(EmptyFrame(window));
            glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
            if (scissor)
                glEnable(GL_SCISSOR_TEST);
            glClearColor(clear[0], clear[1], clear[2], clear[3]);
        }
        mFill += double(stats.FilledPixels);
        mDraws += double(stats.DrawCalls);
        mTriangles += double(stats.Indices) / 3;
    }
    static double Since(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    static double EmptyFrame(SdlWindow& window)
    {
        const auto start = std::chrono::steady_clock::now();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        window.SwapBuffers();
        return Since(start);
    }
    void Write(int width, int height)
    {
        if (std::FILE* file = std::fopen(mPath, "w"))
        {
            const double n = double(std::max<std::size_t>(1, mFrames.size()));
            std::fprintf(file,
                         "{\"width\":%d,\"height\":%d,\"frames\":%zu,\"mean_ms\":%.4f,\"p50_ms\":%.4f,"
                         "\"p99_ms\":%.4f,\"empty_mean_ms\":%.4f,\"empty_p50_ms\":%.4f,\"empty_p99_ms\":%.4f,"
                         "\"fill_pixels\":%.0f,\"draws\":%.1f,\"triangles\":%.0f,"
                         "\"empty_between_mean_ms\":%.4f,\"empty_between_p50_ms\":%.4f,\"empty_between_"
                         "frames\":%zu}\n",
                         width, height, mFrames.size(), Mean(mFrames), Percentile(mFrames, 0.5),
                         Percentile(mFrames, 0.99), Mean(mEmpty), Percentile(mEmpty, 0.5),
                         Percentile(mEmpty, 0.99), mFill / n, mDraws / n, mTriangles / n, Mean(mEmptyBetween),
                         Percentile(mEmptyBetween, 0.5), mEmptyBetween.size());
            std::fclose(file);
        }
    }

  private:
    static double Mean(const std::vector<double>& v)
    {
        double sum = 0;
        for (double x : v)
            sum += x;
        return v.empty() ? 0 : sum / double(v.size());
    }
    static double Percentile(std::vector<double> v, double q)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
    }

    const char* mPath;
    static constexpr std::size_t EMPTY_EVERY = 50;
    std::vector<double> mFrames, mEmpty, mEmptyBetween;
    std::size_t mSinceEmpty = 0;
    double mFill = 0, mDraws = 0, mTriangles = 0;
};
} // namespace

int SdlApp::Run(const GameHooks& hooks)
{
    if (!Build(hooks))
        return 1;
    mLoop->ClearQuit();
    std::optional<FrameReport> report;
    if (const char* path = std::getenv("LOOPWAY_FRAME_REPORT"); path && *path)
    {
        report.emplace(path);
        mDevice->SetMeasureFill(true);
        report->MeasureEmpty(*mWindow);
    }
    const double frequency = double(SDL_GetPerformanceFrequency());
    const double refreshSeconds = DisplayRefreshSeconds(mWindow->Handle());
    std::uint64_t last = SDL_GetPerformanceCounter();
    double fpsStart = double(last) / frequency;
    std::uint64_t fpsTicks = mLoop->TicksRun(), fpsRefreshes = mLoop->RefreshesDrawn();

    while (!mLoop->QuitRequested())
    {
        // 1. Events. While paused, sleep until something happens instead of spinning.
        SDL_Event event;
        if (mLoop->IsPaused() && SDL_WaitEventTimeout(&event, PAUSED_WAIT_MS))
            HandleEvent(event);
        while (SDL_PollEvent(&event))
            HandleEvent(event);
        if (mLoop->QuitRequested())
            break;

        const std::uint64_t now = SDL_GetPerformanceCounter();
        const auto workStart = std::chrono::steady_clock::now();
        const double elapsed = double(now - last) / frequency;
        last = now;

        // 2. Fixed ticks.
        mLoop->Advance(hooks, elapsed);

        // 3–5. Draw once, screenshot, swap.
        const double nowSeconds = double(now) / frequency;
        if (nowSeconds - fpsStart >= 1.0)
        {
            double span = nowSeconds - fpsStart;
            // Formatting allocates: only when the counter is on screen.
            if (mConfig.ShowFps)
                mFpsText = Format("{0} fps  {1} ticks/s",
                                  int(std::lround(double(mLoop->RefreshesDrawn() - fpsRefreshes) / span)),
                                  int(std::lround(double(mLoop->TicksRun() - fpsTicks) / span)));
            fpsRefreshes = mLoop->RefreshesDrawn();
            fpsTicks = mLoop->TicksRun();
            fpsStart = nowSeconds;
        }
        mLoop->Draw(mLoop->Alpha());
        if (mScreenshotRequested)
        {
            mScreenshotRequested = false;
            SaveNumberedScreenshot();
        }
        if (report)
            glFinish();
        mWindow->SwapBuffers();
        if (report)
            report->Add(FrameReport::Since(workStart), mDevice->FrameStats(), *mWindow);
        if (!mFirstFramePresented)
        {
            mFirstFramePresented = true;
            ReportFirstFrame();
        }
        // A few ticks after the first frame, so that the worker's probing does not compete with
        // the first frames; the mixer starts when the device is handed over. A quit meanwhile
        // leaves the worker to finish alone (SdlAudioOutput::Close does not wait).
        if (mConfig.Audio && !mAudioTried && mLoop->TicksRun() >= AUDIO_AFTER_TICKS &&
            !mLoop->QuitRequested())
        {
            mAudioTried = true;
            mAudio.StartOpening();
        }
        mAudio.Poll(); // silent without a device; Poll logged why

        if (!mVsync)
        {
            // No vsync (offscreen, some drivers): pace the loop to the display's rate ourselves.
            double spent = double(SDL_GetPerformanceCounter() - now) / frequency;
            if (spent < refreshSeconds)
                SDL_Delay(Uint32((refreshSeconds - spent) * 1000.0));
        }
    }
    if (report)
    {
        const engine::RectInt bounds = mDevice->TargetBounds({});
        report->Write(bounds.Width, bounds.Height);
    }
    return 0;
}

void SdlApp::RunRefresh(const GameHooks& hooks, int ticks, float alpha)
{
    for (int i = 0; i < ticks; ++i)
        mLoop->Tick(hooks);
    mLoop->Draw(alpha);
    mWindow->SwapBuffers();
}

bool SdlApp::RunScreenshot(const GameHooks& hooks, std::uint64_t ticks, const std::string& path)
{
    if (!Build(hooks))
        return false;
    for (std::uint64_t i = 0; i < ticks; ++i)
        mLoop->Tick(hooks);
    mLoop->Draw(1.0f);
    bool saved = SaveScreenshot(*mDevice, path);
    mWindow->SwapBuffers();
    if (saved)
        Log::Info(LOG_SOURCE, Format("screenshot of tick {0} saved to '{1}'", mLoop->TicksRun(), path));
    return saved;
}
} // namespace loopway::platform
