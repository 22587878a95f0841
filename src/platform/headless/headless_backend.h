#pragma once
// Headless backend: drives a World with a fixed tick and no window, feeding scripted touches into
// its InputQueue. Used by `loopway --headless`, the tests, the bot and the benchmarks.
//
// Frame k (1, 2, …) stands for game time k · tick. A scripted event at time t is delivered in the
// first frame whose time is at least t (it happened during that tick); scripted touches are finger 0
// at the middle of the screen. The backend installs itself as the World's input stage.

#include "engine/input/input_queue.h"
#include "engine/scene/frame_stage.h"
#include "engine/scene/world.h"
#include "platform/headless/input_script.h"

#include <cstddef>
#include <cstdint>

namespace loopway::platform
{
struct HeadlessConfig
{
    double TickSeconds = 1.0 / 120.0;
    engine::Vec2 ScreenSize{1080, 1920};
    float Dpi = 420;
};

class HeadlessBackend : public engine::FrameStage
{
  public:
    HeadlessBackend(engine::World& world, HeadlessConfig config = {});
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    /// Replaces the scripted input; events already delivered are not replayed.
    void SetScript(InputScript script);
    /// The queue a bot or a test pushes its own events into (delivered at the next frame).
    engine::InputQueue& Queue() { return mQueue; }

    /// Runs frames until `frames` have run in this call or a stop was requested; returns how many ran.
    std::uint64_t RunFrames(std::uint64_t frames);
    /// Makes RunFrames return after the frame in progress (callable from game code during a frame).
    void RequestStop() { mStopRequested = true; }
    bool IsStopRequested() const { return mStopRequested; }

    std::uint64_t FramesRun() const { return mFrames; }
    /// Game time run so far: frames · tick.
    double SecondsRun() const { return static_cast<double>(mFrames) * mConfig.TickSeconds; }
    const HeadlessConfig& Config() const { return mConfig; }

    /// Input stage: turns this tick's queued events into the World's input state.
    void Run(engine::World& world) override;

  private:
    engine::World& mWorld;
    HeadlessConfig mConfig;
    engine::InputQueue mQueue;
    InputScript mScript;
    std::size_t mNextEvent = 0;
    std::uint64_t mFrames = 0;
    bool mStopRequested = false;
};
} // namespace loopway::platform
