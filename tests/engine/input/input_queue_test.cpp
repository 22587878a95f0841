/*
 * Scripts touch and back-button events into a queue and checks what each later tick shows. A test
 * pushes any number of events in the gap between ticks, then Tick moves the state on, and Describe
 * turns that state into a short string, so a run of ticks compares as a list of strings. The last
 * test leaves the queue out and checks the pointer-over-UI hook of InputState alone.
 */
#include "engine/input/input_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace loopway::engine;

namespace
{
// One tick's touches as text: "<finger>:<phase>" per touch, then "back" when pressed.
std::string Describe(const InputState& s)
{
    // Indexed by the numeric value of Phase, so the order must match the enum; a new or moved
    // phase needs the same change here.
    static const char* names[] = {"began", "moved", "still", "ended", "canceled"};
    std::string out;
    for (std::size_t i = 0; i < s.TouchCount(); ++i)
        out +=
            std::to_string(s.GetTouch(i).FingerId) + ":" + names[static_cast<int>(s.GetTouch(i).Phase)] + " ";
    if (s.BackPressed())
        out += "back ";
    // Each entry ends in a space, so the last character is dropped: "0:began " becomes "0:began".
    // A tick with nothing to show gives "-".
    return out.empty() ? "-" : out.substr(0, out.size() - 1);
}

// Goes on from whatever q and s already hold, so several calls on the same pair form one timeline.
std::vector<std::string> Ticks(InputQueue& q, InputState& s, int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
    {
        q.Tick(s);
        out.push_back(Describe(s));
    }
    return out;
}
} // namespace

TEST(InputQueue, PressAndReleaseInOneGapGiveOneTickEach)
{
    InputQueue q;
    InputState s;
    q.PushPress(0, {10, 10});
    q.PushRelease(0, {12, 10});
    // The third tick proves that an ended touch is shown once and then leaves the state.
    EXPECT_EQ(Ticks(q, s, 3), (std::vector<std::string>{"0:began", "0:ended", "-"}));
}

TEST(InputQueue, TwoTapsInOneGapAreBothKept)
{
    InputQueue q;
    InputState s;
    for (int i = 0; i < 2; ++i)
    {
        q.PushPress(0, {});
        q.PushRelease(0, {});
    }
    EXPECT_EQ(Ticks(q, s, 5), (std::vector<std::string>{"0:began", "0:ended", "0:began", "0:ended", "-"}));
}

TEST(InputQueue, RepeatedPressWhileHeldIsIgnored)
{
    InputQueue q;
    InputState s;
    q.PushPress(0, {});
    q.PushPress(0, {}); // repeat in the same gap
    std::vector<std::string> ticks = Ticks(q, s, 1);
    q.PushPress(0, {}); // repeat a tick later
    q.PushMove(0, {5, 5});
    // The move fills the first tick; the second has no event, so the held finger turns "still".
    auto more = Ticks(q, s, 2);
    ticks.insert(ticks.end(), more.begin(), more.end());
    q.PushRelease(0, {5, 5});
    q.PushRelease(0, {5, 5}); // a second release of a finger that is up
    more = Ticks(q, s, 2);
    ticks.insert(ticks.end(), more.begin(), more.end());
    EXPECT_EQ(ticks, (std::vector<std::string>{"0:began", "0:moved", "0:still", "0:ended", "-"}));
    // Ignored repeats must be dropped, not left waiting in the queue.
    EXPECT_EQ(q.PendingCount(), 0u);
}

TEST(InputQueue, FingersKeepTheirOrderAndPositions)
{
    InputQueue q;
    InputState s;
    q.SetScreen({720, 1280}, 300);
    q.PushPress(3, {1, 2});
    q.Tick(s);
    q.PushPress(7, {3, 4});
    q.PushRelease(3, {9, 9});
    q.Tick(s);
    // Different fingers may change in the same tick. Finger 3 is listed first because it was down
    // earlier, although its release was pushed after the press of 7.
    EXPECT_EQ(Describe(s), "3:ended 7:began");
    EXPECT_EQ(s.GetTouch(0).Position, Vec2(9, 9));
    ASSERT_NE(s.FindTouch(7), nullptr);
    EXPECT_EQ(s.FindTouch(7)->Position, Vec2(3, 4));
    EXPECT_EQ(s.ScreenSize(), Vec2(720, 1280));
    EXPECT_FLOAT_EQ(s.Dpi(), 300);
    q.Tick(s);
    EXPECT_EQ(Describe(s), "7:still");
    q.PushCancel(7);
    q.Tick(s);
    EXPECT_EQ(Describe(s), "7:canceled");
}

TEST(InputQueue, BackButtonCountsOncePerPress)
{
    InputQueue q;
    InputState s;
    q.PushBackPressed();
    q.PushBackPressed(); // key repeat
    q.PushBackReleased();
    q.PushBackPressed();
    // The repeat adds no tick, while the release gets its own "-" between the two presses.
    EXPECT_EQ(Ticks(q, s, 4), (std::vector<std::string>{"back", "-", "back", "-"}));
}

TEST(InputState, PointerOverUiDefaultsToFalseUntilInstalled)
{
    struct OverFingerTwo : PointerOverUiTest
    {
        bool IsPointerOverUi(int fingerId) const override { return fingerId == 2; }
    };
    InputState s;
    EXPECT_FALSE(s.IsPointerOverUi(2));
    OverFingerTwo test;
    s.SetPointerOverUiTest(&test);
    EXPECT_TRUE(s.IsPointerOverUi(2));
    EXPECT_FALSE(s.IsPointerOverUi(0));
}
