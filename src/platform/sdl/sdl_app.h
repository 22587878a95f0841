#pragma once
// SdlApp: the desktop shell. Owns the window (GLES 2 context), the render device, Renderer2D,
// SceneRenderer and the audio output, and drives an AppLoop (the World, its input queue and tick
// clock) in real time.
//
// One display refresh of Run, in order:
//   1. events        SDL events → InputQueue (SdlInput); focus, resize, quit, screenshot requests
//   2. ticks         AppLoop::Advance: as many fixed ticks as real time asks for
//   3. render        AppLoop::Draw once, then the frame-rate overlay (--fps)
//   4. screenshot    when one was asked for, read back before the swap
//   5. swap          SwapBuffers (vsync; without vsync the loop sleeps to the display's rate)
//
// While the window has no focus or is minimized, held touches are cancelled, the World is paused
// (behaviours hear OnApplicationPause), no ticks run and the audio device pauses; the time spent
// there is never caught up.

#include "engine/audio/audio_mixer.h"
#include "engine/input/input_queue.h"
#include "engine/render/font.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer_2d.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/world.h"
#include "platform/gl/gles_render_device.h"
#include "platform/sdl/screenshot_series.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"
#include "platform/shell/app_loop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace loopway::platform
{
struct SdlAppConfig
{
    WindowOptions Window;
    bool Fullscreen = false; // borderless, at the desktop's resolution
    double TickSeconds = 1.0 / 120.0;
    int MaxTicksPerRefresh = 8;
    double MaxStallSeconds = 0.25; // real time beyond this per refresh is dropped
    bool ShowFps = false;
    bool Audio = true;
    std::optional<std::uint64_t> TickLimit; // Run quits after this many ticks
    /// The game's own programs, built with the renderer's in one batch as soon as the context exists.
    std::vector<engine::ShaderSource> Shaders;
};

class SdlApp
{
  public:
    /// Opens the window, the GLES device, the renderers and (when asked) the audio output; null,
    /// with one logged error, when there is no video device or no GLES 2 context. No audio device
    /// is not an error: the game runs silent.
    static std::unique_ptr<SdlApp> Create(const SdlAppConfig& config = {});
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    /// Builds the game and runs it in real time until quit; returns the process exit code.
    int Run(const GameHooks& hooks);
    /// Screenshot mode: builds the game, runs `ticks` ticks back to back (no real-time pacing, no
    /// input), draws the last one and writes it to path as a PNG. False when a step failed (logged).
    bool RunScreenshot(const GameHooks& hooks, std::uint64_t ticks, const std::string& path);
    /// Builds the game into the World (Run and RunScreenshot do this first). Only for use with RunRefresh.
    bool Build(const GameHooks& hooks);
    /// One refresh with no events and no pacing: `ticks` ticks, one draw at alpha, the swap.
    /// For benchmarks and frame-stepped tests, after Build.
    void RunRefresh(const GameHooks& hooks, int ticks, float alpha = 1.0f);
    /// Makes Run return after the refresh in progress (callable from game code).
    void RequestQuit() { mLoop->RequestQuit(); }

    /// Saves the window's current picture as the next screenshot-NNNN.png in the user data
    /// directory; the path, or nullopt when it could not be written (logged).
    std::optional<std::filesystem::path> SaveNumberedScreenshot();

    AppLoop& Loop() { return *mLoop; }
    engine::World& GetWorld() { return mLoop->GetWorld(); }
    engine::RenderDevice& Device() { return *mDevice; }
    engine::Renderer2D& Renderer() { return *mRenderer; }
    engine::SceneRenderer& Scene() { return *mScene; }
    engine::AudioMixer& Mixer() { return mMixer; }
    engine::InputQueue& Queue() { return mLoop->Queue(); }
    SdlWindow& Window() { return *mWindow; }
    const SdlAppConfig& Config() const { return mConfig; }

    /// Drawable size in pixels (what the game calls the screen size).
    engine::Vec2 ScreenSize() const { return mLoop->ScreenSize(); }
    float Dpi() const { return mDpi; }
    /// The part of the screen clear of notches and rounded corners, in pixels, origin bottom-left.
    /// SDL reports no insets on the desktop, so it is the whole screen, renewed on resize, until
    /// SetSafeArea fixes it (e.g. to preview a phone's notch).
    engine::RectInt SafeArea() const { return mSafeArea; }
    void SetSafeArea(engine::RectInt area)
    {
        mSafeArea = area;
        mSafeAreaFixed = true;
    }

    /// Ticks run so far.
    std::uint64_t TicksRun() const { return mLoop->TicksRun(); }
    bool IsPaused() const { return mLoop->IsPaused(); }

  private:
    explicit SdlApp(const SdlAppConfig& config);
    void HandleEvent(const SDL_Event& event);
    void UpdateScreen();
    void UpdatePause();
    void DrawFps(engine::Renderer2D& renderer);

    SdlAppConfig mConfig;
    engine::AudioMixer mMixer;
    SdlAudioOutput mAudio{mMixer};
    std::unique_ptr<SdlWindow> mWindow;
    std::unique_ptr<GlesRenderDevice> mDevice;
    std::unique_ptr<engine::Renderer2D> mRenderer;
    std::unique_ptr<engine::SceneRenderer> mScene;
    // Declared last of the game's objects so it goes first: its World's behaviours may still use
    // the renderers and the mixer.
    std::unique_ptr<AppLoop> mLoop;
    std::unique_ptr<SdlInput> mInput;
    std::optional<ScreenshotSeries> mScreenshots;
    std::shared_ptr<engine::Font> mFpsFont;
    std::string mFpsText;

    float mDpi = 160;
    engine::RectInt mSafeArea;
    bool mSafeAreaFixed = false;
    bool mVsync = false;
    bool mFocused = true; // the offscreen driver never reports focus, so start focused
    bool mHidden = false;
    bool mScreenshotRequested = false;
    bool mFirstFramePresented = false;
    static constexpr std::uint64_t AUDIO_AFTER_TICKS = 4;
    bool mAudioTried = false;
    void ReportFirstFrame();
};
} // namespace loopway::platform
