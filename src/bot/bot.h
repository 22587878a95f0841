#pragma once
// Bot: a player for headless runs. Before every tick it looks at the track as the last tick left it —
// the runner, the killers and projectiles where they are and how they move, the rebounders, the
// warning signs that blink (an element is about to appear there) — and nothing else: no future random
// draws, no definitions that have not spawned. It predicts the runner's path for about a second for a
// few candidate actions (keep running, tap, hold for a number of ticks, each started now or a little
// later) with the game's own jump and gravity rules, rejects those that touch a predicted obstacle,
// prefers those that keep it on the ground over unpainted track, and presses after its reaction time.
// Presses and releases go into the backend's input queue, whole ticks long.
//
// Two skills (MakeBotConfig): the perfect bot reacts within a tick or two and presses exactly as
// long as it likes, the latest safe press it finds; the human model reacts after 0.20-0.25 s, knows a
// tap, a half and a full hold only, aims at the middle of the presses that would clear the way, and its
// press lands and ends a little off what it meant.
//
// Cheap enough for the verifier: every candidate starts from the state that running on reached at its
// press frame, obstacles too far round the circle for any plan are skipped, and a plan found at one
// tick is kept (checked again with a single prediction) while the track holds the same obstacles.
//
// It reads the game's stores like any game code (the platform layer under it knows only the engine);
// it feeds the input queue any backend reads. Deterministic for a seed: its only random draws (reaction
// delays, the human's timing noise) come from its own generator (the game's Random is never touched).
//
// On the first level the lesson takes the finger while it waits for the player: a tap where it asks
// for a tap or a click, a press held while it holds the jump (and after it, as long as the jump still
// climbs), a release where it waits for one. The lesson freezes the world meanwhile, so these come on
// the next tick, without the reaction delay.
//
// Usage: construct once the level is built; call Tick() before every World frame.

#include "engine/core/math.h"
#include "engine/physics/overlap.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

namespace loopway
{
class Scene;
namespace engine
{
class InputQueue;
class SceneObject;
} // namespace engine
} // namespace loopway

namespace loopway::bot
{
/// How well the bot plays. Perfect: it reacts within a tick or two and presses exactly as long as it
/// wants. Human: a player's hands — it acts on what it saw a reaction time ago, knows only a few
/// press lengths, and its presses land and end a little off what it meant.
enum class BotSkill
{
    Perfect,
    Human,
};

struct BotConfig
{
    double TickSeconds = 1.0 / 120.0;
    BotSkill Skill = BotSkill::Perfect;
    /// How far ahead the runner's path is predicted.
    double HorizonSeconds = 1.0;
    /// Seconds from seeing a danger to the press landing, drawn per press from [min, max].
    double ReactionMinSeconds = 0.08;
    double ReactionMaxSeconds = 0.12;
    /// Press lengths it knows (seconds; at most 8); empty: evenly spread from one tick to the
    /// longest that still makes the jump higher.
    std::vector<double> HoldSeconds;
    /// Spread (standard deviation, seconds) of where a press lands and of how long it lasts,
    /// around what the bot meant; unknown to its own planning.
    double PressNoiseSeconds = 0;
    double LengthNoiseSeconds = 0;
    /// Clearance (plane units) the bot wants around the runner's box; it accepts less only when no
    /// candidate gives it.
    float SafetyMargin = 0.004f;
    std::uint64_t Seed = 1;
    /// Where its finger touches the screen (pixels).
    engine::Vec2 TouchPosition{540, 960};
};

/// The settings of each skill (a reaction of about 0.2 s drawn per decision, a tap, a half and a
/// full hold, timing noise of a few tens of milliseconds for the human).
BotConfig MakeBotConfig(BotSkill skill, std::uint64_t seed, double tickSeconds);

/// What the bot chose at its last decision (for tests and reports).
struct BotDecision
{
    bool Press = false; // true: a press was scheduled
    int DelayTicks = 0; // ticks from the decision to the press
    int HoldTicks = 0;  // ticks the touch stays down
    bool Safe = false;  // the prediction found no contact with a killer
};

class Bot
{
  public:
    /// Most obstacles the bot tracks at once (killers, rebounders and warning signs).
    static constexpr int MAX_OBSTACLES = 128;
    /// Most shapes of one obstacle.
    static constexpr int MAX_SHAPES = 4;
    /// Longest prediction, ticks.
    static constexpr int MAX_FRAMES = 480;

    Bot(Scene& scene, engine::InputQueue& queue, const BotConfig& config = {});
    /// A finger still down is lifted (the queue must outlive the bot).
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    /// Lifts a finger that is down and forgets the planned press: the run is over or handed on.
    void ReleaseTouch();

    /// Reads the track as the last tick left it and queues this tick's press or release, if any.
    void Tick();

    /// The runner's predicted pose at the end of each of the next `frames` ticks (at most the
    /// prediction's longest) for a press made `pressFrame` ticks from now (-1: none) and held for
    /// `holdFrames` ticks, by the rules the bot plans with. Empty when there is no runner.
    struct PathPoint
    {
        float Angle = 0;
        float Radius = 0;
    };
    std::vector<PathPoint> PredictRunnerPath(int pressFrame, int holdFrames, int frames);

    /// Presses made so far.
    int Presses() const { return mPresses; }
    /// Length of the last press, ticks (0 before the first).
    int LastHoldTicks() const { return mLastHoldTicks; }
    /// The decision of the last planning pass that scheduled a press.
    const BotDecision& LastDecision() const { return mLastDecision; }
    /// Ticks seen so far.
    std::uint64_t Ticks() const { return mTick; }

  private:
    struct RunnerState
    {
        float Angle = 0;
        float Radius = 0;
        float Velocity = 0;
        float Omega = 0;
        bool Allowed = false;
        bool WasRequested = false;
        bool Grounded = false;
    };
    struct RunnerConstants
    {
        float TrackRadius = 1;
        float JumpVelocity = 0;
        float TerminationVelocity = 0;
        float RaiseGravity = 0;
        float FallGravity = 0;
        float SpeedIncrease = 1;
        float Dt = 0;
    };
    enum class ObstacleKind
    {
        Killer,
        Rebound,
        Sign, // becomes a killer of its footprint once its warning runs out
    };
    struct Obstacle
    {
        ObstacleKind Kind = ObstacleKind::Killer;
        float Angle0 = 0; // pose the shapes were read at
        float Radius0 = 0;
        engine::Vec2 Ray{1, 0}; // unit vector at Angle0
        float BoundCentre = 0;  // signed distance of the shapes' bounding circle centre along the ray
        float BoundRadius = 0;
        int ShapeCount = 0;
        std::array<engine::WorldShape, MAX_SHAPES> Shapes{};
        int AppearFrame = 0; // signs: the first frame the element may appear
        int Entity = -1;
    };
    // Predicted pose of one obstacle at the end of one frame.
    struct Pose
    {
        float Angle = 0;
        float Radius = 0;
        bool Alive = false;
    };
    struct Outcome
    {
        bool Valid = true; // false: a press that the runner could not turn into a jump
        int HitFrame = -1; // first frame a killer touches the runner; -1: none
        int Tier = 0;      // 0: full clearance, 1: within twice the margin, 2: within the margin
        float Cost = 0;    // unpainted track crossed in the air, plus penalties
    };
    // Everything a prediction carries from one frame to the next.
    struct SimState
    {
        RunnerState Runner;
        std::bitset<MAX_OBSTACLES> Used;
        std::bitset<MAX_OBSTACLES> Spawned;
        std::bitset<MAX_OBSTACLES> OnSign;
        int FlipFrame = -1;
        int LandedFrame = -1;
        int AirFrames = 0;
        bool Airborne = false;
        float Cost = 0;
        int Tier = 0;
    };
    struct Plan
    {
        int PressFrame = -1; // -1: no press
        int HoldFrames = 0;
    };

    /// Plays the lesson's part of this tick; false when the lesson does not want the finger.
    bool PlayLesson();
    /// The runner still climbs faster than its termination speed (holding on makes it higher).
    bool IsRunnerClimbing() const;
    bool ReadRunner();
    /// Reads the enabled trigger shapes on the object itself; their count, at most `capacity`.
    int ReadShapes(const engine::SceneObject& object, engine::WorldShape* out, int capacity);
    void ReadObstacles();
    /// Reads the shapes of the entity's object; false when it has none to touch.
    bool AddObstacle(ObstacleKind kind, int entityId);
    void PredictObstacle(int index);
    Outcome Simulate(const Plan& plan);
    /// Where the runner's bounding circle is at a predicted pose: its angle and its distance from
    /// the centre (the broad phase's half of a contact that is the same for every obstacle).
    struct Reach
    {
        float Angle = 0;
        float Distance = 0;
    };
    Reach RunnerReach(const RunnerState& runner) const;
    /// An obstacle alive at a predicted frame and not culled, with its half of the broad phase.
    struct Near
    {
        int Index = 0;
        ObstacleKind Kind = ObstacleKind::Killer;
        float Angle = 0; // its bounding circle's centre: angle and distance from the track's centre
        float Distance = 0;
        float Reach = 0; // its bounding radius plus the runner's
    };
    /// Lists, per predicted frame and in the obstacles' order, those alive and not too far round
    /// the circle for any plan to reach them.
    void ListNear();
    /// 0: clear with twice the margin, 1: within it, 2: within the margin, 3: touching.
    int Contact(const Near& near, int frame, const Reach& reach, const RunnerState& runner);
    /// The obstacle's shapes moved to its pose at a predicted frame: made on first use after the
    /// track was read and shared by every plan.
    const engine::WorldShape* MovedShapes(int index, int frame);
    static void Step(RunnerState& state, bool held, const RunnerConstants& constants);
    /// Every field the same to the bit.
    static bool SameBits(const RunnerConstants& a, const RunnerConstants& b);
    bool IsPainted(float angle) const;
    void Decide();
    /// Schedules the press of a plan due now, with a player's timing noise.
    void Commit(const Plan& plan, const Outcome& best);
    /// What obstacles the bot sees, as one number: a plan is kept only while it stays the same.
    std::uint64_t TrackSignature() const;
    /// The human's press among those from `first` to `last`; false when it is not due yet.
    bool ChooseHumanPress(int first, int last, Outcome& best, Plan& bestPlan);
    void ChooseHolds();
    int DrawReactionTicks();
    double DrawUnit();
    /// Roughly normal, mean 0, standard deviation 1 (a sum of uniforms).
    double DrawNoise();
    static bool Better(const Outcome& a, const Outcome& b);

    Scene& mScene;
    engine::InputQueue& mQueue;
    BotConfig mConfig;
    int mHorizon;
    std::uint64_t mRandomState;

    RunnerConstants mConstants;
    RunnerState mRunner;
    bool mHasRunner = false;
    // The runner's shapes at its current pose, grown by 0, 1 and 2 margins.
    std::array<engine::WorldShape, 3> mRunnerShapes{};
    engine::Vec2 mRunnerRay{1, 0}; // unit vector at the runner's angle
    float mRunnerBoundCentre = 0;
    float mRunnerBoundRadius = 0;

    std::vector<Obstacle> mObstacles; // capacity MAX_OBSTACLES, reserved once
    int mObstacleCount = 0;
    std::vector<Pose> mPoses; // [obstacle · MAX_FRAMES + frame]
    struct MovedEntry
    {
        std::uint64_t Stamp = 0; // the reading of the track it was made for
        std::size_t First = 0;   // its shapes in mMovedShapes
    };
    std::vector<MovedEntry> mMovedIndex;          // [obstacle · horizon + frame]
    std::vector<engine::WorldShape> mMovedShapes; // emptied at every reading, its room kept
    std::uint64_t mStamp = 0;                     // readings of the track so far
    std::vector<Near> mNear;                      // [frame · MAX_OBSTACLES + n]
    std::vector<int> mNearCount;                  // [frame]
    struct Arc
    {
        float Middle = 0;
        float Half = 0;
        bool Everywhere = false; // it reaches every angle
    };
    std::array<Arc, MAX_FRAMES> mArcs{}; // where the runner can be at each frame
    // Component classes seen so far, and whether each is a trigger shape.
    std::vector<std::pair<const std::type_info*, bool>> mShapeTypes;
    RunnerConstants mHoldsFor{}; // the runner ChooseHolds last chose for
    bool mHoldsChosen = false;
    std::vector<SimState> mIdleStates; // running on: the state at the start of each frame
    int mIdleReached = 0;              // frames of it recorded
    // The last pressing plan simulated for this reading of the track, and its states until its
    // release: shorter holds of the same press run as it did up to their own release.
    struct Branch
    {
        std::uint64_t Stamp = 0;
        int Press = -1;
        int Hold = 0;
        int EndFrame = 0; // the frame it stopped in
        Outcome Result;
    };
    Branch mBranch;
    std::vector<SimState> mBranchStates; // [frame], from its press to its release
    struct KeptPlan
    {
        std::int64_t PressTick = -1; // absolute tick of the press; -1: none kept
        int HoldFrames = 0;
        int Tier = 0;
        std::uint64_t Signature = 0;
    };
    KeptPlan mKept;
    std::vector<Outcome> mGrid; // the human's outcomes [hold · MAX_FRAMES + press frame]
    std::array<int, 8> mHolds{};
    int mHoldCount = 0;
    int mFullAirFrames = 0;    // ticks in the air of the highest jump
    int mLookAfterLanding = 0; // ticks a press plan is followed after its landing
    int mTicksToJumpAgain = 3; // ground ticks after a landing that leave time for another jump

    // Scheduled press, in absolute ticks; -1 when none.
    std::int64_t mPressTick = -1;
    std::int64_t mReleaseTick = -1;
    bool mHeld = false;
    bool mLessonHold = false; // the finger is down for the lesson's long press
    int mReactionTicks = 1;
    std::uint64_t mTick = 0; // frames run before the one about to run
    int mPresses = 0;
    int mLastHoldTicks = 0;
    BotDecision mLastDecision;
};
} // namespace loopway::bot
