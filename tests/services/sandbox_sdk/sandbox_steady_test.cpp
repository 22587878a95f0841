// The sandbox SDK's share of a steady frame: with nothing to send and no screen shown, its frame
// allocates nothing (it runs every tick of the desktop game).

#include "sandbox_fixture.h"

#include "allocation_counter.h"

namespace loopway::test
{
namespace
{
class SandboxSteadyTest : public SandboxFixture
{
};
} // namespace

TEST_F(SandboxSteadyTest, AQuietFrameOnTheTitleAllocatesNothing)
{
    StartSandbox();
    ASSERT_TRUE(UntilSandboxIdle());
    Frames(150); // past the first second's one-off work
    ASSERT_EQ(Top(), GameState::Title);
    test_support::AllocationCounter counter;
    Frames(240);
    EXPECT_EQ(counter.Stop(), 0);
}
} // namespace loopway::test
