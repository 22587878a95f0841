#include "ui/narrative_view.h"

#include "content/ui/narrative_layout.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/run_fixture.h"
#include "game/narrative.h"

#include <gtest/gtest.h>

using namespace loopway;
using namespace loopway::test;

namespace
{
class NarrativeViewTest : public RunFixture
{
  protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        mIcons = BuildNarrativeIcons();
        mBubble = BuildNarrativeBubble(*mCanvasObject, mIcons);
        mBubble.View->Init(mContext->GetScene());
    }
    void TearDown() override
    {
        mWorld->Destroy(mBubble.Root);
        RunFixture::TearDown();
    }
    NarrativeIcons mIcons;
    NarrativeLayout mBubble;
};
} // namespace

TEST_F(NarrativeViewTest, IconAndParticlesFollowTheIconAndTheViewHidesOnRunEvents)
{
    EXPECT_FALSE(mBubble.Root->ActiveSelf()) << "hidden on creation";
    struct Case
    {
        NarrativeIcon icon;
        bool iconShown;
        bool particles;
    };
    const Case cases[] = {{NarrativeIcon::None, false, false},
                          {NarrativeIcon::Next, true, true},
                          {NarrativeIcon::Retry, true, false}};
    Narrative& narrative = mContext->GetNarrative();
    for (const Case& c : cases)
    {
        narrative.SetContents(c.icon, "Main", "Second");
        EXPECT_TRUE(mBubble.Root->ActiveSelf());
        EXPECT_EQ(mBubble.View->mIcon->IsEnabled(), c.iconShown) << int(c.icon);
        EXPECT_EQ(mBubble.View->mBubbleParticles->ActiveSelf(), c.particles) << int(c.icon);
        EXPECT_EQ(mBubble.View->mText->GetText(), "Main");
        EXPECT_EQ(mBubble.View->mSubtext->GetText(), "Second");
        if (c.icon != NarrativeIcon::None)
        {
            EXPECT_EQ(mBubble.View->mIcon->Sprite(), mIcons.Sprites[std::size_t(c.icon)]);
        }
    }

    mController->StartLevel(CLEAR_LEVEL, LevelMode::Retry, ChallengeType::Regular, nullptr);
    EXPECT_FALSE(mBubble.Root->ActiveSelf()) << "a level start hides it";
    narrative.FireNarrativeChangedEvent();
    EXPECT_TRUE(mBubble.Root->ActiveSelf());
    mController->StopLevel();
    EXPECT_FALSE(mBubble.Root->ActiveSelf()) << "a cancel hides it";
    EXPECT_FALSE(mBubble.View->mBubbleParticles->ActiveSelf());
}
