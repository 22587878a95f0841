#include "bot/element_watch.h"

#include "ecs/scene.h"
#include "simulation/input_component.h"
#include "simulation/kill_component.h"
#include "simulation/movement_component.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "simulation/rebound_component.h"

#include <algorithm>
#include <cmath>

namespace loopway::bot
{
namespace
{
constexpr float TWO_PI = 6.2831855f;

// a − b folded into [−π, π].
float AngleDelta(float a, float b)
{
    float d = std::fmod(a - b, TWO_PI);
    if (d > TWO_PI * 0.5f)
        d -= TWO_PI;
    else if (d < -TWO_PI * 0.5f)
        d += TWO_PI;
    return d;
}
} // namespace

ElementWatch::ElementWatch(Scene& scene, double tickSeconds) : mScene(scene), mTickSeconds(tickSeconds)
{
    mLive.reserve(64);
}

void ElementWatch::See(int entity, EntityType kind, float angle, float runnerAngle, float runnerDirection,
                       bool runnerAlive)
{
    auto it = std::find_if(mLive.begin(), mLive.end(), [&](const Live& l) { return l.Entity == entity; });
    if (it == mLive.end())
    {
        mLive.push_back({entity, kind, mFrame, angle, false, false});
        it = mLive.end() - 1;
    }
    it->Seen = true;
    // Met: the runner is on it or just about to be; one that appeared just behind it is not.
    const float ahead = AngleDelta(angle, runnerAngle) * runnerDirection;
    if (runnerAlive && !it->Met && ahead >= -BEHIND_RADIANS && ahead <= MEET_RADIANS)
        it->Met = true;
}

void ElementWatch::Observe()
{
    if (mFinished)
        return;
    ++mFrame;
    auto& players = mScene.GetComponent<PlayerComponent>();
    auto& positions = mScene.GetComponent<PositionComponent>();
    bool runnerAlive = false;
    float runnerAngle = 0;
    float runnerDirection = 1;
    if (players.GetCount() > 0)
    {
        const Entity runner = players.GetOwner(PlayerComponent::Index{0});
        auto pos = positions.GetComponentIndexOptional(runner);
        runnerAlive = pos.IsValid() && mScene.GetComponent<InputComponent>().HasComponent(runner);
        if (pos.IsValid())
            runnerAngle = positions.mPositions[pos].x;
        auto& movement = mScene.GetComponent<MovementComponent>();
        if (auto mov = movement.GetComponentIndexOptional(runner); mov.IsValid())
            runnerDirection = movement.mPerimeterVelocities[mov] < 0 ? -1.0f : 1.0f;
    }
    for (Live& l : mLive)
        l.Seen = false;
    auto& kills = mScene.GetComponent<KillComponent>();
    for (auto i = KillComponent::Index{0}; i < kills.GetComponentCount(); ++i)
    {
        const EntityType kind = kills.mEntityTypes[i];
        if (kind == EntityType::Cannon || kind == EntityType::Projectile)
            continue;
        const Entity e = kills.GetOwner(i);
        if (auto pos = positions.GetComponentIndexOptional(e); pos.IsValid())
            See(e.Id, kind, positions.mPositions[pos].x, runnerAngle, runnerDirection, runnerAlive);
    }
    auto& rebounds = mScene.GetComponent<ReboundComponent>();
    for (auto i = ReboundComponent::Index{0}; i < rebounds.GetComponentCount(); ++i)
    {
        const Entity e = rebounds.GetOwner(i);
        if (auto pos = positions.GetComponentIndexOptional(e); pos.IsValid())
            See(e.Id, EntityType::Rebound, positions.mPositions[pos].x, runnerAngle, runnerDirection,
                runnerAlive);
    }
    // Those gone this frame ended their life; unmet ones were missed if the runner could have come.
    for (size_t i = 0; i < mLive.size();)
    {
        Live& l = mLive[i];
        if (l.Seen)
        {
            ++i;
            continue;
        }
        ++mElements;
        if (!l.Met)
            mMissed.push_back({l.Kind, double(l.FirstFrame) * mTickSeconds, l.Angle});
        l = mLive.back();
        mLive.pop_back();
    }
    if (!runnerAlive && players.GetCount() > 0)
        Finish();
}

void ElementWatch::Finish()
{
    if (mFinished)
        return;
    mFinished = true;
    for (const Live& l : mLive)
        mElements += l.Met;
    mLive.clear();
}
} // namespace loopway::bot
