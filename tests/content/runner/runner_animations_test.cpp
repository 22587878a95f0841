#include "content/runner/runner_animations.h"

#include "content/runner/runner_template.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_emitter.h"
#include "engine/anim/trail.h"
#include "engine/anim/trail_renderer.h"
#include "engine/scene/world.h"
#include "ui/presentation/animation_event_relays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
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
        EventConnection h = AnimationCompletionEvent::OnAnimationComplete.Add([&] { ++heard; });
        a.SetInteger(runner::INT_DEATH, n);
        for (int i = 0; i < 120 * 4; ++i) // four seconds; the runner keeps firing "Grounded"
        {
            a.SetTrigger(runner::TRIGGER_GROUNDED);
            world.RunFrame(1.0f / 120.0f);
        }
        h.Disconnect();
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
