// The touch reader, stepped frame by frame through a World whose raw input the test writes.

#include "simulation/input_manager.h"

#include "engine/scene/world.h"
#include "simulation/input_system.h"
#include "simulation_test_scene.h"

#include <gtest/gtest.h>

using namespace loopway;
using engine::TouchPhase;
using engine::Vec2;

namespace
{
// Everything above the line y = 1000 is interface.
class UiAboveTheLine : public engine::PointerOverUiTest
{
  public:
    explicit UiAboveTheLine(const engine::InputState& input) : mInput(input) {}
    bool IsPointerOverUi(int fingerId) const override
    {
        // A finger that is not in this frame's input counts as not over the interface. The limit
        // is exclusive, so y = 1000 itself is still game area.
        const engine::Touch* touch = mInput.FindTouch(fingerId);
        return touch != nullptr && touch->Position.y > 1000.0f;
    }

  private:
    const engine::InputState& mInput;
};

// Drives a real InputManager through world frames. Each helper replaces the raw touches and then
// runs one frame, so the flags a test reads afterwards belong to that frame alone.
class InputManagerTest : public ::testing::Test
{
  protected:
    void SetUp() override { world.Input().SetPointerOverUiTest(&ui); }

    // One frame in which finger 0 is in the given phase (or no finger at all).
    void Frame(TouchPhase phase, Vec2 position, int fingerId = 0)
    {
        world.Input().ClearTouches();
        world.Input().AddTouch({fingerId, phase, position});
        world.RunFrame(1.0f / 120.0f);
    }
    void FrameWithoutTouch()
    {
        world.Input().ClearTouches();
        world.RunFrame(1.0f / 120.0f);
    }
    // Takes three frames. The whole movement happens in the Moved frame and the finger lifts where
    // it stopped, so the distance from begin to end is to - from. The flags are left as they stand
    // in the end frame.
    void Tap(Vec2 from, Vec2 to)
    {
        Frame(TouchPhase::Began, from);
        Frame(TouchPhase::Moved, to);
        Frame(TouchPhase::Ended, to);
    }

    // Must stay the first member: ui takes its Input() and input is created inside it, and members
    // are initialised in declaration order.
    engine::World world;
    UiAboveTheLine ui{world.Input()};
    // Refers to a component the world owns. Once a test has destroyed the owner, this reference
    // must not be used, only InputManager::Instance().
    InputManager& input = world.CreateObject("Input").AddComponent<InputManager>();
};
} // namespace

TEST_F(InputManagerTest, RegistersItselfAsTheInstanceWhileItLives)
{
    EXPECT_EQ(InputManager::Instance(), &input);
    world.Destroy(&input.Owner());
    EXPECT_EQ(InputManager::Instance(), nullptr);
}

TEST_F(InputManagerTest, FlagsFollowOneTouchFrameByFrame)
{
    Frame(TouchPhase::Began, {100, 100});
    EXPECT_TRUE(input.IsTouch());
    EXPECT_TRUE(input.IsTouchBegin());
    EXPECT_FALSE(input.IsTouchEnd());
    EXPECT_EQ(input.TouchBeginPosition(), Vec2(100, 100));

    Frame(TouchPhase::Stationary, {100, 100});
    EXPECT_TRUE(input.IsTouch());
    EXPECT_FALSE(input.IsTouchBegin()) << "a begin lasts one frame";

    // The end frame already reports no touch held, while end and click are both set. Having moved
    // by one pixel, the tap still counts as a click.
    Frame(TouchPhase::Ended, {101, 100});
    EXPECT_FALSE(input.IsTouch());
    EXPECT_TRUE(input.IsTouchEnd());
    EXPECT_TRUE(input.IsClick());

    FrameWithoutTouch();
    EXPECT_FALSE(input.IsTouch());
    EXPECT_FALSE(input.IsTouchEnd());
    EXPECT_FALSE(input.IsClick());
}

// The squared movement is compared with 2.25 * dpi, which gives 360 at 160 dpi and 450 at 200 dpi.
// Moving by (12, 16) gives 144 + 256 = 400, so the same tap is a click on the denser screen only.
// At 160 dpi, 18.9 squared is about 357.2 and just passes.
TEST_F(InputManagerTest, ClickThresholdIsOneAndAHalfInchesSquaredTimesTheDpi)
{
    struct Case
    {
        float dpi;
        Vec2 moved;
        bool expectClick;
    };
    const Case cases[] = {
        {160, {12, 16}, false},                            // 400 > 360
        {200, {12, 16}, true},                             // 400 ≤ 450
        {160, {0, 18.9f}, true},  {200, {21.2f, 0}, true}, // 449.4
        {200, {21.3f, 0}, false},                          // 453.7
        {420, {0, 0}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, moved " << c.moved.Length());
        world.Input().SetScreen({1080, 1920}, c.dpi);
        // The start lies below the interface line at y = 1000, as otherwise the touch would be
        // ignored and no case could click. Each tap also ends its touch, so the next case starts
        // afresh.
        Tap({300, 300}, Vec2(300, 300) + c.moved);
        EXPECT_TRUE(input.IsTouchEnd());
        EXPECT_EQ(input.IsClick(), c.expectClick);
    }
}

// Where the touch begins decides for its whole life. It starts at y = 1500, over the interface, so
// neither the later move to y = 500 nor the lift there is reported.
TEST_F(InputManagerTest, TouchBeginningOverTheInterfaceIsIgnored)
{
    Frame(TouchPhase::Began, {300, 1500});
    EXPECT_FALSE(input.IsTouch());
    EXPECT_FALSE(input.IsTouchBegin());
    Frame(TouchPhase::Moved, {300, 500}); // dragged off the button: still not a touch
    EXPECT_FALSE(input.IsTouch());
    Frame(TouchPhase::Ended, {300, 500});
    EXPECT_FALSE(input.IsTouchEnd());
    EXPECT_FALSE(input.IsClick());
}

TEST_F(InputManagerTest, OnlyTheFirstTouchCounts)
{
    // An id other than 0 shows that the reader follows the finger it saw begin, not a fixed id.
    Frame(TouchPhase::Began, {100, 100}, 3);
    // A second finger going down neither begins a touch nor moves the start.
    world.Input().ClearTouches();
    world.Input().AddTouch({3, TouchPhase::Stationary, {100, 100}});
    world.Input().AddTouch({4, TouchPhase::Began, {500, 500}});
    world.RunFrame(1.0f / 120.0f);
    EXPECT_FALSE(input.IsTouchBegin());
    EXPECT_EQ(input.TouchBeginPosition(), Vec2(100, 100));
    // The second finger lifting does not end the first one's touch.
    world.Input().ClearTouches();
    world.Input().AddTouch({3, TouchPhase::Stationary, {100, 100}});
    world.Input().AddTouch({4, TouchPhase::Ended, {500, 500}});
    world.RunFrame(1.0f / 120.0f);
    EXPECT_TRUE(input.IsTouch());
    EXPECT_FALSE(input.IsTouchEnd());
}

// The finger has not moved, so distance alone would make this a click; the Canceled phase is what
// rules it out.
TEST_F(InputManagerTest, CanceledTouchEndsWithoutAClick)
{
    Frame(TouchPhase::Began, {100, 100});
    Frame(TouchPhase::Canceled, {100, 100});
    EXPECT_FALSE(input.IsTouch()) << "a touch the system took away must not stay held";
    EXPECT_TRUE(input.IsTouchEnd());
    EXPECT_FALSE(input.IsClick());
}

// Two separate worlds meet here: world steps the InputManager, while sim holds the runner. The
// world frame has to run before inputSystem.RunFrame(), because it refreshes the touch flags the
// request is taken from.
TEST_F(InputManagerTest, InputSystemRequestsAJumpWhileTheTouchIsHeld)
{
    test_support::SimulationTestScene sim;
    const Entity runner = sim.CreateRunner(4.712389f, {}, 0.0f, true);
    InputSystem inputSystem(sim.scene);
    const auto isRequested = [&] { return HasFlag(sim.Flags(runner), JumpInfo::IsRequested); };

    Frame(TouchPhase::Began, {100, 100});
    inputSystem.RunFrame();
    EXPECT_TRUE(isRequested());
    Frame(TouchPhase::Ended, {100, 100});
    inputSystem.RunFrame();
    EXPECT_FALSE(isRequested());

    // Without an InputManager there is no touch.
    Frame(TouchPhase::Began, {100, 100});
    inputSystem.RunFrame();
    ASSERT_TRUE(isRequested());
    // The touch is still held when its reader goes, so the next run has to clear a request that is
    // already set, not merely avoid setting one.
    world.Destroy(&input.Owner());
    inputSystem.RunFrame();
    EXPECT_FALSE(isRequested());
}
