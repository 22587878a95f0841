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
#include "tutorial/interactive_tutorial_component.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace loopway::platform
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
// Cost of a plan that needs another jump soon after landing, at its most urgent (radians of track).
constexpr float AGAIN_PENALTY = 1.0f;
constexpr float AGAIN_PENALTY_SECONDS = 0.6f;
// Small costs that break ties: air time (per second), and a reward for pressing later (per tick):
// a later press sees more of what happens (an element that appears on its sign and starts to move).
constexpr float AIR_TIME_COST = 0.05f;
constexpr float DELAY_COST = -0.0005f;
// A lesson's tap lasts this many ticks (its press and release fall in different frames).
constexpr int LESSON_TAP_TICKS = 2;
// Release tick of a press that the lesson ends.
constexpr std::int64_t UNTIL_RELEASED = std::numeric_limits<std::int64_t>::max();

// Angle difference folded into [0, π].
float AngleDistance(float a, float b)
{
    float d = std::fabs(std::remainder(a - b, utils::Math::TWO_PI));
    return d;
}

// The shape moved rigidly from a pose (θ0, r0) to (θ0 + Δθ, r0 + Δr): p' = Rot(Δθ)(p + Δr·u0).
void MoveShape(const WorldShape& in, float c, float s, Vec2 shift, WorldShape& out)
{
    auto move = [&](Vec2 p) {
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

// Reads the enabled trigger shapes on the object itself (the templates keep theirs on the root).
int ReadShapes(const engine::SceneObject& object, WorldShape* out, int capacity)
{
    int count = 0;
    for (size_t i = 0; i < object.ComponentCount() && count < capacity; ++i)
    {
        auto* shape = dynamic_cast<const engine::TriggerShape*>(&object.ComponentAt(i));
        if (shape && shape->IsRegistered())
            shape->ComputeWorldShape(out[count++]);
    }
    return count;
}
} // namespace

Bot::Bot(Scene& scene, engine::InputQueue& queue, BotConfig config)
    : mScene(scene), mQueue(queue), mConfig(config), mRandomState(config.Seed)
{
    LOOPWAY_ASSERT(config.TickSeconds > 0, "BotConfig::TickSeconds must be positive");
    LOOPWAY_ASSERT(config.ReactionMinSeconds <= config.ReactionMaxSeconds,
                   "BotConfig: the shortest reaction must not exceed the longest");
    mHorizon = std::clamp(int(std::lround(config.HorizonSeconds / config.TickSeconds)), 1, MAX_FRAMES);
    mLookAfterLanding = int(std::lround(AGAIN_PENALTY_SECONDS / config.TickSeconds));
    mObstacles.resize(MAX_OBSTACLES);
    mPoses.resize(size_t(MAX_OBSTACLES) * MAX_FRAMES);
    mReactionTicks = DrawReactionTicks();
}

int Bot::DrawReactionTicks()
{
    // splitmix64: the bot's own stream, so the game's random draws stay the same with and without it.
    std::uint64_t z = (mRandomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    double u = double(z >> 11) * (1.0 / 9007199254740992.0);
    double seconds = mConfig.ReactionMinSeconds + u * (mConfig.ReactionMaxSeconds - mConfig.ReactionMinSeconds);
    return std::max(1, int(std::lround(seconds / mConfig.TickSeconds)));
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
    const auto releaseNow = [&] {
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
    o.BoundCentre = Dot(centre, ray);
    o.BoundRadius += std::fabs(Cross(ray, centre));
    PredictObstacle(mObstacleCount);
    ++mObstacleCount;
    return true;
}

void Bot::ReadObstacles()
{
    mObstacleCount = 0;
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
        angle = utils::Math::Wrap(angle + omega * dt, utils::Math::TWO_PI);
        radius += radialVelocity * dt;
        poses[f] = {angle, radius, !life.IsValid() || lifetime > 0};
    }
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
    if (s.Radius > MIN_SPEED_UP_RADIUS)
        speedFactor = (k.TrackRadius / s.Radius - 1.0f) * k.SpeedIncrease + 1.0f;
    s.Angle = utils::Math::Wrap(s.Angle + speedFactor * s.Omega * k.Dt, utils::Math::TWO_PI);

    const float gravity = s.Velocity <= -k.TerminationVelocity ? k.RaiseGravity : k.FallGravity;
    s.Velocity += gravity * k.Dt;
    s.Radius = std::min(s.Radius + s.Velocity * k.Dt, k.TrackRadius);
    s.Grounded = double(k.TrackRadius) - PhysicsSystem::GROUNDED_TOLERANCE <= double(s.Radius);
}

int Bot::Contact(const Obstacle& o, const Pose& pose, const RunnerState& runner) const
{
    // Broad phase on bounding circles whose centres lie on their rays (every template is symmetric
    // about its up axis): far apart along the ray, or far apart around the circle.
    float oa = pose.Angle, os = o.BoundCentre + (pose.Radius - o.Radius0);
    if (os < 0)
    {
        oa += PI;
        os = -os;
    }
    float ra = runner.Angle, rs = mRunnerBoundCentre + (runner.Radius - mRunner.Radius);
    if (rs < 0)
    {
        ra += PI;
        rs = -rs;
    }
    const float reach = o.BoundRadius + mRunnerBoundRadius;
    if (std::fabs(os - rs) > reach)
        return 0;
    // A chord is at least 2/π of its arc.
    if (0.63661975f * std::min(os, rs) * AngleDistance(oa, ra) > reach)
        return 0;

    WorldShape moved[MAX_SHAPES];
    {
        const float d = pose.Angle - o.Angle0;
        const Vec2 shift = Vec2{std::cos(o.Angle0), std::sin(o.Angle0)} * (pose.Radius - o.Radius0);
        const float c = std::cos(d), s = std::sin(d);
        for (int k = 0; k < o.ShapeCount; ++k)
            MoveShape(o.Shapes[size_t(k)], c, s, shift, moved[k]);
    }
    const float d = runner.Angle - mRunner.Angle;
    const Vec2 shift = Vec2{std::cos(mRunner.Angle), std::sin(mRunner.Angle)} * (runner.Radius - mRunner.Radius);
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
    Outcome out;
    RunnerState s = mRunner;
    std::array<bool, MAX_OBSTACLES> used{};     // rebounders already taken
    std::array<bool, MAX_OBSTACLES> spawned{};  // signs whose element appeared
    std::array<bool, MAX_OBSTACLES> onSign{};   // the runner stood on the sign at the last frame's end
    int flipFrame = -1;
    int landedFrame = -1;
    int airFrames = 0;
    bool airborne = false; // the plan's jump has left the ground (near the rim still counts as ground)
    const int releaseFrame = plan.PressFrame + plan.HoldFrames;

    for (int f = 0; f < mHorizon; ++f)
    {
        const bool held = plan.PressFrame >= 0 && f >= plan.PressFrame && f < releaseFrame;
        if (f == plan.PressFrame && !(s.Allowed && !s.WasRequested))
        {
            out.Valid = false;
            return out;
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
            if (!IsPainted(utils::Math::Wrap(before + std::remainder(s.Angle - before, utils::Math::TWO_PI) * 0.5f,
                                             utils::Math::TWO_PI)))
                out.Cost += arc;
        }
        else if (airborne && landedFrame < 0)
            landedFrame = f;
        // Well after the landing there is time to plan again.
        if (landedFrame >= 0 && f - landedFrame > mLookAfterLanding)
            break;

        // Contacts at the end of frame f are reported to the systems of frame f + 1.
        bool hit = false;
        for (int i = 0; i < mObstacleCount && !hit; ++i)
        {
            const Obstacle& o = mObstacles[size_t(i)];
            const Pose& pose = mPoses[size_t(i) * MAX_FRAMES + size_t(f)];
            if (!pose.Alive)
                continue;
            switch (o.Kind)
            {
            case ObstacleKind::Rebound:
                // The rebound system turns the runner in the next frame; the turn moves it one frame later.
                if (!used[size_t(i)] && flipFrame < f && Contact(o, pose, s) == 3)
                {
                    used[size_t(i)] = true;
                    flipFrame = f + 2;
                }
                break;
            case ObstacleKind::Sign:
            {
                if (f + 1 < o.AppearFrame)
                    break;
                const int contact = Contact(o, pose, s);
                if (!spawned[size_t(i)])
                {
                    // The element waits while the runner stands on its sign.
                    if (f >= o.AppearFrame && !onSign[size_t(i)])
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
                const int contact = Contact(o, pose, s);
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
            if (landedFrame >= 0 && f - landedFrame >= MIN_TICKS_TO_JUMP_AGAIN)
            {
                const float left = float(f - landedFrame) * mConstants.Dt / AGAIN_PENALTY_SECONDS;
                out.Cost += AGAIN_PENALTY * std::max(0.2f, 1.0f - left);
                break;
            }
            out.HitFrame = f;
            break;
        }
    }
    out.Cost += AIR_TIME_COST * float(airFrames) * mConstants.Dt;
    if (plan.PressFrame >= 0)
        out.Cost += DELAY_COST * float(plan.PressFrame);
    return out;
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
    const int steps = 5;
    for (int i = 0; i < steps; ++i)
    {
        int hold = std::max(1, int(std::lround(double(full) * i / (steps - 1))));
        if (mHoldCount == 0 || mHolds[size_t(mHoldCount - 1)] != hold)
            mHolds[size_t(mHoldCount++)] = hold;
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

void Bot::Decide()
{
    mHasRunner = ReadRunner();
    if (!mHasRunner)
        return;
    ReadObstacles();
    ChooseHolds();

    const Outcome idle = Simulate({});
    if (idle.HitFrame < 0 && idle.Tier < 2)
        return; // running on is safe
    // Only presses that are still in the air at the contact can clear it; when the earliest of them
    // is later than the earliest press the bot can make, there is nothing to do yet.
    const int last = idle.HitFrame >= 0 ? idle.HitFrame : mHorizon - 1;
    const int first = std::max(mReactionTicks, last - mFullAirFrames - 2);
    if (first > mReactionTicks)
        return;
    Outcome best = idle;
    Plan bestPlan{};
    for (int d = first; d <= last; d += d - first < 8 ? 1 : 2)
        for (int h = 0; h < mHoldCount; ++h)
        {
            const Plan plan{d, mHolds[size_t(h)]};
            const Outcome out = Simulate(plan);
            if (out.Valid && Better(out, best))
            {
                best = out;
                bestPlan = plan;
            }
        }
    // Act only when the best press is due now; later ones are planned again next tick.
    if (bestPlan.PressFrame != mReactionTicks)
        return;
    mPressTick = std::int64_t(mTick) + bestPlan.PressFrame;
    mReleaseTick = mPressTick + bestPlan.HoldFrames;
    mLastDecision = {true, bestPlan.PressFrame, bestPlan.HoldFrames, best.HitFrame < 0};
    mReactionTicks = DrawReactionTicks();
}
} // namespace loopway::platform
