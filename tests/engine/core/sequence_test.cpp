// Frame-stepped tests: each mark is "<what>@<frame>"; U, L and R are Update, LateUpdate and the render
// stage, so a sequence mark between them shows the phase it resumed in.
#include "engine/core/sequence.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace loopway::engine;

namespace
{
using Marks = std::vector<std::string>;

void Mark(Marks* marks, const std::string& what)
{
    marks->push_back(what + "@" + std::to_string(Time::FrameCount()));
}

// Counts destroyed frames: one lives in each sequence below that takes a counter.
struct FrameGuard
{
    int* Destroyed;
    ~FrameGuard() { ++*Destroyed; }
};

class Stepper : public Cloneable<Stepper, Behaviour>
{
  public:
    explicit Stepper(Marks* marks, bool quiet = false) : mMarks(marks), mQuiet(quiet) {}
    void Update() override
    {
        if (!mQuiet)
            Mark(mMarks, "U");
        if (OnUpdate)
            OnUpdate(Time::FrameCount());
    }
    void LateUpdate() override
    {
        if (!mQuiet)
            Mark(mMarks, "L");
    }
    std::function<void(std::uint64_t frame)> OnUpdate;

  private:
    Marks* mMarks;
    bool mQuiet;
};

struct RenderMark : FrameStage
{
    Marks* Out;
    explicit RenderMark(Marks* out) : Out(out) {}
    void Run(World&) override { Mark(Out, "R"); }
};

Sequence TwoNextFrames(Marks* m)
{
    Mark(m, "a");
    co_await NextFrame{};
    Mark(m, "b");
    co_await NextFrame{};
    Mark(m, "c");
}

Sequence TwoEndOfFrames(Marks* m)
{
    Mark(m, "a");
    co_await EndOfFrame{};
    Mark(m, "b");
    co_await EndOfFrame{};
    Mark(m, "c");
}

Sequence Seconds(Marks* m, float seconds)
{
    Mark(m, "a");
    co_await WaitSeconds{seconds};
    Mark(m, "b");
}

Sequence Until(Marks* m, const bool* flag)
{
    Mark(m, "a");
    co_await WaitUntil{[flag] { return *flag; }};
    Mark(m, "b");
}

Sequence Child(Marks* m, int* destroyed)
{
    FrameGuard guard{destroyed};
    Mark(m, "x");
    co_await NextFrame{};
    Mark(m, "y");
}

Sequence Instant(Marks* m)
{
    Mark(m, "i");
    co_return;
}

Sequence Parent(Marks* m, int* destroyed)
{
    FrameGuard guard{destroyed};
    Mark(m, "a");
    co_await Instant(m);
    Mark(m, "b");
    co_await Child(m, destroyed);
    Mark(m, "c");
}

Sequence Forever(Marks* m, int* destroyed, const char* name)
{
    FrameGuard guard{destroyed};
    for (;;)
    {
        co_await NextFrame{};
        Mark(m, name);
    }
}

Sequence StopsItsOwner(Marks* m, Behaviour* owner)
{
    co_await NextFrame{};
    Mark(m, "stop");
    owner->StopAllSequences();
    Mark(m, "runs on to the next wait");
    co_await NextFrame{};
    Mark(m, "never");
}

Sequence StartsOnAnother(Marks* m, Behaviour* other, int* destroyed)
{
    other->StartSequence(Forever(m, destroyed, "other"));
    co_await NextFrame{};
    Mark(m, "mine");
}

class SequenceTest : public ::testing::Test
{
  protected:
    void SetUp() override { Time::Reset(); }
    // A stepper that starts `make()` in its Update of frame 1.
    Stepper& StartInFrameOne(const std::function<Sequence()>& make)
    {
        world.SetStage(StageSlot::Render, &render);
        Stepper& s = world.CreateObject("s").AddComponent<Stepper>(&marks);
        s.OnUpdate = [&s, make](std::uint64_t frame)
        {
            if (frame == 1)
                s.StartSequence(make());
        };
        return s;
    }
    void Run(int frames, float dt = 0.01f)
    {
        for (int i = 0; i < frames; ++i)
            world.RunFrame(dt);
    }
    Marks marks;
    RenderMark render{&marks};
    World world;
};
} // namespace

TEST_F(SequenceTest, NextFrameResumesAfterUpdateOfTheFollowingFrame)
{
    StartInFrameOne([this] { return TwoNextFrames(&marks); });
    Run(3);
    EXPECT_EQ(marks,
              (Marks{"U@1", "a@1", "L@1", "R@1", "U@2", "b@2", "L@2", "R@2", "U@3", "c@3", "L@3", "R@3"}));
}

TEST_F(SequenceTest, EndOfFrameResumesAfterRenderOfThisFrameThenTheNext)
{
    StartInFrameOne([this] { return TwoEndOfFrames(&marks); });
    Run(3);
    EXPECT_EQ(marks,
              (Marks{"U@1", "a@1", "L@1", "R@1", "b@1", "U@2", "L@2", "R@2", "c@2", "U@3", "L@3", "R@3"}));
}

TEST_F(SequenceTest, SequenceStartedBetweenFrames)
{
    world.SetStage(StageSlot::Render, &render);
    Stepper& s = world.CreateObject("s").AddComponent<Stepper>(&marks, true);
    s.StartSequence(TwoEndOfFrames(&marks));
    s.StartSequence(TwoNextFrames(&marks));
    Run(2);
    EXPECT_EQ(marks, (Marks{"a@0", "a@0", "b@1", "R@1", "b@1", "c@2", "R@2", "c@2"}));
}

TEST_F(SequenceTest, WaitSecondsResumesOnTheFrameTheAccumulatedTimeReachesIt)
{
    struct Case
    {
        float Seconds;
        float Dt;
        std::uint64_t ResumeFrame;
    };
    const Case cases[] = {
        {0.03f, 0.01f, 4},      // frames 2, 3, 4 add up to 0.03
        {0.025f, 0.01f, 4},     // 0.02 is short, 0.03 reaches it
        {0.0f, 0.01f, 2},       // zero waits one frame
        {-1.0f, 0.01f, 2},      // negative too
        {0.5f, 1.0f / 120, 61}, // 60 ticks of 1/120 s
        {1.0f, 1.0f / 60, 61},  // 60 ticks of 1/60 s
    };
    for (const Case& c : cases)
    {
        Time::Reset();
        World w;
        Marks m;
        Stepper& s = w.CreateObject("s").AddComponent<Stepper>(&m, true);
        s.OnUpdate = [&s, &m, c](std::uint64_t frame)
        {
            if (frame == 1)
                s.StartSequence(Seconds(&m, c.Seconds));
        };
        for (int i = 0; i < 80; ++i)
            w.RunFrame(c.Dt);
        EXPECT_EQ(m, (Marks{"a@1", "b@" + std::to_string(c.ResumeFrame)}))
            << c.Seconds << " s at dt " << c.Dt;
    }
}

TEST_F(SequenceTest, WaitUntilChecksAfterUpdateEachFrame)
{
    bool flag = false;
    Stepper& s = StartInFrameOne([&] { return Until(&marks, &flag); });
    auto start = s.OnUpdate;
    s.OnUpdate = [&, start](std::uint64_t frame)
    {
        start(frame);
        if (frame == 3)
            flag = true;
    };
    Run(4);
    EXPECT_EQ(marks, (Marks{"U@1", "a@1", "L@1", "R@1", "U@2", "L@2", "R@2", "U@3", "b@3", "L@3", "R@3",
                            "U@4", "L@4", "R@4"}));
}

TEST_F(SequenceTest, WaitUntilAlreadyTrueDoesNotSuspend)
{
    bool flag = true;
    StartInFrameOne([&] { return Until(&marks, &flag); });
    Run(1);
    EXPECT_EQ(marks, (Marks{"U@1", "a@1", "b@1", "L@1", "R@1"}));
}

TEST_F(SequenceTest, AwaitingASequenceResumesTheParentWhenTheChildEnds)
{
    int destroyed = 0;
    StartInFrameOne([&] { return Parent(&marks, &destroyed); });
    Run(3);
    EXPECT_EQ(marks, (Marks{"U@1", "a@1", "i@1", "b@1", "x@1", "L@1", "R@1", "U@2", "y@2", "c@2", "L@2",
                            "R@2", "U@3", "L@3", "R@3"}));
    EXPECT_EQ(destroyed, 2);
}

TEST_F(SequenceTest, StopAllFromInsideStopsEverySequenceOfTheOwner)
{
    int destroyed = 0;
    Stepper& s = world.CreateObject("s").AddComponent<Stepper>(&marks, true);
    s.StartSequence(Forever(&marks, &destroyed, "f"));
    SequenceHandle self = s.StartSequence(StopsItsOwner(&marks, &s));
    Run(3);
    EXPECT_EQ(marks, (Marks{"f@1", "stop@1", "runs on to the next wait@1"}));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(s.IsSequenceRunning(self));
    EXPECT_EQ(s.Sequences().Count(), 0u);
}

TEST_F(SequenceTest, StoppingAParentDestroysTheAwaitedChild)
{
    int destroyed = 0;
    Stepper& s = world.CreateObject("s").AddComponent<Stepper>(&marks, true);
    SequenceHandle h = s.StartSequence(Parent(&marks, &destroyed));
    EXPECT_TRUE(s.IsSequenceRunning(h));
    s.StopSequence(h);
    EXPECT_EQ(destroyed, 2);
    Run(2);
    EXPECT_EQ(marks, (Marks{"a@0", "i@0", "b@0", "x@0"}));
}

TEST_F(SequenceTest, DestroyedOwnerResumesNothing)
{
    int destroyed = 0;
    Stepper& s = world.CreateObject("s").AddComponent<Stepper>(&marks, true);
    s.StartSequence(Forever(&marks, &destroyed, "f"));
    s.StartSequence(Parent(&marks, &destroyed));
    Run(1);
    marks.clear();
    world.Destroy(&s.Owner());
    EXPECT_EQ(destroyed, 3) << "frames go at once, not at the end of the frame";
    Run(3);
    EXPECT_TRUE(marks.empty());
}

TEST_F(SequenceTest, OwnerDestroyedByItsOwnSequence)
{
    int destroyed = 0;
    Stepper& s = world.CreateObject("s").AddComponent<Stepper>(&marks, true);
    s.OnUpdate = [&](std::uint64_t frame)
    {
        if (frame == 1)
            s.StartSequence(
                [](World* w, SceneObject* o, int* d) -> Sequence
                {
                    FrameGuard guard{d};
                    co_await NextFrame{};
                    w->Destroy(o);
                    co_await NextFrame{};
                    ADD_FAILURE() << "resumed after its owner was destroyed";
                }(&world, &s.Owner(), &destroyed));
    };
    Run(4);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(SequenceTest, ASequenceStartedOnAnotherBehaviourBelongsToIt)
{
    int destroyed = 0;
    Stepper& a = world.CreateObject("a").AddComponent<Stepper>(&marks, true);
    Stepper& b = world.CreateObject("b").AddComponent<Stepper>(&marks, true);
    a.StartSequence(StartsOnAnother(&marks, &b, &destroyed));
    EXPECT_EQ(a.Sequences().Count(), 1u);
    EXPECT_EQ(b.Sequences().Count(), 1u);
    Run(1);
    world.Destroy(&b.Owner());
    EXPECT_EQ(destroyed, 1);
    Run(1);
    EXPECT_EQ(marks, (Marks{"mine@1", "other@1"}));
}

TEST_F(SequenceTest, DeactivationStopsSequencesAndInactiveObjectsStartNone)
{
    int destroyed = 0;
    Stepper& s = world.CreateObject("s").AddComponent<Stepper>(&marks, true);
    s.StartSequence(Forever(&marks, &destroyed, "f"));
    s.SetEnabled(false);
    Run(1);
    EXPECT_EQ(marks, (Marks{"f@1"})) << "a disabled behaviour's sequences still run";
    s.Owner().SetActive(false);
    EXPECT_EQ(destroyed, 1);

    std::vector<std::string> errors;
    Log::Sink previous = Log::SetSink([&](LogLevel, std::string_view source, std::string_view)
                                      { errors.emplace_back(source); });
    SequenceHandle h = s.StartSequence(Forever(&marks, &destroyed, "g"));
    Log::SetSink(previous);
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(errors, (std::vector<std::string>{"Behaviour::StartSequence"}));
    EXPECT_EQ(destroyed, 1) << "the refused sequence never ran (LeakSanitizer checks it is freed)";
    s.Owner().SetActive(true);
    Run(1);
    EXPECT_EQ(marks, (Marks{"f@1"}));
}
