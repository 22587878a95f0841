#include "platform/sdl/sdl_app.h"

#include "engine/core/screen_area.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/user_data_directory.h"
#include "engine/render/camera_component.h"
#include "engine/scene/scene_object.h"
#include "platform/sdl/screenshot.h"

#include <SDL2/SDL.h>

#include <algorithm>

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
    if (loaded || (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0))
        return; // SdlWindow::Create reports the video failure
    loaded = SDL_GL_LoadLibrary(nullptr) == 0;
}
} // namespace

SdlApp::SdlApp(const SdlAppConfig& config)
    : mConfig(config), mClock(config.TickSeconds, config.MaxTicksPerRefresh, config.MaxStallSeconds)
{
}

SdlApp::~SdlApp()
{
    // The World first (its behaviours may still use the device and the mixer), then the drawing
    // objects while the context is current, then the audio device before its mixer.
    mWorld.reset();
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
    if (config.Fullscreen && SDL_SetWindowFullscreen(app->mWindow->Handle(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning(LOG_SOURCE, Format("fullscreen refused ({0}); staying in a window", SDL_GetError()));
    app->mVsync = config.Window.VSync && SDL_GL_GetSwapInterval() != 0;

    int w = 0, h = 0;
    app->mWindow->DrawableSize(w, h);
    app->mDevice = std::make_unique<GlesRenderDevice>(w, h);
    Log::Info(LOG_SOURCE, Format("{0}, {1}x{2} pixels", app->mDevice->Description(), w, h));
    app->mRenderer = std::make_unique<engine::Renderer2D>(*app->mDevice);
    if (!app->mRenderer->IsReady())
    {
        Log::Error(LOG_SOURCE, "the built-in shaders did not build on this GLES 2 driver");
        return nullptr;
    }
    app->mScene = std::make_unique<engine::SceneRenderer>(*app->mRenderer);
    app->mWorld = std::make_unique<engine::World>();
    app->mWorld->SetStage(engine::StageSlot::Input, &app->mInputStage);
    app->UpdateScreen();
    if (config.Audio)
        app->mAudio.Open(); // silent without a device; Open logged why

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
    mDevice->SetDefaultFramebufferSize(dw, dh);
    // A wide window keeps the portrait layout in a centred column; the queue maps touches into it.
    const engine::ScreenArea area = engine::PortraitArea(dw, dh);
    mRenderer->SetWindowArea({area.X, area.Y, area.Width, area.Height});
    mInput.SetScreen(dw, dh, ww, wh, mDpi);
    if (!mSafeAreaFixed)
        mSafeArea = {0, 0, area.Width, area.Height};
}

void SdlApp::UpdatePause()
{
    bool paused = !mFocused || mHidden;
    if (paused == mWorld->IsPaused())
        return;
    mWorld->SetPaused(paused);
    mAudio.SetPaused(paused);
    if (!paused)
        mResumed = true; // the loop restarts its clock: paused time is never ticked
}

void SdlApp::HandleEvent(const SDL_Event& event)
{
    switch (mInput.Translate(event))
    {
    case SdlInputAction::None:
        break;
    case SdlInputAction::Quit:
        mQuit = true;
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
    engine::Time::Reset(static_cast<float>(mConfig.TickSeconds));
    if (hooks.Build && !hooks.Build(*this))
    {
        Log::Error(LOG_SOURCE, "the game could not build its scene");
        return false;
    }
    // What was built is drawn where it stands until the first tick moves it.
    mScene->CaptureTick(*mWorld);
    return true;
}

void SdlApp::Tick(const GameHooks& hooks)
{
    mWorld->RunFrame(static_cast<float>(mConfig.TickSeconds));
    if (hooks.AfterTick)
        hooks.AfterTick(*this);
    mScene->CaptureTick(*mWorld);
    ++mTicks;
    ++mFpsTicks;
}

void SdlApp::DrawRefresh(float alpha)
{
    mDevice->BeginFrame();
    // The window is cleared once so that a scene without a full-screen camera shows black, not
    // whatever the last frame left.
    mDevice->SetRenderTarget({});
    mDevice->SetScissor(std::nullopt);
    mDevice->SetViewport(mDevice->TargetBounds({}));
    mDevice->Clear(engine::Color::Black());
    mScene->Render(*mWorld, alpha);
    mDevice->SetRenderTarget({});
    ++mFpsRefreshes;
}

void SdlApp::DrawFps(engine::Renderer2D& r)
{
    // The overlay draws in the space of the topmost window camera: find its view.
    const engine::CameraComponent* top = nullptr;
    for (const engine::CameraComponent& c : mWorld->Components<engine::CameraComponent>())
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
    r.FillRoundedRect({min.x - pad * 0.5f, min.y}, {min.x + 250 / ppu, max.y + pad * 0.5f}, pad, {0, 0, 0, 0.6f});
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

int SdlApp::Run(const GameHooks& hooks)
{
    if (!Build(hooks))
        return 1;
    mQuit = false;
    const double frequency = double(SDL_GetPerformanceFrequency());
    const double refreshSeconds = DisplayRefreshSeconds(mWindow->Handle());
    std::uint64_t last = SDL_GetPerformanceCounter();
    double fpsStart = double(last) / frequency;

    while (!mQuit)
    {
        // 1. Events. While paused, sleep until something happens instead of spinning.
        SDL_Event event;
        if (mWorld->IsPaused() && SDL_WaitEventTimeout(&event, PAUSED_WAIT_MS))
            HandleEvent(event);
        while (SDL_PollEvent(&event))
            HandleEvent(event);
        if (mQuit)
            break;

        const std::uint64_t now = SDL_GetPerformanceCounter();
        double elapsed = double(now - last) / frequency;
        last = now;
        if (mResumed)
        {
            mResumed = false;
            mClock.Reset();
            elapsed = 0;
        }

        // 2. Fixed ticks.
        if (!mWorld->IsPaused())
        {
            int ticks = mClock.Advance(elapsed);
            for (int i = 0; i < ticks && !mQuit; ++i)
            {
                Tick(hooks);
                if (mConfig.TickLimit && mTicks >= *mConfig.TickLimit)
                    mQuit = true;
            }
        }

        // 3–5. Draw once, screenshot, swap.
        const double nowSeconds = double(now) / frequency;
        if (nowSeconds - fpsStart >= 1.0)
        {
            double span = nowSeconds - fpsStart;
            mFpsText = Format("{0} fps  {1} ticks/s", int(mFpsRefreshes / span + 0.5), int(mFpsTicks / span + 0.5));
            mFpsRefreshes = mFpsTicks = 0;
            fpsStart = nowSeconds;
        }
        DrawRefresh(mWorld->IsPaused() ? 1.0f : mClock.Alpha());
        if (mScreenshotRequested)
        {
            mScreenshotRequested = false;
            SaveNumberedScreenshot();
        }
        mWindow->SwapBuffers();

        if (!mVsync)
        {
            // No vsync (offscreen, some drivers): pace the loop to the display's rate ourselves.
            double spent = double(SDL_GetPerformanceCounter() - now) / frequency;
            if (spent < refreshSeconds)
                SDL_Delay(Uint32((refreshSeconds - spent) * 1000.0));
        }
    }
    return 0;
}

void SdlApp::RunRefresh(const GameHooks& hooks, int ticks, float alpha)
{
    for (int i = 0; i < ticks; ++i)
        Tick(hooks);
    DrawRefresh(alpha);
    mWindow->SwapBuffers();
}

bool SdlApp::RunScreenshot(const GameHooks& hooks, std::uint64_t ticks, const std::string& path)
{
    if (!Build(hooks))
        return false;
    for (std::uint64_t i = 0; i < ticks; ++i)
        Tick(hooks);
    DrawRefresh(1.0f);
    bool saved = SaveScreenshot(*mDevice, path);
    mWindow->SwapBuffers();
    if (saved)
        Log::Info(LOG_SOURCE, Format("screenshot of tick {0} saved to '{1}'", mTicks, path));
    return saved;
}
} // namespace loopway::platform
