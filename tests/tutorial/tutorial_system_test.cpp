// Jump ranges of the scripted demonstrations: inclusive ends, wrapping through 0.

#include "simulation/tutorial_input_component.h"
#include "tutorial/tutorial_system.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace loopway;

namespace
{
// Checks one range that stays below a full turn and one that passes through 0 against the same
// angles, given in degrees for reading and converted to radians.
constexpr float Deg(float degrees)
{
    return degrees * std::numbers::pi_v<float> / 180.0f;
}
} // namespace

TEST(TutorialSystemTest, AJumpRangeHoldsFromItsStartToItsEndAndWrapsThroughZero)
{
    const JumpRange shortTap{Deg(330), Deg(337)};
    const JumpRange longHold{Deg(330), Deg(60)};
    struct Case
    {
        float angle;
        bool inShort, inLong;
    };
    const Case cases[] = {
        {Deg(329.9f), false, false}, {Deg(330), true, true},     {Deg(333), true, true},
        {Deg(337), true, true},      {Deg(337.1f), false, true}, {Deg(359.9f), false, true},
        {0.0f, false, true},         {Deg(60), false, true},     {Deg(60.1f), false, false},
        {Deg(180), false, false},
    };
    // The long range starts at 330 and ends at 60, so 359.9 is inside for lying past the start and
    // 0 for lying before the end, while 180 meets neither condition.
    for (const Case& c : cases)
    {
        EXPECT_EQ(TutorialSystem::IsPositionInJumpRange(c.angle, shortTap), c.inShort) << c.angle;
        EXPECT_EQ(TutorialSystem::IsPositionInJumpRange(c.angle, longHold), c.inLong) << c.angle;
    }
}
