/*
 * Sends clicks and popup openings through the static dispatcher and checks what its listeners
 * receive. Listeners are added, fed and removed in that order, and one last click is sent when
 * none is left.
 */
#include "game/ui_event_dispatcher.h"

#include <gtest/gtest.h>

#include <vector>

using namespace loopway;

TEST(UiEventDispatcherTest, ClicksAndImpressionsReachListenersWithTheirFields)
{
    std::vector<ClickInfo> clicks;
    std::vector<PopupInfo> popups;
    auto c = UiEventDispatcher::OnClick.Add([&](const ClickInfo& info) { clicks.push_back(info); });
    auto p = UiEventDispatcher::OnPopup.Add([&](const PopupInfo& info) { popups.push_back(info); });
    // Leaves out the mission arguments, which must arrive as empty optionals and not as empty
    // strings.
    UiEventDispatcher::NotifyButtonClick("hud", "menuButton");
    UiEventDispatcher::NotifyButtonClick("levelFailedScreen", "statisticsButton", "Regular", "4");
    UiEventDispatcher::NotifyPopupOpen("revivePopup", PopupOpenMode::Auto, "Challenge");
    // The handlers capture local vectors by reference, so they must be gone before this function
    // returns.
    UiEventDispatcher::OnClick.Remove(c);
    UiEventDispatcher::OnPopup.Remove(p);
    UiEventDispatcher::NotifyButtonClick("hud", "coinsButton"); // nobody listens: nothing happens

    // A count of 2 also shows that the later "coinsButton" click was not delivered; stopping here
    // protects the indexing below.
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].location, "hud");
    EXPECT_EQ(clicks[0].buttonName, "menuButton");
    EXPECT_FALSE(clicks[0].missionType.has_value());
    EXPECT_FALSE(clicks[0].missionId.has_value());
    EXPECT_EQ(clicks[1].missionType, "Regular");
    EXPECT_EQ(clicks[1].missionId, "4");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].location, "revivePopup");
    EXPECT_EQ(popups[0].openMode, PopupOpenMode::Auto);
    EXPECT_EQ(popups[0].missionType, "Challenge");
}
