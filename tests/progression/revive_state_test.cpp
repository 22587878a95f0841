#include "progression/revive_state.h"

#include "flow/run_fixture.h"

#include <gtest/gtest.h>

using namespace loopway;
using namespace loopway::test;

namespace
{
/// No rewarded video can be shown.
class NoVideoRvService final : public RvService
{
  protected:
    bool IsRvAvailableImpl() override { return false; }
    void ShowRvImpl(RvCallback callback) override { callback(false); }
};

class ReviveStateTest : public RunFixture
{
};
} // namespace

TEST_F(ReviveStateTest, PriceFollowsTheDeathsOfTheRunAndStaysAtTheLastBeyondThree)
{
    const int expected[] = {0, 10, 25, 50, 50, 50};
    for (int deaths = 0; deaths < 6; ++deaths)
    {
        mReviveState->Reset();
        for (int i = 0; i < deaths; ++i)
            mReviveState->RequestRevive();
        EXPECT_EQ(mReviveState->RequiredCoins(), expected[deaths]) << deaths << " deaths";
        EXPECT_EQ(mReviveState->HasRevives(), deaths <= ReviveState::MAX_REVIVES) << deaths << " deaths";
    }
}

TEST_F(ReviveStateTest, StatusChecksTheScoreThenTheRevivesLeftThenTheVideo)
{
    mContext->Progress().AddSpanSegment(0, 3.1415927f); // half the circle
    struct Case
    {
        float minimum;
        int deaths;
        bool video;
        ReviveStatus expected;
    };
    const Case cases[] = {
        {0.6f, 4, false, ReviveStatus::NotOffered},     {0.4f, 4, false, ReviveStatus::NoRevivesLeft},
        {0.4f, 3, false, ReviveStatus::RvNotAvailable}, {0.4f, 1, true, ReviveStatus::Offered},
        {0.5f, 3, true, ReviveStatus::Offered}, // reaching the minimum exactly counts
    };
    for (const Case& c : cases)
    {
        if (c.video)
            RvService::Instance().SetServiceImplementation(std::make_unique<NullRvService>());
        else
            RvService::Instance().SetServiceImplementation(std::make_unique<NoVideoRvService>());
        mReviveState->Reset();
        for (int i = 0; i < c.deaths; ++i)
            mReviveState->RequestRevive();
        EXPECT_EQ(mReviveState->DetermineReviveState(c.minimum), c.expected)
            << ReviveStatusName(c.expected) << " expected";
        EXPECT_EQ(mReviveState->CanRevive(c.minimum),
                  c.expected == ReviveStatus::Offered || c.expected == ReviveStatus::RvNotAvailable);
    }
    RvService::Instance().SetServiceImplementation(std::make_unique<NullRvService>());
}
