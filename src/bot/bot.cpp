#include "bot/bot.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "engine/input/input_queue.h"
#include "engine/physics/trigger_shape.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "geometry/level_shape.h"
#include "geometry/math.h"
#include "simulation/blink_component.h"
#include "simulation/entity_lifetime_component.h"
#include "simulation/facing_component.h"
#include "simulation/input_component.h"
#include "simulation/interactive_tutorial_component.h"
#include "simulation/jump_component.h"
#include "simulation/kill_component.h"
#include "simulation/level_progress.h"
#include "simulation/movement_component.h"
#include "simulation/npc_input_component.h"
#include "simulation/physics_component.h"
#include "simulation/physics_system.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "simulation/projectile_component.h"
#include "simulation/rebound_component.h"
#include "simulation/spawner_component.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <typeinfo>

namespace loopway::bot
{
namespace
{
using engine::Vec2;
using engine::WorldShape;

constexpr float PI = 3.1415927f;
// Below this radius the movement system applies no airborne speed-up (a cannon at the centre).
constexpr float MIN_SPEED_UP_RADIUS = 0.0001f;
// A landing this many ticks before the next contact leaves time for another jump.
constexpr int MIN_TICKS_TO_JUMP_AGAIN = 3;
constexpr double HUMAN_SECONDS_TO_JUMP_AGAIN = 0.1;
// Cost of a plan that needs another jump soon after landing, at its most urgent (radians of track).
constexpr float AGAIN_PENALTY = 1.0f;
constexpr float AGAIN_PENALTY_SECONDS = 0.6f;
// Small costs that break ties: air time (per second), and a reward for pressing later (per tick):
// a later press sees more of what happens (an element that appears on its sign and starts to move).
constexpr float AIR_TIME_COST = 0.05f;
constexpr float DELAY_COST = -0.0005f;
// The human aims at the middle of a run of safe presses, looking this many ticks to each side.
constexpr int HUMAN_MARGIN_TICKS = 30;
// …and tries presses this many ticks sooner than it can make, where a press may land.
constexpr int HUMAN_LOOK_BACK_TICKS = 10;
// A lesson's tap lasts this many ticks (its press and release fall in different frames).
constexpr int LESSON_TAP_TICKS = 2;
// Release tick of a press that the lesson ends.
constexpr std::int64_t UNTIL_RELEASED = std::numeric_limits<std::int64_t>::max();

constexpr float TWO_PI = 6.2831855f;

// Equal to the bit (so a change of sign of a zero, or a NaN, counts as a change).
// (memcpy, not std::bit_cast: the web build's standard library does not have it.)
bool SameFloat(float a, float b)
{
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// Math::Wrap into [0, 2π), without its division and floor for the common case: a value already
// strictly inside the range comes back from Wrap as it is (checked over every such float).
float WrapAngle(float value)
{
    return value > 0.0f && value < utils::Math::TWO_PI ? value
                                                       : utils::Math::Wrap(value, utils::Math::TWO_PI);
}

// Angle difference folded into [0, π]. The angles are wrapped ones (give or take a half turn), so
// a few subtractions do what a remainder would, at a fraction of its cost.
float AngleDistance(float a, float b)
{
    float d = std::fabs(a - b);
    while (d > TWO_PI)
        d -= TWO_PI;
    return d > PI ? TWO_PI - d : d;
}

// Signed angle difference a − b folded into [−π, π].
float AngleDelta(float a, float b)
{
    float d = a - b;
    while (d > PI)
        d -= TWO_PI;
    while (d < -PI)
        d += TWO_PI;
    return d;
}

// The shape moved rigidly from a pose (θ0, r0) to (θ0 + Δθ, r0 + Δr): p' = Rot(Δθ)(p + Δr·u0).
void MoveShape(const WorldShape& in, float c, float s, Vec2 shift, WorldShape& out)
{
    auto move = [&](Vec2 p)
    {
        p += shift;
        return Vec2{c * p.x - s * p.y, s * p.x + c * p.y};
    };
    out.kind = in.kind;
    out.count = in.count;
    out.radius = in.radius;
    out.centre = move(in.centre);
    for (int i = 0; i < in.count; ++i)
        out.points[size_t(i)] = move(in.points[size_t(i)]);
}

// Grows a shape by `margin` on every side (a polygon's corners move out along both of its edges).
WorldShape Grow(const WorldShape& in, float margin)
{
    WorldShape out = in;
    if (in.kind == WorldShape::Kind::Circle)
    {
        out.radius += margin;
        return out;
    }
    for (int i = 0; i < in.count; ++i)
    {
        Vec2 p = in.points[size_t(i)];
        Vec2 prev = in.points[size_t((i + in.count - 1) % in.count)];
        Vec2 next = in.points[size_t((i + 1) % in.count)];
        out.points[size_t(i)] = p + (p - prev).Normalized() * margin + (p - next).Normalized() * margin;
    }
    return out;
}

// Bounding circle of a set of shapes: centre and radius.
void Bound(const WorldShape* shapes, int count, Vec2& centre, float& radius)
{
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (int k = 0; k < count; ++k)
    {
        const WorldShape& s = shapes[k];
        if (s.kind == WorldShape::Kind::Circle)
        {
            lo = engine::Min(lo, s.centre - Vec2{s.radius, s.radius});
            hi = engine::Max(hi, s.centre + Vec2{s.radius, s.radius});
        }
        else
            for (Vec2 p : s.Points())
            {
                lo = engine::Min(lo, p);
                hi = engine::Max(hi, p);
            }
    }
    centre = (lo + hi) * 0.5f;
    radius = (hi - lo).Length() * 0.5f;
}

} // namespace

// Reads the enabled trigger shapes on the object itself (the templates keep theirs on the root).
int Bot::ReadShapes(const engine::SceneObject& object, WorldShape* out, int capacity)
{
    int count = 0;
    for (size_t i = 0; i < object.ComponentCount() && count < capacity; ++i)
    {
        const engine::Component& component = object.ComponentAt(i);
        // Whether a component is a shape follows from its class: a dynamic_cast at every reading
        // of every obstacle cost more than the rest of the reading.
        const std::type_info* type = &typeid(component);
        auto known = std::find_if(mShapeTypes.begin(), mShapeTypes.end(),
                                  [type](const auto& entry) { return entry.first == type; });
        if (known == mShapeTypes.end())
        {
            mShapeTypes.push_back({type, dynamic_cast<const engine::TriggerShape*>(&component) != nullptr});
            known = mShapeTypes.end() - 1;
        }
        if (!known->second)
            continue;
        // Shapes derive from Component along one line of single bases.
        const auto& shape = static_cast<const engine::TriggerShape&>(component);
        if (shape.IsRegistered())
            shape.ComputeWorldShape(out[count++]);
    }
    return count;
}

Bot::Bot(Scene& scene, engine::InputQueue& queue, const BotConfig& config)
    : mScene(scene), mQueue(queue), mConfig(config), mRandomState(config.Seed)
{
    LOOPWAY_ASSERT(config.TickSeconds > 0, "BotConfig::TickSeconds must be positive");
    LOOPWAY_ASSERT(config.ReactionMinSeconds <= config.ReactionMaxSeconds,
                   "BotConfig: the shortest reaction must not exceed the longest");
    LOOPWAY_ASSERT(config.HoldSeconds.size() <= 8, "BotConfig: at most 8 press lengths");
    mHorizon = std::clamp(int(std::lround(config.HorizonSeconds / config.TickSeconds)), 1, MAX_FRAMES);
    mLookAfterLanding = int(std::lround(AGAIN_PENALTY_SECONDS / config.TickSeconds));
    // A player needs longer on the ground before the next jump than the bot's quick fingers.
    mTicksToJumpAgain = config.Skill == BotSkill::Human
                            ? std::max(MIN_TICKS_TO_JUMP_AGAIN,
                                       int(std::lround(HUMAN_SECONDS_TO_JUMP_AGAIN / config.TickSeconds)))
                            : MIN_TICKS_TO_JUMP_AGAIN;
    mObstacles.resize(MAX_OBSTACLES);
    mPoses.resize(size_t(MAX_OBSTACLES) * MAX_FRAMES);
    mGrid.resize(size_t(8) * MAX_FRAMES);
    mIdleStates.resize(MAX_FRAMES);
    mBranchStates.resize(MAX_FRAMES);
    mMovedIndex.resize(size_t(MAX_OBSTACLES) * size_t(mHorizon));
    mNear.resize(size_t(MAX_OBSTACLES) * size_t(mHorizon));
    mNearCount.resize(size_t(mHorizon));
    mReactionTicks = DrawReactionTicks();
}

double Bot::DrawUnit()
{
    // splitmix64: the bot's own stream, so the game's random draws stay the same with and without it.
    std::uint64_t z = (mRandomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

double Bot::DrawNoise()
{
    // Four uniforms: variance 4/12, scaled to 1.
    return (DrawUnit() + DrawUnit() + DrawUnit() + DrawUnit() - 2.0) * 1.7320508;
}

int Bot::DrawReactionTicks()
{
    const double u = DrawUnit();
    double seconds =
        mConfig.ReactionMinSeconds + u * (mConfig.ReactionMaxSeconds - mConfig.ReactionMinSeconds);
    return std::max(1, int(std::lround(seconds / mConfig.TickSeconds)));
}

BotConfig MakeBotConfig(BotSkill skill, std::uint64_t seed, double tickSeconds)
{
    BotConfig config;
    config.TickSeconds = tickSeconds;
    config.Seed = seed;
    config.Skill = skill;
    if (skill == BotSkill::Perfect)
    {
        config.ReactionMinSeconds = tickSeconds;
        config.ReactionMaxSeconds = 2 * tickSeconds;
        return config;
    }
    config.ReactionMinSeconds = 0.20;
    config.ReactionMaxSeconds = 0.25;
    config.HoldSeconds = {0.09, 0.18, 0.40};
    config.PressNoiseSeconds = 0.025;
    config.LengthNoiseSeconds = 0.02;
    return config;
}

Bot::~Bot()
{
    ReleaseTouch();
}

void Bot::ReleaseTouch()
{
    if (mHeld)
    {
        mQueue.PushRelease(0, mConfig.TouchPosition);
        mHeld = false;
    }
    mLessonHold = false;
    mPressTick = mReleaseTick = -1;
    mKept = {};
}

void Bot::Tick()
{
    if (!PlayLesson() && mPressTick < 0)
        Decide();
    const auto now = std::int64_t(mTick);
    if (now == mPressTick && !mHeld)
    {
        mQueue.PushPress(0, mConfig.TouchPosition);
        mHeld = true;
        ++mPresses;
    }
    else if (now == mReleaseTick && mHeld)
    {
        mQueue.PushRelease(0, mConfig.TouchPosition);
        mHeld = false;
        mLessonHold = false;
        mLastHoldTicks = int(mReleaseTick - mPressTick);
        mPressTick = mReleaseTick = -1;
    }
    ++mTick;
}

bool Bot::PlayLesson()
{
    using State = InteractiveTutorialComponent::State;
    auto& tutorials = mScene.GetComponent<InteractiveTutorialComponent>();
    const auto now = std::int64_t(mTick);
    const State state = tutorials.GetCount() > 0 ? tutorials.mStates[InteractiveTutorialComponent::Index{0}]
                                                 : State::Finished;
    const auto releaseNow = [&]
    {
        if (mHeld)
            mReleaseTick = now;
    };
    switch (state)
    {
    case State::WaitForTap:
    case State::WaitForTapAfterObstacleDisappearance:
        // A short tap; a finger still down is lifted first, since only a new touch counts.
        if (mHeld)
            releaseNow();
        else
        {
            mPressTick = now;
            mReleaseTick = now + LESSON_TAP_TICKS;
        }
        return true;
    case State::WaitForLongTap:
    case State::InterruptedHighJump:
        if (mHeld && !mLessonHold)
            releaseNow();
        else if (!mHeld)
        {
            mPressTick = now;
            mReleaseTick = UNTIL_RELEASED;
            mLessonHold = true;
        }
        return true;
    case State::WaitForHighJumpCompletion:
        // The finger stays down for as long as the lesson holds the jump.
        return mLessonHold;
    case State::WaitForLargeObstacleToDisappear:
        if (!mLessonHold)
            return false;
        // The lesson has let go; the finger stays down while it still makes the jump higher.
        if (!IsRunnerClimbing())
            releaseNow();
        return true;
    case State::WaitForTouchRelease:
        releaseNow();
        return true;
    default:
        if (mLessonHold)
        {
            releaseNow();
            return true;
        }
        return false;
    }
}

bool Bot::IsRunnerClimbing() const
{
    auto& players = mScene.GetComponent<PlayerComponent>();
    if (players.GetCount() == 0)
        return false;
    const Entity runner = players.GetOwner(PlayerComponent::Index{0});
    auto& physics = mScene.GetComponent<PhysicsComponent>();
    auto& jumps = mScene.GetComponent<JumpComponent>();
    const auto phy = physics.GetComponentIndexOptional(runner);
    const auto jmp = jumps.GetComponentIndexOptional(runner);
    if (!phy.IsValid() || !jmp.IsValid() || physics.mIsGrounded[phy])
        return false;
    return physics.mVerticalVelocities[phy] < -jumps.mJumpTerminationVelocity[jmp];
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Reading the track

bool Bot::ReadRunner()
{
    auto& players = mScene.GetComponent<PlayerComponent>();
    if (players.GetComponentCount() == PlayerComponent::Index{0})
        return false;
    const Entity runner = players.GetOwner(PlayerComponent::Index{0});
    // A dead runner loses its input: nothing left to play.
    if (!mScene.GetComponent<InputComponent>().HasComponent(runner))
        return false;
    auto& positions = mScene.GetComponent<PositionComponent>();
    auto& physics = mScene.GetComponent<PhysicsComponent>();
    auto& jumps = mScene.GetComponent<JumpComponent>();
    auto& movement = mScene.GetComponent<MovementComponent>();
    auto pos = positions.GetComponentIndexOptional(runner);
    auto phy = physics.GetComponentIndexOptional(runner);
    auto jmp = jumps.GetComponentIndexOptional(runner);
    auto mov = movement.GetComponentIndexOptional(runner);
    if (!pos.IsValid() || !phy.IsValid() || !jmp.IsValid() || !mov.IsValid())
        return false;
    engine::Transform* transform = positions.GetTransform(pos);
    if (!transform)
        return false;

    mConstants.TrackRadius = mScene.GetObject<LevelShape>().Radius();
    mConstants.JumpVelocity = jumps.mJumpVelocity[jmp];
    mConstants.TerminationVelocity = jumps.mJumpTerminationVelocity[jmp];
    mConstants.SpeedIncrease = jumps.mJumpSpeedIncreaseFactor[jmp];
    mConstants.RaiseGravity = physics.mRaiseGravities[phy];
    mConstants.FallGravity = physics.mFallGravities[phy];
    mConstants.Dt = float(mConfig.TickSeconds);

    const JumpInfo info = jumps.mJumpInfo[jmp];
    mRunner.Angle = positions.mPositions[pos].x;
    mRunner.Radius = positions.mPositions[pos].y;
    mRunner.Velocity = physics.mVerticalVelocities[phy];
    mRunner.Omega = movement.mPerimeterVelocities[mov];
    mRunner.Allowed = HasFlag(info, JumpInfo::IsAllowed);
    mRunner.WasRequested = HasFlag(info, JumpInfo::WasRequested);
    mRunner.Grounded = physics.mIsGrounded[phy];

    WorldShape shape;
    if (ReadShapes(transform->Owner(), &shape, 1) == 0)
        return false;
    for (int m = 0; m < 3; ++m)
        mRunnerShapes[size_t(m)] = Grow(shape, mConfig.SafetyMargin * float(m));
    Vec2 centre;
    Bound(&mRunnerShapes[2], 1, centre, mRunnerBoundRadius);
    const Vec2 ray{std::cos(mRunner.Angle), std::sin(mRunner.Angle)};
    mRunnerRay = ray;
    mRunnerBoundCentre = Dot(centre, ray);
    mRunnerBoundRadius += std::fabs(Cross(ray, centre));
    return true;
}

bool Bot::AddObstacle(ObstacleKind kind, int entityId)
{
    if (mObstacleCount >= MAX_OBSTACLES)
        return false;
    auto& positions = mScene.GetComponent<PositionComponent>();
    auto pos = positions.GetComponentIndexOptional(Entity{entityId});
    if (!pos.IsValid())
        return false;
    engine::Transform* transform = positions.GetTransform(pos);
    if (!transform)
        return false;
    Obstacle& o = mObstacles[size_t(mObstacleCount)];
    o.ShapeCount = ReadShapes(transform->Owner(), o.Shapes.data(), MAX_SHAPES);
    if (o.ShapeCount == 0)
        return false;
    o.Kind = kind;
    o.Entity = entityId;
    o.Angle0 = positions.mPositions[pos].x;
    o.Radius0 = positions.mPositions[pos].y;
    o.AppearFrame = 0;
    Vec2 centre;
    Bound(o.Shapes.data(), o.ShapeCount, centre, o.BoundRadius);
    const Vec2 ray{std::cos(o.Angle0), std::sin(o.Angle0)};
    o.Ray = ray;
    o.BoundCentre = Dot(centre, ray);
    o.BoundRadius += std::fabs(Cross(ray, centre));
    PredictObstacle(mObstacleCount);
    ++mObstacleCount;
    return true;
}

void Bot::ReadObstacles()
{
    mObstacleCount = 0;
    // Shapes moved for the last reading belong to it.
    ++mStamp;
    mMovedShapes.clear();
    auto& kills = mScene.GetComponent<KillComponent>();
    for (auto i = KillComponent::Index{0}; i < kills.GetComponentCount(); ++i)
        AddObstacle(ObstacleKind::Killer, kills.GetOwner(i).Id);
    auto& rebounds = mScene.GetComponent<ReboundComponent>();
    for (auto i = ReboundComponent::Index{0}; i < rebounds.GetComponentCount(); ++i)
        AddObstacle(ObstacleKind::Rebound, rebounds.GetOwner(i).Id);
    // Only a blinking sign can be seen; an element is about to appear on it.
    auto& spawners = mScene.GetComponent<SpawnerComponent>();
    auto& blinks = mScene.GetComponent<BlinkComponent>();
    for (auto i = SpawnerComponent::Index{0}; i < spawners.GetComponentCount(); ++i)
    {
        const Entity sign = spawners.GetOwner(i);
        if (spawners.mRemainingAppearanceDelay[i] > 0 || !blinks.HasComponent(sign))
            continue;
        if (!AddObstacle(ObstacleKind::Sign, sign.Id))
            continue;
        const float warning = spawners.mRemainingWarningDelay[i];
        mObstacles[size_t(mObstacleCount - 1)].AppearFrame =
            warning > 0 ? int(std::min(std::ceil(double(warning) / mConfig.TickSeconds - 1e-6), 1e9)) : 0;
    }
}

// The obstacle's pose at the end of each predicted frame, by the rules its own systems follow.
void Bot::PredictObstacle(int index)
{
    const Obstacle& o = mObstacles[size_t(index)];
    Pose* poses = &mPoses[size_t(index) * MAX_FRAMES];
    const Entity e{o.Entity};
    const float dt = float(mConfig.TickSeconds);

    auto& movement = mScene.GetComponent<MovementComponent>();
    auto mov = movement.GetComponentIndexOptional(e);
    const float omega = mov.IsValid() ? movement.mPerimeterVelocities[mov] : 0.0f;

    // A bouncing element: its own timer, jump and gravity, frame by frame.
    auto& npcs = mScene.GetComponent<NpcInputComponent>();
    auto npc = npcs.GetComponentIndexOptional(e);
    auto& physics = mScene.GetComponent<PhysicsComponent>();
    auto phy = physics.GetComponentIndexOptional(e);
    auto& jumps = mScene.GetComponent<JumpComponent>();
    auto jmp = jumps.GetComponentIndexOptional(e);
    if (npc.IsValid() && phy.IsValid() && jmp.IsValid())
    {
        RunnerConstants k;
        k.TrackRadius = mConstants.TrackRadius;
        k.JumpVelocity = jumps.mJumpVelocity[jmp];
        k.TerminationVelocity = jumps.mJumpTerminationVelocity[jmp];
        k.SpeedIncrease = jumps.mJumpSpeedIncreaseFactor[jmp];
        k.RaiseGravity = physics.mRaiseGravities[phy];
        k.FallGravity = physics.mFallGravities[phy];
        k.Dt = dt;
        RunnerState s;
        s.Angle = o.Angle0;
        s.Radius = o.Radius0;
        s.Velocity = physics.mVerticalVelocities[phy];
        s.Omega = omega;
        const JumpInfo info = jumps.mJumpInfo[jmp];
        s.Allowed = HasFlag(info, JumpInfo::IsAllowed);
        s.WasRequested = HasFlag(info, JumpInfo::WasRequested);
        s.Grounded = physics.mIsGrounded[phy];
        bool wasGrounded = npcs.mWasGrounded[npc];
        float sinceGrounding = npcs.mTimeSinceGrounding[npc];
        const float delay = npcs.mJumpDelayInterval[npc];
        for (int f = 0; f < mHorizon; ++f)
        {
            const bool grounded = s.Grounded;
            const bool justLanded = grounded && !wasGrounded;
            wasGrounded = grounded;
            if (justLanded)
                sinceGrounding = 0;
            sinceGrounding += dt;
            const bool holdOff = grounded && (justLanded || sinceGrounding < delay);
            Step(s, !holdOff, k);
            poses[f] = {s.Angle, s.Radius, true};
        }
        return;
    }

    float radialVelocity = 0;
    auto& projectiles = mScene.GetComponent<ProjectileComponent>();
    auto pro = projectiles.GetComponentIndexOptional(e);
    if (pro.IsValid())
    {
        auto& facings = mScene.GetComponent<FacingComponent>();
        auto fac = facings.GetComponentIndexOptional(e);
        const bool outwards = fac.IsValid() && facings.mFacings[fac] == Facing::OUTWARDS;
        radialVelocity = outwards ? projectiles.mVelocities[pro] : -projectiles.mVelocities[pro];
    }
    auto& lifetimes = mScene.GetComponent<EntityLifetimeComponent>();
    auto life = lifetimes.GetComponentIndexOptional(e);
    float lifetime = life.IsValid() ? lifetimes.mLifetimeRemaining[life] : 0.0f;

    float angle = o.Angle0;
    float radius = o.Radius0;
    for (int f = 0; f < mHorizon; ++f)
    {
        // The lifetime system runs first in a frame: a projectile at or below 0 is gone before it moves.
        if (life.IsValid())
            lifetime -= dt;
        angle = WrapAngle(angle + omega * dt);
        radius += radialVelocity * dt;
        poses[f] = {angle, radius, !life.IsValid() || lifetime > 0};
    }
}

bool Bot::SameBits(const RunnerConstants& a, const RunnerConstants& b)
{
    return SameFloat(a.TrackRadius, b.TrackRadius) && SameFloat(a.JumpVelocity, b.JumpVelocity) &&
           SameFloat(a.TerminationVelocity, b.TerminationVelocity) &&
           SameFloat(a.RaiseGravity, b.RaiseGravity) && SameFloat(a.FallGravity, b.FallGravity) &&
           SameFloat(a.SpeedIncrease, b.SpeedIncrease) && SameFloat(a.Dt, b.Dt);
}

void Bot::ListNear()
{
    // Where the runner can be at frame f: on from its angle at its ground speed, at most sped up by
    // the air at the top of the highest jump; anywhere that far either way once a rebounder may turn it.
    // An obstacle farther round the circle than that at frame f is left out of the frame's list.
    const RunnerConstants& k = mConstants;
    const float up = k.RaiseGravity > 0
                         ? (k.JumpVelocity * k.JumpVelocity - k.TerminationVelocity * k.TerminationVelocity) /
                               (2 * k.RaiseGravity)
                         : k.TrackRadius;
    const float down =
        k.FallGravity > 0 ? k.TerminationVelocity * k.TerminationVelocity / (2 * k.FallGravity) : 0;
    const float lowest = k.TrackRadius - 1.2f * (std::max(0.0f, up) + down) - 0.01f;
    // Near the centre there is no bound worth having.
    const bool cull = lowest > 0.05f;
    const float factor =
        cull ? std::max(1.0f, (k.TrackRadius / lowest - 1.0f) * k.SpeedIncrease + 1.0f) : 1.0f;
    bool turns = false;
    for (int i = 0; i < mObstacleCount; ++i)
        turns = turns || mObstacles[size_t(i)].Kind == ObstacleKind::Rebound;
    const float omega = mRunner.Omega * k.Dt;
    const float runnerLow = lowest - std::fabs(mRunnerBoundCentre - mRunner.Radius) - mRunnerBoundRadius;
    // The reachable arc of each frame: its middle and half its width. From the first frame at
    // which an obstacle could be reached at any angle, it is kept in every later frame.
    for (int f = 0; cull && f < mHorizon; ++f)
    {
        const float step = omega * float(f + 1);
        float lo = std::min(step, step * factor), hi = std::max(step, step * factor);
        if (turns)
        {
            hi = std::fabs(step) * factor;
            lo = -hi;
        }
        const float half = (hi - lo) * 0.5f;
        mArcs[size_t(f)] = {mRunner.Angle + lo + half, half, half >= PI};
    }

    std::fill(mNearCount.begin(), mNearCount.end(), 0);
    for (int i = 0; i < mObstacleCount; ++i)
    {
        const Obstacle& o = mObstacles[size_t(i)];
        const Pose* poses = &mPoses[size_t(i) * MAX_FRAMES];
        // The reach when the runner's lowest point is the nearer one, the same for every frame.
        const float lowReach =
            runnerLow > 0.02f ? (o.BoundRadius + mRunnerBoundRadius) / (0.63661975f * runnerLow) + 0.01f : 0;
        bool culling = cull;
        for (int f = 0; f < mHorizon; ++f)
        {
            const Pose& pose = poses[f];
            if (!pose.Alive)
                continue;
            const Arc& arc = mArcs[size_t(f)];
            culling = culling && !arc.Everywhere;
            if (culling)
            {
                const float rim = pose.Radius + o.BoundCentre - o.Radius0 - o.BoundRadius;
                const float near = std::min(runnerLow, rim);
                if (near > 0.02f)
                {
                    const float reach =
                        !(rim < runnerLow)
                            ? lowReach
                            : (o.BoundRadius + mRunnerBoundRadius) / (0.63661975f * near) + 0.01f;
                    if (AngleDistance(pose.Angle, arc.Middle) - arc.Half > reach)
                        continue;
                }
            }
            // Broad phase on bounding circles whose centres lie on their rays (every template is
            // symmetric about its up axis): the obstacle's half depends on its pose only.
            float oa = pose.Angle, os = o.BoundCentre + (pose.Radius - o.Radius0);
            if (os < 0)
            {
                oa += PI;
                os = -os;
            }
            int& count = mNearCount[size_t(f)];
            mNear[size_t(f) * MAX_OBSTACLES + size_t(count++)] = {i, o.Kind, oa, os,
                                                                  o.BoundRadius + mRunnerBoundRadius};
        }
    }
}

std::vector<Bot::PathPoint> Bot::PredictRunnerPath(int pressFrame, int holdFrames, int frames)
{
    std::vector<PathPoint> path;
    if (!ReadRunner())
        return path;
    RunnerState s = mRunner;
    frames = std::clamp(frames, 0, MAX_FRAMES);
    for (int f = 0; f < frames; ++f)
    {
        Step(s, pressFrame >= 0 && f >= pressFrame && f < pressFrame + holdFrames, mConstants);
        path.push_back({s.Angle, s.Radius});
    }
    return path;
}

bool Bot::IsPainted(float angle) const
{
    const SpanList& spans = mScene.GetObject<LevelProgress>().Spans();
    const std::size_t next = spans.FindUpperBound(angle);
    return next > 0 && spans[next - 1].end >= angle;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Prediction

// One frame of the runner as InputSystem, JumpSystem, MovementSystem and PhysicsSystem run it.
void Bot::Step(RunnerState& s, bool held, const RunnerConstants& k)
{
    const bool wasAllowed = s.Allowed;
    const bool wasRequested = s.WasRequested;
    if (held && wasAllowed && !wasRequested)
    {
        s.Velocity = -k.JumpVelocity;
        s.Allowed = false;
    }
    if (!held && wasRequested)
        s.Velocity = std::max(s.Velocity, -k.TerminationVelocity);
    if (s.Velocity >= 0.0f && s.Grounded)
        s.Allowed = true;
    s.WasRequested = held;

    float speedFactor = 1.0f;
    // On the ground the ratio is exactly 1: the same sum without the division.
    if (s.Radius > MIN_SPEED_UP_RADIUS)
        speedFactor = s.Radius == k.TrackRadius && std::isfinite(s.Radius)
                          ? 0.0f * k.SpeedIncrease + 1.0f
                          : (k.TrackRadius / s.Radius - 1.0f) * k.SpeedIncrease + 1.0f;
    s.Angle = WrapAngle(s.Angle + speedFactor * s.Omega * k.Dt);

    const float gravity = s.Velocity <= -k.TerminationVelocity ? k.RaiseGravity : k.FallGravity;
    s.Velocity += gravity * k.Dt;
    s.Radius = std::min(s.Radius + s.Velocity * k.Dt, k.TrackRadius);
    s.Grounded = double(k.TrackRadius) - PhysicsSystem::GROUNDED_TOLERANCE <= double(s.Radius);
}

Bot::Reach Bot::RunnerReach(const RunnerState& runner) const
{
    float ra = runner.Angle, rs = mRunnerBoundCentre + (runner.Radius - mRunner.Radius);
    if (rs < 0)
    {
        ra += PI;
        rs = -rs;
    }
    return {ra, rs};
}

const WorldShape* Bot::MovedShapes(int index, int frame)
{
    MovedEntry& entry = mMovedIndex[size_t(index) * size_t(mHorizon) + size_t(frame)];
    if (entry.Stamp != mStamp)
    {
        const Obstacle& o = mObstacles[size_t(index)];
        const Pose& pose = mPoses[size_t(index) * MAX_FRAMES + size_t(frame)];
        entry.Stamp = mStamp;
        entry.First = mMovedShapes.size();
        const float d = pose.Angle - o.Angle0;
        const Vec2 shift = o.Ray * (pose.Radius - o.Radius0);
        const float c = std::cos(d), s = std::sin(d);
        for (int k = 0; k < o.ShapeCount; ++k)
        {
            mMovedShapes.emplace_back();
            MoveShape(o.Shapes[size_t(k)], c, s, shift, mMovedShapes.back());
        }
    }
    return &mMovedShapes[entry.First];
}

int Bot::Contact(const Near& near, int frame, const Reach& reach, const RunnerState& runner)
{
    // Far apart along the ray, or far apart around the circle (a chord is at least 2/π of its arc).
    if (std::fabs(near.Distance - reach.Distance) > near.Reach)
        return 0;
    if (0.63661975f * std::min(near.Distance, reach.Distance) * AngleDistance(near.Angle, reach.Angle) >
        near.Reach)
        return 0;
    const Obstacle& o = mObstacles[size_t(near.Index)];
    const WorldShape* moved = MovedShapes(near.Index, frame);
    const float d = runner.Angle - mRunner.Angle;
    const Vec2 shift = mRunnerRay * (runner.Radius - mRunner.Radius);
    const float c = std::cos(d), s = std::sin(d);
    WorldShape body;
    for (int m = 2; m >= 0; --m)
    {
        MoveShape(mRunnerShapes[size_t(m)], c, s, shift, body);
        bool touching = false;
        for (int k = 0; k < o.ShapeCount && !touching; ++k)
            touching = engine::ShapesOverlap(body, moved[k]);
        if (!touching)
            return 2 - m;
    }
    return 3;
}

Bot::Outcome Bot::Simulate(const Plan& plan)
{
    // Until its press a plan runs exactly as running on does: it starts from the state that the
    // last run without a press recorded for its press frame.
    const bool idle = plan.PressFrame < 0;
    SimState st;
    int start = 0;
    if (idle)
    {
        st.Runner = mRunner;
        mIdleReached = 0;
    }
    else if (plan.PressFrame < mIdleReached)
    {
        start = plan.PressFrame;
        st = mIdleStates[size_t(start)];
    }
    else
        st.Runner = mRunner;
    // Until its release a plan runs exactly as one with the same press and a longer hold: it starts
    // from that run's state at its release frame, or ends as that run did before it.
    const int releaseFrame = plan.PressFrame + plan.HoldFrames;
    bool record = false;
    if (!idle && mBranch.Stamp == mStamp && mBranch.Press == plan.PressFrame &&
        mBranch.Hold >= plan.HoldFrames)
    {
        if (mBranch.Hold == plan.HoldFrames || mBranch.EndFrame < releaseFrame || releaseFrame >= mHorizon)
            return mBranch.Result;
        start = releaseFrame;
        st = mBranchStates[size_t(start)];
    }
    else if (!idle)
    {
        record = true;
        mBranch = {mStamp, plan.PressFrame, plan.HoldFrames, mHorizon, {}};
    }
    Outcome out;
    out.Cost = st.Cost;
    out.Tier = st.Tier;
    // A run that recorded its states keeps its end for the shorter holds.
    const auto finish = [&](int endFrame, const Outcome& result)
    {
        if (record)
        {
            mBranch.EndFrame = endFrame;
            mBranch.Result = result;
        }
        return result;
    };
    RunnerState& s = st.Runner;
    auto& used = st.Used;       // rebounders already taken
    auto& spawned = st.Spawned; // signs whose element appeared
    auto& onSign = st.OnSign;   // the runner stood on the sign at the last frame's end
    int& flipFrame = st.FlipFrame;
    int& landedFrame = st.LandedFrame;
    int& airFrames = st.AirFrames;
    bool& airborne = st.Airborne; // the plan's jump has left the ground (near the rim still counts as ground)

    int endFrame = mHorizon; // the frame the run stopped in
    for (int f = start; f < mHorizon; ++f)
    {
        if (idle || (record && f < releaseFrame))
        {
            st.Cost = out.Cost;
            st.Tier = out.Tier;
            if (idle)
            {
                mIdleStates[size_t(f)] = st;
                mIdleReached = f + 1;
            }
            else
                mBranchStates[size_t(f)] = st;
        }
        const bool held = plan.PressFrame >= 0 && f >= plan.PressFrame && f < releaseFrame;
        if (f == plan.PressFrame && !(s.Allowed && !s.WasRequested))
        {
            out.Valid = false;
            return finish(f, out);
        }
        if (f == flipFrame)
            s.Omega = -s.Omega;
        const float before = s.Angle;
        Step(s, held, mConstants);
        if (!s.Grounded)
        {
            airborne = true;
            ++airFrames;
            const float arc = AngleDistance(s.Angle, before);
            if (!IsPainted(WrapAngle(before + AngleDelta(s.Angle, before) * 0.5f)))
                out.Cost += arc;
        }
        else if (airborne && landedFrame < 0)
            landedFrame = f;
        // Well after the landing there is time to plan again.
        if (landedFrame >= 0 && f - landedFrame > mLookAfterLanding)
        {
            endFrame = f;
            break;
        }

        // Contacts at the end of frame f are reported to the systems of frame f + 1.
        const Reach reach = RunnerReach(s);
        bool hit = false;
        const Near* nearList = &mNear[size_t(f) * MAX_OBSTACLES];
        const int nearCount = mNearCount[size_t(f)];
        for (int n = 0; n < nearCount && !hit; ++n)
        {
            const Near& near = nearList[n];
            const int i = near.Index;
            switch (near.Kind)
            {
            case ObstacleKind::Rebound:
                // The rebound system turns the runner in the next frame; the turn moves it one frame later.
                if (!used[size_t(i)] && flipFrame < f && Contact(near, f, reach, s) == 3)
                {
                    used[size_t(i)] = true;
                    flipFrame = f + 2;
                }
                break;
            case ObstacleKind::Sign:
            {
                const int appear = mObstacles[size_t(i)].AppearFrame;
                if (f + 1 < appear)
                    break;
                const int contact = Contact(near, f, reach, s);
                if (!spawned[size_t(i)])
                {
                    // The element waits while the runner stands on its sign.
                    if (f >= appear && !onSign[size_t(i)])
                        spawned[size_t(i)] = true;
                    onSign[size_t(i)] = contact == 3;
                    if (!spawned[size_t(i)])
                        break;
                }
                if (contact == 3)
                    hit = true;
                else
                    out.Tier = std::max(out.Tier, contact);
                break;
            }
            case ObstacleKind::Killer:
            {
                const int contact = Contact(near, f, reach, s);
                if (contact == 3)
                    hit = true;
                else
                    out.Tier = std::max(out.Tier, contact);
                break;
            }
            }
        }
        if (hit)
        {
            // After a landing there is still time to jump again: a cost, not a death.
            if (landedFrame >= 0 && f - landedFrame >= mTicksToJumpAgain)
            {
                const float left = float(f - landedFrame) * mConstants.Dt / AGAIN_PENALTY_SECONDS;
                out.Cost += AGAIN_PENALTY * std::max(0.2f, 1.0f - left);
                endFrame = f;
                break;
            }
            out.HitFrame = f;
            endFrame = f;
            break;
        }
    }
    out.Cost += AIR_TIME_COST * float(airFrames) * mConstants.Dt;
    if (plan.PressFrame >= 0)
        out.Cost += DELAY_COST * float(plan.PressFrame);
    return finish(endFrame, out);
}

bool Bot::Better(const Outcome& a, const Outcome& b)
{
    const bool aHits = a.HitFrame >= 0, bHits = b.HitFrame >= 0;
    if (aHits != bHits)
        return !aHits;
    if (aHits)
        return a.HitFrame > b.HitFrame;
    if (a.Tier != b.Tier)
        return a.Tier < b.Tier;
    return a.Cost < b.Cost;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Deciding

void Bot::ChooseHolds()
{
    // Holding longer only matters until the rise slows to the termination speed.
    const RunnerConstants& k = mConstants;
    float saturation = k.RaiseGravity > 0 ? (k.JumpVelocity - k.TerminationVelocity) / k.RaiseGravity : 0.0f;
    // Clamped as a double first: a huge or non-finite ratio must not reach the int conversion.
    const double frames = std::ceil(double(saturation) / double(k.Dt));
    int full = std::isfinite(frames) ? int(std::clamp(frames, 0.0, double(mHorizon))) + 1 : mHorizon;
    full = std::clamp(full, 1, mHorizon);
    mHoldCount = 0;
    if (!mConfig.HoldSeconds.empty())
    {
        for (double seconds : mConfig.HoldSeconds)
            mHolds[size_t(mHoldCount++)] = std::clamp(int(std::lround(seconds / k.Dt)), 1, mHorizon);
        full = std::max(full, mHolds[size_t(mHoldCount - 1)]);
    }
    else
    {
        const int steps = 5;
        for (int i = 0; i < steps; ++i)
        {
            int hold = std::max(1, int(std::lround(double(full) * i / (steps - 1))));
            if (mHoldCount == 0 || mHolds[size_t(mHoldCount - 1)] != hold)
                mHolds[size_t(mHoldCount++)] = hold;
        }
    }
    // Ticks in the air of the highest jump, from the ground.
    RunnerState s;
    s.Radius = k.TrackRadius;
    s.Grounded = s.Allowed = true;
    mFullAirFrames = 0;
    bool airborne = false;
    for (int f = 0; f < MAX_FRAMES; ++f)
    {
        Step(s, f < full, k);
        // Near the rim counts as the ground: the first frames of a jump are not in the air yet.
        airborne = airborne || !s.Grounded;
        ++mFullAirFrames;
        if (airborne && s.Grounded)
            break;
    }
}

bool Bot::ChooseHumanPress(int first, int last, Outcome& best, Plan& bestPlan)
{
    // A player's press lands a little off: the press wanted is the one whose neighbours, on both
    // sides, are as safe as it is. Presses before the reaction time are tried too, since a press
    // meant for now may land that early.
    const int from = std::max(1, first - HUMAN_LOOK_BACK_TICKS);
    const int count = last - from + 1;
    if (count <= 0)
        return false;
    // The longest hold first at each press: the shorter ones start from its run at their release.
    for (int i = 0; i < count; ++i)
        for (int h = mHoldCount - 1; h >= 0; --h)
            mGrid[size_t(h) * MAX_FRAMES + size_t(i)] = Simulate({from + i, mHolds[size_t(h)]});
    auto safe = [&](int h, int i)
    {
        const Outcome& o = mGrid[size_t(h) * MAX_FRAMES + size_t(i)];
        return o.Valid && o.HitFrame < 0 && o.Tier < 2;
    };
    int bestMargin = -1;
    int bestH = -1, bestI = -1;
    for (int h = 0; h < mHoldCount; ++h)
        for (int i = 0; i < count; ++i)
        {
            if (!safe(h, i))
                continue;
            int left = 0, right = 0;
            while (left < HUMAN_MARGIN_TICKS && i - left - 1 >= 0 && safe(h, i - left - 1))
                ++left;
            if (i - left - 1 < 0)
                left = HUMAN_MARGIN_TICKS; // earlier than the first press tried: no limit known
            while (right < HUMAN_MARGIN_TICKS && i + right + 1 < count && safe(h, i + right + 1))
                ++right;
            const int margin = std::min(left, right);
            const Outcome& o = mGrid[size_t(h) * MAX_FRAMES + size_t(i)];
            const bool better =
                margin > bestMargin || (margin == bestMargin && bestH >= 0 &&
                                        Better(o, mGrid[size_t(bestH) * MAX_FRAMES + size_t(bestI)]));
            if (better)
            {
                bestMargin = margin;
                bestH = h;
                bestI = i;
            }
        }
    if (bestH >= 0)
    {
        const int d = from + bestI;
        if (d > mReactionTicks)
        {
            // The press wanted is still to come.
            best = mGrid[size_t(bestH) * MAX_FRAMES + size_t(bestI)];
            bestPlan = {d, mHolds[size_t(bestH)]};
            return true;
        }
        // Late for the best press: the soonest one still possible, if it is safe.
        const int now = mReactionTicks - from;
        int h = bestH;
        if (d < mReactionTicks && !safe(h, now))
            for (h = 0; h < mHoldCount && !safe(h, now); ++h)
            {
            }
        if (h < mHoldCount)
        {
            best = mGrid[size_t(h) * MAX_FRAMES + size_t(now)];
            bestPlan = {mReactionTicks, mHolds[size_t(h)]};
            return true;
        }
    }
    // Nothing safe: the best of what can still be done now, as the perfect bot would.
    const int now = mReactionTicks - from;
    int chosen = -1;
    for (int h = 0; h < mHoldCount; ++h)
    {
        const Outcome& o = mGrid[size_t(h) * MAX_FRAMES + size_t(now)];
        if (o.Valid && Better(o, best))
        {
            best = o;
            chosen = h;
        }
    }
    if (chosen < 0)
        return false;
    bestPlan = {mReactionTicks, mHolds[size_t(chosen)]};
    return true;
}

void Bot::Decide()
{
    mHasRunner = ReadRunner();
    if (!mHasRunner)
        return;
    ReadObstacles();
    ListNear();
    // The press lengths follow from the runner's jump alone.
    if (!mHoldsChosen || !SameBits(mHoldsFor, mConstants))
    {
        ChooseHolds();
        mHoldsFor = mConstants;
        mHoldsChosen = true;
    }

    const Outcome idle = Simulate({});
    if (idle.HitFrame < 0 && idle.Tier < 2)
        return; // running on is safe
    // Only presses that are still in the air at the contact can clear it; when the earliest of them
    // is later than the earliest press the bot can make, there is nothing to do yet.
    const int last = idle.HitFrame >= 0 ? idle.HitFrame : mHorizon - 1;
    const int first = std::max(mReactionTicks, last - mFullAirFrames - 2);
    if (first > mReactionTicks)
        return;
    // A plan found at an earlier tick is kept while the track holds what it held then and the plan
    // still clears it: every prediction is then what it was, one tick on.
    const std::uint64_t signature = TrackSignature();
    if (mKept.PressTick >= 0 && mKept.Signature == signature)
    {
        const Plan plan{int(mKept.PressTick - std::int64_t(mTick)), mKept.HoldFrames};
        if (plan.PressFrame >= mReactionTicks)
        {
            const Outcome out = Simulate(plan);
            if (out.Valid && out.HitFrame < 0 && out.Tier <= mKept.Tier)
            {
                if (plan.PressFrame == mReactionTicks)
                    Commit(plan, out);
                return;
            }
        }
    }
    mKept = {};
    Outcome best = idle;
    Plan bestPlan{};
    if (mConfig.Skill == BotSkill::Human)
    {
        if (!ChooseHumanPress(first, last, best, bestPlan))
            return;
    }
    else
        for (int d = first; d <= last; d += d - first < 8 ? 1 : 2)
        {
            // The longest hold first (the shorter ones start from its run), then taken in order.
            std::array<Outcome, 8> outcomes;
            for (int h = mHoldCount - 1; h >= 0; --h)
                outcomes[size_t(h)] = Simulate({d, mHolds[size_t(h)]});
            for (int h = 0; h < mHoldCount; ++h)
            {
                const Outcome& out = outcomes[size_t(h)];
                if (out.Valid && Better(out, best))
                {
                    best = out;
                    bestPlan = {d, mHolds[size_t(h)]};
                }
            }
        }
    if (bestPlan.PressFrame > mReactionTicks)
    {
        // Not due yet: kept for the next ticks when it clears the way.
        if (best.HitFrame < 0)
            mKept = {std::int64_t(mTick) + bestPlan.PressFrame, bestPlan.HoldFrames, best.Tier, signature};
        return;
    }
    if (bestPlan.PressFrame == mReactionTicks)
        Commit(bestPlan, best);
}

std::uint64_t Bot::TrackSignature() const
{
    // FNV-1a over what the bot sees: which obstacles there are, of which kind, and how many shapes.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v)
    {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(std::uint64_t(mObstacleCount));
    for (int i = 0; i < mObstacleCount; ++i)
    {
        const Obstacle& o = mObstacles[size_t(i)];
        mix(std::uint64_t(std::uint32_t(o.Entity)));
        mix(std::uint64_t(o.Kind) * 16 + std::uint64_t(o.ShapeCount));
    }
    return h;
}

void Bot::Commit(const Plan& plan, const Outcome& best)
{
    const Plan bestPlan = plan;
    // A player's press lands and ends a little off what was meant.
    const double tick = mConfig.TickSeconds;
    const int pressShift =
        mConfig.PressNoiseSeconds > 0 ? int(std::lround(DrawNoise() * mConfig.PressNoiseSeconds / tick)) : 0;
    const int lengthShift = mConfig.LengthNoiseSeconds > 0
                                ? int(std::lround(DrawNoise() * mConfig.LengthNoiseSeconds / tick))
                                : 0;
    mPressTick = std::int64_t(mTick) + std::max(1, bestPlan.PressFrame + pressShift);
    mReleaseTick = mPressTick + std::max(1, bestPlan.HoldFrames + lengthShift);
    mLastDecision = {true, bestPlan.PressFrame, bestPlan.HoldFrames, best.HitFrame < 0};
    mReactionTicks = DrawReactionTicks();
    mKept = {};
}
} // namespace loopway::bot
