/*
 * Tests the animator, which steps through a controller's states, applies the current clip to bones
 * found by name and reports clip events to receivers on the same object. A step evaluates
 * transitions, advances the clip time, blends if a crossfade is running and raises the markers
 * that were passed. Clip angles are added to the bone's rest pose, so the arm's rotation reveals
 * which state is active. Most tests share a fixture with four states; the curve test checks key
 * interpolation on its own.
 */
#include "engine/anim/animator.h"

#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace loopway::engine;

namespace
{
struct Recorder : Cloneable<Recorder, Behaviour>, IAnimationEventReceiver
{
    std::vector<std::string> heard;
    // Stores a string of its own, since the view need not stay valid after the call.
    void OnAnimationEvent(std::string_view name) override { heard.emplace_back(name); }
};

// Both keys hold the same angle, so the clip gives one constant pose at any time and a test can
// recognise the state by the angle alone.
std::shared_ptr<AnimationClip> Clip(std::string name, float length, bool loop, float armAngle)
{
    auto c = std::make_shared<AnimationClip>();
    c->Name = std::move(name);
    c->Length = length;
    c->Loop = loop;
    c->Track("Arm", BoneProperty::Rotation, {{0, armAngle, Ease::Linear}, {length, armAngle, Ease::Linear}});
    return c;
}

// Idle -(trigger Go)-> Moving; any -(Mode == 2)-> Special; any -(Mode != 0 and != 2)-> Other.
struct Fixture
{
    World world;
    SceneObject* root = nullptr;
    Animator* animator = nullptr;
    Recorder* recorder = nullptr;
    std::shared_ptr<AnimationClip> special;

    // With the default of 0 a transition switches pose at once; a positive value blends over that
    // many seconds.
    explicit Fixture(float crossfade = 0)
    {
        auto c = std::make_shared<AnimatorController>();
        c->AddTrigger("Go");
        c->AddInteger("Mode");
        // Idle is added first, and the tests expect it to be current without any call to Play.
        int idle = c->AddState("Idle", Clip("Idle", 1, true, 0));
        int moving = c->AddState("Moving", Clip("Moving", 1, true, 90));
        special = Clip("Special", 1, false, 45);
        // End sits exactly at the clip's length, so it is heard only if arriving at the end counts
        // as passing the marker.
        special->Event(0.5f, "Half").Event(1.0f, "End");
        int sp = c->AddState("Special", special);
        int other = c->AddState("Other", Clip("Other", 1, true, -30));
        c->AddTransition(idle, moving, crossfade).Conditions = {c->WhenTrigger("Go")};
        // The two any-state transitions exclude each other: Mode 2 meets only this one, Mode 0
        // meets neither, and other values meet only the next.
        c->AddTransition(AnimatorTransition::ANY_STATE, sp, crossfade).Conditions = {
            c->WhenEquals("Mode", 2)};
        c->AddTransition(AnimatorTransition::ANY_STATE, other, crossfade).Conditions = {
            c->WhenNotEquals("Mode", 0), c->WhenNotEquals("Mode", 2)};
        SceneObject& r = world.CreateObject("Root");
        SceneObject& arm = world.CreateObject("Arm", &r);
        // Not zero on purpose of the checks: 10 plus Moving's 90 gives 100, while an absolute
        // angle would give 90.
        arm.GetTransform().SetLocalRotation(10); // rest pose
        recorder = &r.AddComponent<Recorder>();
        animator = &r.AddComponent<Animator>(c);
        root = &r;
    }
    float Arm() const { return root->FindChild("Arm")->GetTransform().LocalRotation(); }
};
} // namespace

TEST(AnimatorTest, ATriggerIsConsumedOnceAndDoesNotOutliveTheNextStep)
{
    Fixture f;
    f.animator->Step(0.1f);
    EXPECT_EQ(f.animator->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(f.Arm(), 10); // rest + 0

    f.animator->SetTrigger("Go");
    EXPECT_TRUE(f.animator->IsTriggerSet("Go"));
    f.animator->Step(0.1f);
    EXPECT_EQ(f.animator->CurrentStateName(), "Moving");
    EXPECT_FALSE(f.animator->IsTriggerSet("Go"));
    EXPECT_FLOAT_EQ(f.Arm(), 100); // rest + 90, no crossfade

    // A trigger nobody consumes is gone after the step: it cannot fire a transition later.
    Fixture g;
    // No transition out of Moving uses Go, so the step must clear the trigger unused. Back in
    // Idle, a leftover trigger would cause a move to Moving.
    g.animator->Play("Moving");
    g.animator->SetTrigger("Go");
    g.animator->Step(0.1f);
    EXPECT_FALSE(g.animator->IsTriggerSet("Go"));
    g.animator->Play("Idle");
    g.animator->Step(0.1f);
    EXPECT_EQ(g.animator->CurrentStateName(), "Idle");
}

TEST(AnimatorTest, IntegerConditionsPickTheirStateAndAnyStateNeverRestartsTheCurrentOne)
{
    struct Case
    {
        int mode;
        const char* expected;
    };
    // 7 and -3 show that the not-equal conditions accept any other integer, including negative
    // ones.
    const Case cases[] = {{0, "Idle"}, {2, "Special"}, {1, "Other"}, {7, "Other"}, {-3, "Other"}};
    for (const Case& c : cases)
    {
        Fixture f;
        f.animator->SetInteger("Mode", c.mode);
        f.animator->Step(0.1f);
        EXPECT_EQ(f.animator->CurrentStateName(), c.expected) << "Mode = " << c.mode;
        EXPECT_EQ(f.animator->GetInteger("Mode"), c.mode);
    }
    Fixture f;
    // Mode stays 2, so the condition holds in both steps. The entering step already advances the
    // new state by 0.1, and the second brings it to 0.2; re-entry would have reset the time.
    f.animator->SetInteger("Mode", 2);
    f.animator->Step(0.1f);
    f.animator->Step(0.1f);
    EXPECT_EQ(f.animator->CurrentStateName(), "Special");
    EXPECT_NEAR(f.animator->StateTime(), 0.2f, 1e-6f)
        << "the any-state transition must not re-enter its own state";
}

TEST(AnimatorTest, AnEventFiresOncePerPassEvenWhenOneStepJumpsOverIt)
{
    Fixture f;
    f.animator->SetInteger("Mode", 2);
    // Enters Special and stops at 0.01, before the first marker, so the next step has to cross
    // both.
    f.animator->Step(0.01f);
    f.animator->Step(2.0f); // over "Half" and onto "End" in one step
    f.animator->Step(0.5f); // a one-shot clip holds: nothing fires again
    f.animator->Step(0.5f);
    EXPECT_EQ(f.recorder->heard, (std::vector<std::string>{"Half", "End"}));

    // Small steps reach each marker once too.
    Fixture g;
    g.animator->SetInteger("Mode", 2);
    // 300 steps make 2.5 seconds for a clip of 1 second, so many steps follow the end and would
    // expose a repeated End.
    for (int i = 0; i < 300; ++i)
        g.animator->Step(1.0f / 120.0f);
    EXPECT_EQ(g.recorder->heard, (std::vector<std::string>{"Half", "End"}));
}

TEST(AnimatorTest, ALoopingClipRaisesItsMarkerOnEveryLoopPassed)
{
    auto c = std::make_shared<AnimatorController>();
    auto loop = Clip("Loop", 1, true, 0);
    loop->Event(0.25f, "Tick");
    c->AddState("Loop", loop);
    World world;
    SceneObject& root = world.CreateObject("Root");
    world.CreateObject("Arm", &root);
    auto& recorder = root.AddComponent<Recorder>();
    auto& animator = root.AddComponent<Animator>(c);
    // The clip time runs from 0 to 0.3, then to 2.3 and 2.31. The middle step crosses two loops
    // and must raise the marker for each.
    animator.Step(0.3f);  // 0.25
    animator.Step(2.0f);  // 1.25, 2.25
    animator.Step(0.01f); // none
    EXPECT_EQ(recorder.heard.size(), 3u);

    recorder.SetEnabled(false); // disabled behaviours hear nothing
    // Goes from 2.31 to 3.31 and passes 3.25, so an enabled recorder would have heard a fourth
    // event.
    animator.Step(1.0f);
    EXPECT_EQ(recorder.heard.size(), 3u);
}

TEST(AnimatorTest, CrossfadeBlendsFromThePoseLeftBehind)
{
    Fixture f(0.2f);
    f.animator->Step(0.1f);
    f.animator->SetTrigger("Go");
    // 0.1 of the 0.2 second fade is done. Halfway from 10 to 100 is 55, written below as 10 + 45.
    f.animator->Step(0.1f); // half-way through the fade (eased: exactly half at the middle)
    EXPECT_TRUE(f.animator->IsInTransition());
    EXPECT_NEAR(f.Arm(), 10 + 45, 1e-3f);
    f.animator->Step(0.1f);
    EXPECT_FALSE(f.animator->IsInTransition());
    EXPECT_FLOAT_EQ(f.Arm(), 100);
}

TEST(AnimatorTest, ClonesBindToTheirOwnBonesAndAnimateInLateUpdate)
{
    World world;
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Pose", Clip("Pose", 1, true, 30));
    SceneObject& templ = world.CreateTemplate("Figure");
    SceneObject& arm = world.CreateObject("Arm", &templ);
    world.CreateObject("Hat", &arm); // something hung under a bone follows it
    templ.AddComponent<Animator>(c);
    SceneObject& a = world.Instantiate(templ);
    SceneObject& b = world.Instantiate(templ);
    // Goes through the world's frame and not Step, so this also shows that the world drives the
    // animators of instantiated objects.
    world.RunFrame(1.0f / 120.0f);
    EXPECT_FLOAT_EQ(a.FindChild("Arm")->GetTransform().LocalRotation(), 30);
    EXPECT_FLOAT_EQ(b.FindChild("Arm")->GetTransform().LocalRotation(), 30);
    // Hat has no rotation of its own, so its world rotation of 30 comes entirely from the arm
    // above it.
    EXPECT_FLOAT_EQ(a.FindChild("Arm/Hat")->GetTransform().WorldRotation(), 30);
    EXPECT_FLOAT_EQ(templ.FindChild("Arm")->GetTransform().LocalRotation(), 0)
        << "the template stays at rest";
}

TEST(AnimationCurveTest, EasesBetweenKeysAndHoldsOutside)
{
    // The easing of a key shapes the stretch that follows it: linear from 0 to 10, then held at 10
    // until the key at 2. The last key's easing has no stretch to act on.
    AnimationCurve curve({{0, 0, Ease::Linear}, {1, 10, Ease::Step}, {2, 20, Ease::InOut}});
    struct Case
    {
        float t, expected;
    };
    const Case cases[] = {{-1, 0},    {0, 0},       {0.25f, 2.5f}, {1, 10},
                          {1.5f, 10}, {1.999f, 10}, {2, 20},       {5, 20}};
    for (const Case& c : cases)
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-4f) << "t = " << c.t;
    // A curve without keys gives 0 and does not read a missing key.
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
}
