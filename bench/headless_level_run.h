#pragma once
// One shipped level in a headless world, set up as the level verifier plays it: the random
// generator seeded, the clock at the backend's tick, the session started and asked to stop the
// backend when it ends. For the benchmarks that play whole levels.

#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "flow/game_context.h"
#include "flow/level_session.h"
#include "game/level_data.h"
#include "platform/headless/headless_backend.h"

#include <cstdint>

namespace loopway::bench
{
class HeadlessLevelRun
{
  public:
    /// Builds level (1 is the first); Started() tells whether it could be.
    explicit HeadlessLevelRun(int level, std::uint64_t seed = 3) : mSeeded(seed)
    {
        mSession = &mWorld.CreateObject("LevelSession").AddComponent<LevelSession>();
        mSession->Init(mContext);
        mStarted = LevelData::Instance().IsValid() && mSession->StartLevel(level - 1);
        mEnded = mSession->OnEnded.Add([this](SessionOutcome) { mBackend.RequestStop(); });
    }
    ~HeadlessLevelRun() { mWorld.Destroy(&mSession->Owner()); }
    HeadlessLevelRun(const HeadlessLevelRun&) = delete;
    HeadlessLevelRun& operator=(const HeadlessLevelRun&) = delete;

    bool Started() const { return mStarted; }
    platform::HeadlessBackend& Backend() { return mBackend; }
    GameContext& Context() { return mContext; }
    double TickSeconds() const { return mConfig.TickSeconds; }

  private:
    // Before the world: everything built below draws on the seeded generator and the reset clock.
    struct Seeded
    {
        explicit Seeded(std::uint64_t seed)
        {
            engine::Random::Seed(seed);
            engine::Time::Reset(float(platform::HeadlessConfig{}.TickSeconds));
        }
    };
    Seeded mSeeded;
    platform::HeadlessConfig mConfig;
    engine::World mWorld;
    platform::HeadlessBackend mBackend{mWorld, mConfig};
    GameContext mContext{mWorld};
    LevelSession* mSession = nullptr;
    engine::EventConnection mEnded;
    bool mStarted = false;
};
} // namespace loopway::bench
