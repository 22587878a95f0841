#include "platform/headless/headless_backend.h"

#include "engine/core/time.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace loopway;
using namespace loopway::engine;

namespace
{
// Notes the frames on which finger 0 begins and ends.
class TouchWatcher : public Cloneable<TouchWatcher, Behaviour>
{
  public:
    std::vector<std::string> Seen;
    void Update() override
    {
        const InputState& input = GetWorld().Input();
        if (input.TouchCount() == 0)
            return;
        TouchPhase phase = input.GetTouch(0).Phase;
        if (phase == TouchPhase::Began || phase == TouchPhase::Ended)
            Seen.push_back((phase == TouchPhase::Began ? "began@" : "ended@") +
                           std::to_string(Time::FrameCount()));
    }
};

std::string RunCommand(const std::string& command, int& status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    status = pclose(pipe);
    return out;
}
} // namespace

TEST(HeadlessBackend, ScriptedTouchesArriveOnTheTickTheyHappenIn)
{
    Time::Reset();
    World world;
    platform::HeadlessBackend backend(world, {.TickSeconds = 0.1});
    auto& watcher = world.CreateObject("w").AddComponent<TouchWatcher>();
    // 0.3 is frame 3 exactly; 0.31 falls in frame 4; 0.32 in the same tick still gives its own frame 5.
    auto script = platform::ParseInputScript("press 0.3\nrelease 0.31\npress 0.32\nrelease 0.7\n", "test");
    ASSERT_TRUE(script);
    backend.SetScript(*script);
    EXPECT_EQ(backend.RunFrames(10), 10u);
    EXPECT_EQ(watcher.Seen, (std::vector<std::string>{"began@3", "ended@4", "began@5", "ended@7"}));
    EXPECT_EQ(backend.FramesRun(), 10u);
    EXPECT_NEAR(backend.SecondsRun(), 1.0, 1e-12);
    EXPECT_FLOAT_EQ(world.Input().ScreenSize().x, 1080);
}

TEST(HeadlessBackend, StopRequestEndsTheRunAfterTheCurrentFrame)
{
    struct Stopper : Cloneable<Stopper, Behaviour>
    {
        platform::HeadlessBackend* Backend = nullptr;
        void Update() override
        {
            if (Time::FrameCount() == 4)
                Backend->RequestStop();
        }
    };
    Time::Reset();
    World world;
    platform::HeadlessBackend backend(world);
    world.CreateObject("s").AddComponent<Stopper>().Backend = &backend;
    EXPECT_EQ(backend.RunFrames(100), 4u);
    EXPECT_TRUE(backend.IsStopRequested());
}

TEST(HeadlessCommandLine, FramesPrintOneJsonLineAndNoFramesIsAnError)
{
    int status = -1;
    std::string out =
        RunCommand(std::string(LOOPWAY_BINARY) + " --headless --frames 60 --tick-rate 60", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "{\"frames\":60,\"seconds\":1.0}\n");
    out = RunCommand(std::string(LOOPWAY_BINARY) + " --headless 2>&1", status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("--frames"), std::string::npos) << out;
}
