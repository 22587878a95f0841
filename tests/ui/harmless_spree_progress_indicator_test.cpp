// The four slots of the mission's progress.

#include "ui/harmless_spree_progress_indicator.h"

#include "mission_fixture.h"

#include "engine/ui/image.h"
#include "ui/mission_progress_popup.h"

#include <gtest/gtest.h>

namespace loopway::test
{
namespace
{
// Checks how a progress number turns into four slots, first by calling Show directly, then by
// opening the popup with the progress set on the mission. The first test writes each row as a
// four-letter string, so that one comparison covers visibility, colour and position. The second
// reads the slots one by one.
class HarmlessSpreeProgressIndicatorTest : public MissionFixture
{
};
} // namespace

TEST_F(HarmlessSpreeProgressIndicatorTest, ClearedSlotsShowFiguresAndTheNextSlotIsLit)
{
    using I = HarmlessSpreeProgressIndicator;
    // Per slot: F a figure, A a numbered circle in the active colour, I one in the inactive colour.
    const struct
    {
        // Values outside 0 to 4 act like the nearest end: 7 gives four figures and -1 the same row
        // as 0.
        int progress;
        const char* slots;
    } cases[] = {
        {0, "AIII"}, {1, "FAII"}, {2, "FFAI"}, {3, "FFFA"}, {4, "FFFF"}, {7, "FFFF"}, {-1, "AIII"},
    };
    I& indicator = *mProgress.Progress;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.progress);
        // One indicator serves all cases, and the last step goes from 7 to -1, so Show has to take
        // figures away as well as add them.
        indicator.Show(c.progress);
        std::string slots;
        for (std::size_t i = 0; i < 4; ++i)
        {
            const bool figure = indicator.mStickmanImages[i]->Owner().ActiveSelf();
            const bool circle = indicator.mCircleImages[i]->Owner().ActiveSelf();
            EXPECT_EQ(indicator.mLabels[i]->Owner().ActiveSelf(), circle) << "a label goes with its circle";
            EXPECT_NE(figure, circle);
            // A circle in neither colour adds '?', which no expected row contains, so a wrong
            // colour cannot pass as inactive.
            if (figure)
                slots += 'F';
            else
                slots += indicator.mCircleImages[i]->GetColor() == I::ACTIVE_COLOR     ? 'A'
                         : indicator.mCircleImages[i]->GetColor() == I::INACTIVE_COLOR ? 'I'
                                                                                       : '?';
        }
        EXPECT_EQ(slots, c.slots);
    }
}

TEST_F(HarmlessSpreeProgressIndicatorTest, ShowingThePopupShowsTheMissionsProgress)
{
    // Status and progress are set before the popup opens and Show is not called here, so the row
    // FFAI has to come from opening it.
    mState->MarkMissionReadyToUnlock(MissionId::HarmlessSpree);
    mMission->SetCurrentProgress(2);
    ASSERT_TRUE(MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto));
    const auto& figures = mProgress.Progress->mStickmanImages;
    EXPECT_TRUE(figures[0]->Owner().ActiveSelf());
    EXPECT_TRUE(figures[1]->Owner().ActiveSelf());
    EXPECT_FALSE(figures[2]->Owner().ActiveSelf());
    EXPECT_EQ(mProgress.Progress->mCircleImages[2]->GetColor(), HarmlessSpreeProgressIndicator::ACTIVE_COLOR);
    EXPECT_EQ(mProgress.Progress->mCircleImages[3]->GetColor(),
              HarmlessSpreeProgressIndicator::INACTIVE_COLOR);
}
} // namespace loopway::test
