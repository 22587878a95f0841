#include "platform/headless/headless_backend.h"

#include "engine/core/assert.h"

#include <utility>

namespace loopway::platform
{
namespace
{
constexpr double TIME_TOLERANCE = 1e-9; // k · tick may land a hair below a scripted time that equals it
}

HeadlessBackend::HeadlessBackend(engine::World& world, HeadlessConfig config) : mWorld(world), mConfig(config)
{
    LOOPWAY_ASSERT(mConfig.TickSeconds > 0, "HeadlessConfig::TickSeconds must be positive");
    mQueue.SetScreen(mConfig.ScreenSize, mConfig.Dpi);
    mWorld.SetStage(engine::StageSlot::Input, this);
}

HeadlessBackend::~HeadlessBackend()
{
    mWorld.SetStage(engine::StageSlot::Input, nullptr);
}

void HeadlessBackend::SetScript(InputScript script)
{
    mScript = std::move(script);
    mNextEvent = 0;
    // Events before the current time already passed.
    while (mNextEvent < mScript.Events.size() &&
           mScript.Events[mNextEvent].Time + TIME_TOLERANCE < SecondsRun())
        ++mNextEvent;
}

std::uint64_t HeadlessBackend::RunFrames(std::uint64_t frames)
{
    mStopRequested = false;
    const engine::Vec2 centre = mConfig.ScreenSize * 0.5f;
    std::uint64_t ran = 0;
    while (ran < frames && !mStopRequested)
    {
        const double frameTime = static_cast<double>(mFrames + 1) * mConfig.TickSeconds;
        while (mNextEvent < mScript.Events.size() &&
               mScript.Events[mNextEvent].Time <= frameTime + TIME_TOLERANCE)
        {
            const ScriptedTouch& e = mScript.Events[mNextEvent++];
            if (e.What == ScriptedTouch::Kind::Press)
                mQueue.PushPress(0, centre);
            else
                mQueue.PushRelease(0, centre);
        }
        mWorld.RunFrame(static_cast<float>(mConfig.TickSeconds));
        ++mFrames;
        ++ran;
    }
    return ran;
}

void HeadlessBackend::Run(engine::World& world)
{
    mQueue.Tick(world.Input());
}
} // namespace loopway::platform
