#pragma once
// AppLoop: the platform-free part of a real-time shell. It owns the World, the input queue that
// feeds it and the tick clock, and runs one display refresh as the shells (desktop window, browser
// page) ask for it; the shell owns the window or canvas, the render device, the renderers and the
// audio output, and turns its platform's events into InputQueue calls.
//
// One refresh, as a shell drives it:
//   1. the shell's events        (platform → InputQueue, pause and resize)
//   2. Advance(elapsed)          as many fixed ticks as real time asks for (TickClock, capped after
//                                a stall); each tick: World::RunFrame (its input stage hands the
//                                queue to the World), GameHooks::AfterTick, SceneRenderer::CaptureTick
//   3. Draw(Alpha())             SceneRenderer::Render once, between the last two ticks
//   4. the shell's swap          (the browser presents by itself)
// The World's render stage stays empty: drawing follows the display, not the ticks. While paused
// no ticks run and the time spent paused is never caught up.

#include "engine/audio/audio_mixer.h"
#include "engine/input/input_queue.h"
#include "engine/render/render_device.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/frame_stage.h"
#include "engine/scene/world.h"
#include "platform/shell/tick_clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace loopway::platform
{
class AppLoop;

/// What the game plugs into a shell.
struct GameHooks
{
    /// Builds the game's objects into loop.GetWorld() once the device and renderers exist.
    /// False aborts start-up (the game logs why). May be empty (an empty world).
    std::function<bool(AppLoop& loop)> Build;
    /// Called after every tick's World::RunFrame, before the tick is captured for drawing.
    std::function<void(AppLoop& loop)> AfterTick;
    /// Called once after the run, while the World and the device still exist (the game releases
    /// what it built there).
    std::function<void(AppLoop& loop)> Teardown;
};

struct AppLoopConfig
{
    double TickSeconds = 1.0 / 120.0;
    int MaxTicksPerRefresh = 8;
    double MaxStallSeconds = 0.25;          // real time beyond this per refresh is dropped
    std::optional<std::uint64_t> TickLimit; // the loop asks to quit after this many ticks
};

class AppLoop
{
  public:
    /// The device, scene renderer and mixer belong to the shell and outlive the loop.
    AppLoop(const AppLoopConfig& config, engine::RenderDevice& device, engine::SceneRenderer& scene,
            engine::AudioMixer& mixer);
    ~AppLoop();
    AppLoop(const AppLoop&) = delete;
    AppLoop& operator=(const AppLoop&) = delete;

    /// Builds the game into the World; false (logged) when the game's Build refused.
    bool Build(const GameHooks& hooks);
    /// One fixed tick: the World's frame, the game's AfterTick, the capture for drawing.
    void Tick(const GameHooks& hooks);
    /// Adds real time and runs the ticks it makes (none while paused, none for the time just after
    /// a resume); stops early once quit is asked for (also by the tick limit).
    void Advance(const GameHooks& hooks, double elapsedSeconds);
    /// How far the picture is between the last two ticks (1 while paused: the last tick as it is).
    float Alpha() const;
    /// Clears the default framebuffer and draws the scene at alpha.
    void Draw(float alpha);

    /// Pauses or resumes the World (behaviours hear OnApplicationPause); true when that changed.
    bool SetPaused(bool paused);
    bool IsPaused() const { return mWorld->IsPaused(); }

    void RequestQuit() { mQuit = true; }
    bool QuitRequested() const { return mQuit; }
    /// Forgets an earlier quit request (a shell that runs again).
    void ClearQuit() { mQuit = false; }

    engine::World& GetWorld() { return *mWorld; }
    engine::RenderDevice& Device() { return mDevice; }
    engine::SceneRenderer& Scene() { return mScene; }
    engine::AudioMixer& Mixer() { return mMixer; }
    engine::InputQueue& Queue() { return mQueue; }
    const AppLoopConfig& Config() const { return mConfig; }
    double TickSeconds() const { return mConfig.TickSeconds; }

    /// The screen size the shell last gave the queue, in pixels.
    engine::Vec2 ScreenSize() const { return mScreenSize; }
    /// Passes the drawable size and density on to the queue and the device's default framebuffer.
    void SetScreen(int width, int height, float dpi);

    /// Ticks run and refreshes drawn so far.
    std::uint64_t TicksRun() const { return mTicks; }
    std::uint64_t RefreshesDrawn() const { return mRefreshes; }

  private:
    // Hands the queued events to the World at the input step of its frame.
    class InputStage final : public engine::FrameStage
    {
      public:
        explicit InputStage(engine::InputQueue& queue) : mQueue(queue) {}
        void Run(engine::World& world) override { mQueue.Tick(world.Input()); }

      private:
        engine::InputQueue& mQueue;
    };

    // True when a camera drawing this refresh clears the whole screen (SceneRenderer::Render).
    bool ScreenIsClearedByACamera() const;

    AppLoopConfig mConfig;
    engine::RenderDevice& mDevice;
    engine::SceneRenderer& mScene;
    engine::AudioMixer& mMixer;
    engine::InputQueue mQueue;
    InputStage mInputStage{mQueue};
    TickClock mClock;
    engine::Vec2 mScreenSize{540, 960};
    bool mResumed = false;
    bool mQuit = false;
    std::uint64_t mTicks = 0;
    std::uint64_t mRefreshes = 0;
    // Declared last so it goes first: its behaviours may still use the renderers and the mixer.
    std::unique_ptr<engine::World> mWorld;
};
} // namespace loopway::platform
