// The quit question: close and No only close it; Yes closes, logs "QuitApplication", then quits.
// None of them reports a click.

#include "ui/exit_confirmation_popup.h"

#include "content/ui/exit_confirmation_layout.h"
#include "content/ui/popup_layer.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "game/ui_event_dispatcher.h"
#include "progression/prefs_fixture.h"

#include <gtest/gtest.h>

using namespace loopway;

using ExitConfirmationPopupTest = test::PrefsFixture;

// Gathers the quit callback, the button sound, the click report and the manager's close event in
// one string list, then presses each of the three buttons on a newly opened popup. Comparing the
// whole list checks order as well as presence: Yes has to give sound, closed, quit, in that order.
// A reported click would add an entry and fail the comparison.
TEST_F(ExitConfirmationPopupTest, OnlyYesQuitsAndNothingIsReported)
{
    engine::World world;
    PopupLayer layer = BuildPopupLayer(world, world.Layers().Add("Popups", 20));
    std::vector<std::string> events;
    ExitConfirmationLayout exit = BuildExitConfirmationPopup(layer, [&] { events.push_back("quit"); });
    auto sound = ButtonSound::OnPlay.Add([&] { events.push_back("sound"); });
    auto click = UiEventDispatcher::OnClick.Add([&](const ClickInfo&) { events.push_back("click"); });
    layer.manager->OnPopupClosed.Add([&](Popup) { events.push_back("closed"); });
    struct Case
    {
        engine::Button* button;
        std::vector<std::string> expected;
        bool quitLogged;
    };
    const Case cases[] = {
        {exit.CloseButton, {"sound", "closed"}, false},
        {exit.NoButton, {"sound", "closed"}, false},
        {exit.YesButton, {"sound", "closed", "quit"}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button->Owner().Name());
        events.clear();
        mLog.clear();
        layer.manager->OpenPopup(Popup::ExitConfirmation);
        c.button->OnClick.Raise();
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(layer.manager->IsAnyPopupOpen());
        EXPECT_EQ(LogContains("QuitApplication"), c.quitLogged);
    }
    // Both events are static and outlive the test, while their handlers capture the local list by
    // reference; left registered, a later raise would write to a destroyed vector.
    ButtonSound::OnPlay.Remove(sound);
    UiEventDispatcher::OnClick.Remove(click);
}
