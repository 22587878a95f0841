// The two notices: both buttons of each close it with the sound, then report under its own location.

#include "content/ui/notice_popup_layout.h"

#include "content/ui/popup_layer.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "game/ui_event_dispatcher.h"

#include <gtest/gtest.h>

using namespace loopway;

// Builds a world holding a popup layer with the two notices, then records three sources of events
// in one list: the button sound, the manager's closing of a popup and the reported click. Because
// they share one list, comparing it checks the order of the events as well as their presence. The
// notices are opened through the manager, and raising a button's click event stands in for a tap.
TEST(NoticePopupLayout, BothButtonsCloseTheNoticeThenReportUnderItsLocation)
{
    engine::World world;
    PopupLayer layer = BuildPopupLayer(world, world.Layers().Add("Popups", 20));
    const NoticePopupLayout noInternet = BuildNoInternetPopup(layer);
    const NoticePopupLayout restore = BuildRestorePopup(layer);
    std::vector<std::string> events;
    auto sound = ButtonSound::OnPlay.Add([&] { events.push_back("sound"); });
    auto click = UiEventDispatcher::OnClick.Add(
        [&](const ClickInfo& c) { events.push_back("click " + c.location + "/" + c.buttonName); });
    layer.manager->OnPopupClosed.Add([&](Popup p)
                                     { events.push_back("closed " + std::string(PopupName(p))); });
    struct Case
    {
        Popup popup;
        const NoticePopupLayout& layout;
        const char* location;
    };
    for (const Case& c : {Case{Popup::NoInternet, noInternet, "noInternetPopup"},
                          Case{Popup::RestoreSuccessful, restore, "restorePopup"}})
    {
        EXPECT_EQ(layer.manager->GetPopupObject(c.popup), c.layout.Root);
        // The OK button is expected to report the name "closeButton" too, so the two buttons share
        // one expected list.
        for (engine::Button* button : {c.layout.CloseButton, c.layout.OkButton})
        {
            events.clear();
            layer.manager->OpenPopup(c.popup);
            button->OnClick.Raise();
            EXPECT_EQ(events,
                      (std::vector<std::string>{"sound", "closed " + std::string(PopupName(c.popup)),
                                                "click " + std::string(c.location) + "/closeButton"}));
            EXPECT_FALSE(layer.manager->IsAnyPopupOpen());
        }
    }
    // These two events are static and outlive the test, while their listeners hold a reference to
    // the local list.
    ButtonSound::OnPlay.Remove(sound);
    UiEventDispatcher::OnClick.Remove(click);
}
