#include "content/runner/runner_animations.h"

#include "content/runner/runner_rig.h"
#include "content/runner/runner_template.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_emitter.h"
#include "engine/anim/trail.h"
#include "engine/anim/trail_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "ui/presentation/animation_event_relays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using namespace loopway;
using namespace loopway::engine;

namespace
{
constexpr const char* BONES[] = {"Body",      "Body/Head",          "Body/ArmL", "Body/ArmL/ForearmL",
                                 "Body/ArmR", "Body/ArmR/ForearmR", "Body/LegL", "Body/LegL/ShinL",
                                 "Body/LegR", "Body/LegR/ShinR"};

/// Every bone's local rotation and position at three moments of a state: its look over time.
std::vector<float> Signature(SceneObject& runner, const std::string& state, float length)
{
    auto& animator = *runner.GetComponent<Animator>();
    std::vector<float> out;
    for (float f : {0.3f, 0.6f, 1.0f})
    {
        animator.Play(state, length * f);
        for (const char* bone : BONES)
        {
            const Transform& t = runner.FindChild(bone)->GetTransform();
            out.push_back(t.LocalRotation() / 90.0f); // a quarter turn weighs like a unit of offset
            out.push_back(t.LocalPosition().x);
            out.push_back(t.LocalPosition().y);
            out.push_back(t.LocalScale().y);
        }
    }
    return out;
}

float Distance(const std::vector<float>& a, const std::vector<float>& b)
{
    float d = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        d += std::abs(a[i] - b[i]);
    return d;
}

struct RunnerFixture : ::testing::Test
{
    World world;
    SceneObject* templ = &runner::BuildRunnerTemplate(world);
    SceneObject* runner = &world.Instantiate(*templ);
    Animator* animator = runner->GetComponent<Animator>();
};
} // namespace

TEST_F(RunnerFixture, TheTemplateCarriesTheRigAnimatorDustAndTrail)
{
    EXPECT_TRUE(templ->IsTemplate());
    for (const char* bone : BONES)
        EXPECT_NE(templ->FindChild(bone), nullptr) << bone;
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(runner->GetComponentInChildren<Animator>(), animator) << "the factory finds the first animator";
    ParticleEmitter* dust = runner->GetComponentInChildren<ParticleEmitter>();
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->Owner().Name(), runner::DUST_CHILD);
    // Just above the feet, so the puffs stay on the track's side of the rim.
    EXPECT_GT(dust->GetTransform().LocalPosition().y, 0.0f) << "dust above the ground";
    EXPECT_LT(dust->GetTransform().LocalPosition().y, 0.2f) << "dust at the feet";
    EXPECT_NE(runner->GetComponentInChildren<engine::Trail>(), nullptr);
    EXPECT_NE(runner->GetComponentInChildren<TrailRenderer>(), nullptr);
    EXPECT_NE(runner->GetComponent<AnimationCompletionNotifier>(), nullptr);
}

TEST_F(RunnerFixture, EveryVictoryAndDeathExistsAndLooksDifferent)
{
    const AnimatorController& c = *animator->Controller();
    std::vector<std::string> names;
    for (int n = 1; n <= runner::VICTORY_COUNT; ++n)
        names.push_back(runner::VictoryStateName(n));
    for (int n = 1; n <= runner::DEATH_COUNT; ++n)
        names.push_back(runner::DeathStateName(n));
    std::vector<std::vector<float>> looks;
    for (const std::string& name : names)
    {
        int s = c.FindState(name);
        ASSERT_GE(s, 0) << name;
        looks.push_back(Signature(*runner, name, c.States()[std::size_t(s)].Clip->Length));
    }
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (std::size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_GT(Distance(looks[i], looks[j]), 1.0f) << names[i] << " and " << names[j] << " pose alike";
}

TEST_F(RunnerFixture, EachDeathIsOneShotAndEndsWithTheCompletionMarker)
{
    const AnimatorController& c = *animator->Controller();
    for (int n = 1; n <= runner::DEATH_COUNT; ++n)
    {
        const AnimationClip& clip = *c.States()[std::size_t(c.FindState(runner::DeathStateName(n)))].Clip;
        EXPECT_FALSE(clip.Loop) << clip.Name;
        ASSERT_EQ(clip.Events.size(), 1u) << clip.Name;
        EXPECT_EQ(clip.Events[0].Name, AnimationCompletionNotifier::EVENT_NAME);
        EXPECT_FLOAT_EQ(clip.Events[0].Time, clip.Length) << clip.Name;
    }
}

TEST_F(RunnerFixture, PerFrameTriggersSwitchBetweenRunningAndJumping)
{
    const float dt = 1.0f / 120.0f;
    auto frame = [&](const char* trigger)
    {
        animator->SetTrigger(trigger);
        world.RunFrame(dt);
    };
    for (int i = 0; i < 10; ++i)
        frame(runner::TRIGGER_GROUNDED);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    for (int i = 0; i < 30; ++i)
        frame(runner::TRIGGER_JUMP);
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    frame(runner::TRIGGER_GROUNDED);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    frame(runner::TRIGGER_GROUNDED);
    EXPECT_EQ(animator->CurrentStateName(), "Run") << "a stale Jump must not send it back into the air";
}

TEST_F(RunnerFixture, ADeathPlaysAndReportsItsEndOncePerDeath)
{
    for (int n : {1, 4, 11, 19})
    {
        SceneObject& r = world.Instantiate(*templ);
        auto& a = *r.GetComponent<Animator>();
        int heard = 0;
        EventHandle h = AnimationCompletionEvent::OnAnimationComplete.Add([&] { ++heard; });
        a.SetInteger(runner::INT_DEATH, n);
        for (int i = 0; i < 120 * 4; ++i) // four seconds; the runner keeps firing "Grounded"
        {
            a.SetTrigger(runner::TRIGGER_GROUNDED);
            world.RunFrame(1.0f / 120.0f);
        }
        AnimationCompletionEvent::OnAnimationComplete.Remove(h);
        EXPECT_EQ(a.CurrentStateName(), runner::DeathStateName(n));
        EXPECT_EQ(heard, 1) << runner::DeathStateName(n);
        world.Destroy(&r);
    }
}

TEST_F(RunnerFixture, LevelCompletedPicksItsVictory)
{
    animator->SetInteger(runner::INT_LEVEL_COMPLETED, 5);
    animator->Step(0.01f);
    EXPECT_EQ(animator->CurrentStateName(), "Victory5");
}

namespace
{
/// A drawn stroke of the figure: a bone's segment from its pivot (local (0,0)) to `end`, `width` wide.
struct Stroke
{
    const char* bone;
    Vec2 end;
    float width;
};
const Stroke STROKES[] = {
    {"Body", {0, runner::TORSO_LENGTH}, runner::LINE_WIDTH},
    {"Body/Head", {0, runner::HEAD_RADIUS + 0.01f}, 2 * runner::HEAD_RADIUS}, // the disc's centre
    {"Body/ArmL", {0, -runner::UPPER_ARM}, runner::LINE_WIDTH},
    {"Body/ArmL/ForearmL", {0, -runner::FOREARM}, runner::LINE_WIDTH},
    {"Body/ArmR", {0, -runner::UPPER_ARM}, runner::LINE_WIDTH},
    {"Body/ArmR/ForearmR", {0, -runner::FOREARM}, runner::LINE_WIDTH},
    {"Body/LegL", {0, -runner::THIGH}, runner::LINE_WIDTH},
    {"Body/LegL/ShinL", {0, -runner::SHIN}, runner::LINE_WIDTH},
    {"Body/LegR", {0, -runner::THIGH}, runner::LINE_WIDTH},
    {"Body/LegR/ShinR", {0, -runner::SHIN}, runner::LINE_WIDTH},
};
} // namespace

// The runner runs on the inside of the circle, head to the centre; beyond the rim lies the dark
// background the figure's ink vanishes on. Every death keeps the figure on the track's side of the rim
// on the tightest shipped track (radius 0.59 for a figure 1.4 × 0.135 high: about 3.1 figure heights;
// 3 here), and ends with the figure (or its melted puddle) still there to see when the revive card
// shows.
TEST_F(RunnerFixture, EveryDeathStaysInsideTheRimAndInSightToTheEnd)
{
    constexpr float R = 3.0f;
    const Vec2 centre{0, R};
    const AnimatorController& c = *animator->Controller();
    const Transform& root = runner->GetTransform();
    for (int n = 1; n <= runner::DEATH_COUNT; ++n)
    {
        const std::string state = runner::DeathStateName(n);
        SCOPED_TRACE(state + " (" + runner::DeathDescription(n) + ")");
        const float length = c.States()[std::size_t(c.FindState(state))].Clip->Length;
        float worstOutside = 0;
        for (int step = 0; step <= 60; ++step)
        {
            const float t = length * float(step) / 60.0f;
            animator->Play(state, t);
            for (const Stroke& stroke : STROKES)
            {
                const Transform& bone = runner->FindChild(stroke.bone)->GetTransform();
                if (runner->FindChild(stroke.bone)->GetComponent<SpriteRenderer>()->GetColor().a < 0.05f)
                    continue;
                // Along the segment, in the root's (the feet's) frame; the head's disc by its centre.
                const bool disc = stroke.bone == std::string_view(runner::bones::HEAD);
                static constexpr float ALONG[] = {0.0f, 0.5f, 1.0f};
                for (float f : disc ? std::span<const float>(ALONG).last(1) : std::span<const float>(ALONG))
                {
                    const Vec2 p = root.InverseTransformPoint(bone.TransformPoint(stroke.end * f));
                    const float outside = (p - centre).Length() + stroke.width * 0.5f - R;
                    worstOutside = std::max(worstOutside, outside);
                }
            }
        }
        // The rim's own stroke hides a sliver.
        EXPECT_LE(worstOutside, runner::LINE_WIDTH) << "goes through the rim";

        // The last pose: the body and head drawn in full, spread over a visible size.
        animator->Play(state, length);
        const auto alpha = [&](const char* bone)
        { return runner->FindChild(bone)->GetComponent<SpriteRenderer>()->GetColor().a; };
        EXPECT_GE(std::max(alpha("Body"), alpha(runner::bones::PUDDLE)), 0.9f) << "the body is gone";
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const Stroke& stroke : STROKES)
            for (float f : {0.0f, 1.0f})
            {
                const Vec2 p = root.InverseTransformPoint(
                    runner->FindChild(stroke.bone)->GetTransform().TransformPoint(stroke.end * f));
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
        EXPECT_GE(std::max(hi.x - lo.x, hi.y - lo.y), 0.35f) << "shrunk out of sight";
    }
}
