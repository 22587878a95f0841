/*
 * Drives a popup manager through opening, closing and the hardware back button, and judges it
 * mostly by the order of lines in one shared log, mEvents. The manager's events appear there as
 * lines such as "open Store" or "all closed", and the receiver behaviours that some tests attach
 * to popup objects push their own lines into the same vector. One comparison therefore checks both
 * what happened and in which order, across messages and events. Popups form a stack: the tests
 * expect only the top one to be shown, and the mask to stay on until the stack is empty.
 */
#include "game/popup_manager.h"

#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "game/popup_behaviour.h"
#include "ui/popup_test_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace loopway;
using Events = std::vector<std::string>;

namespace
{
/// Records the messages it hears into a shared log, and answers the back button as told.
class Receiver final : public engine::Cloneable<Receiver, engine::Behaviour>,
                       public PopupOpenedReceiver,
                       public HardwareBackButtonReceiver
{
  public:
    // Keeps only a pointer to the log, so the vector must outlive the component; the tests pass
    // the fixture's mEvents.
    Receiver(std::vector<std::string>* log, std::string name, bool closeOnBack)
        : mLog(log), mName(std::move(name)), mCloseOnBack(closeOnBack)
    {
    }
    void OnPopupOpened() override { mLog->push_back(mName + " opened"); }
    // Logs first, then runs the hook, then answers, so anything the hook causes is logged after
    // the "back" line.
    bool OnHardwareBackButtonClicked() override
    {
        mLog->push_back(mName + " back");
        // Calling an empty std::function throws, and most tests leave the hook unset.
        if (OnBack)
            OnBack();
        // Fixed at construction and returned even when the hook has already closed the popup,
        // which is the situation the self-closing test needs.
        return mCloseOnBack;
    }
    std::function<void()> OnBack;

  private:
    std::vector<std::string>* mLog;
    std::string mName;
    bool mCloseOnBack;
};

// Hears openings but has no back button answer, so the opened message is also tested on a second
// component type.
class OpenedOnly final : public engine::Cloneable<OpenedOnly, engine::Behaviour>, public PopupOpenedReceiver
{
  public:
    explicit OpenedOnly(std::vector<std::string>* log) : mLog(log) {}
    void OnPopupOpened() override { mLog->push_back("plain opened"); }

  private:
    std::vector<std::string>* mLog;
};

class PopupManagerTest : public test::PopupFixture
{
};
} // namespace

TEST_F(PopupManagerTest, StartsClosedWithTheMaskOffAndBecomesInstance)
{
    EXPECT_EQ(&PopupManager::Instance(), mManager);
    EXPECT_FALSE(mManager->IsAnyPopupOpen());
    EXPECT_FALSE(mMask->IsEnabled());
    EXPECT_TRUE(ShownPopups().empty());
}

TEST_F(PopupManagerTest, StackShowsOnlyTheTopAndTheMaskUntilTheLastCloses)
{
    mManager->OpenPopup(Popup::Revive);
    mManager->OpenPopup(Popup::Store);
    // Comparing the whole list also fails if Revive is still shown underneath Store.
    EXPECT_EQ(ShownPopups(), std::vector<Popup>{Popup::Store});
    EXPECT_EQ(mManager->Top(), Popup::Store);
    EXPECT_EQ(mManager->OpenPopupCount(), 2u);
    EXPECT_TRUE(mManager->IsOpen(Popup::Revive));
    EXPECT_TRUE(mMask->IsEnabled());

    // The stack goes from two entries to one: Revive is shown again, the mask stays on and no "all
    // closed" is logged yet.
    mManager->ClosePopup();
    EXPECT_EQ(ShownPopups(), std::vector<Popup>{Popup::Revive});
    EXPECT_TRUE(mMask->IsEnabled());
    EXPECT_EQ(mEvents, (Events{"open Revive", "open Store", "close Store"}));

    mManager->ClosePopup();
    EXPECT_TRUE(ShownPopups().empty());
    EXPECT_FALSE(mMask->IsEnabled());
    EXPECT_FALSE(mManager->IsAnyPopupOpen());
    EXPECT_EQ(mEvents, (Events{"open Revive", "open Store", "close Store", "close Revive", "all closed"}));
}

TEST_F(PopupManagerTest, OpenedMessageGoesToEveryReceiverInComponentOrderBeforeTheEvent)
{
    // The order of these two calls is the order expected in the log: "first opened", then "plain
    // opened".
    Object(Popup::Store).AddComponent<Receiver>(&mEvents, "first", true);
    Object(Popup::Store).AddComponent<OpenedOnly>(&mEvents);
    Object(Popup::Revive).AddComponent<Receiver>(&mEvents, "revive", true);

    mManager->OpenPopup(Popup::Revive);
    mManager->OpenPopup(Popup::Store);
    // Coming back on top is not an opening: no message, no event.
    mManager->ClosePopup();
    EXPECT_EQ(mEvents, (Events{"revive opened", "open Revive", "first opened", "plain opened", "open Store",
                               "close Store"}));
}

TEST_F(PopupManagerTest, ThePopupIsActiveAndOnTopWhenItsReceiversHearTheMessage)
{
    // Samples the state from inside the message. Checking after OpenPopup returns would not tell
    // whether the popup was activated and stacked before or after its receivers were told.
    struct Probe final : engine::Cloneable<Probe, engine::Behaviour>, PopupOpenedReceiver
    {
        // Both start false, so the test also fails if the message never arrives.
        bool active = false, onTop = false;
        void OnPopupOpened() override
        {
            active = IsActiveAndEnabled();
            onTop = PopupManager::Instance().Top() == Popup::Menu;
        }
    };
    Probe& probe = Object(Popup::Menu).AddComponent<Probe>();
    mManager->OpenPopup(Popup::Menu);
    EXPECT_TRUE(probe.active);
    EXPECT_TRUE(probe.onTop);
}

TEST_F(PopupManagerTest, BackButtonAsksTheFirstReceiverOfTheTopPopup)
{
    struct Case
    {
        const char* name;
        bool hasReceiver;
        bool answer;
        bool closes;
    };
    // With no receiver the popup closes by default; otherwise the first receiver's answer decides.
    const Case cases[] = {
        {"no receiver closes", false, false, true},
        {"true closes", true, true, true},
        {"false keeps it open", true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once and will run TearDown after the body, so this
        // order keeps the calls paired. Objects taken from the previous world must not be used
        // past this point.
        TearDown(); // a fresh world per case
        SetUp();
        if (c.hasReceiver)
        {
            Object(Popup::MissionProgress).AddComponent<Receiver>(&mEvents, "first", c.answer);
            // Gives the opposite answer to the first, so asking this one as well would show up in
            // the log, and obeying it would flip the result.
            Object(Popup::MissionProgress).AddComponent<Receiver>(&mEvents, "second", !c.answer);
        }
        // Menu lies beneath so that closing the top leaves one entry: Top() stays valid and no
        // "all closed" line joins the expected log.
        mManager->OpenPopup(Popup::Menu);
        mManager->OpenPopup(Popup::MissionProgress);
        // Drops the two "open" lines, leaving only what the back button causes.
        mEvents.clear();

        mManager->ClosePopupDueToBackButton();
        Events expected;
        if (c.hasReceiver)
            expected.push_back("first back"); // only the first one decides
        if (c.closes)
            expected.push_back("close MissionProgress");
        EXPECT_EQ(mEvents, expected);
        EXPECT_EQ(mManager->Top(), c.closes ? Popup::Menu : Popup::MissionProgress);
        EXPECT_EQ(mManager->OpenPopupCount(), c.closes ? 1u : 2u);
    }
}

TEST_F(PopupManagerTest, BackButtonReceiverThatClosesItsOwnPopupDoesNotCloseTheOneBeneath)
{
    Receiver& receiver = Object(Popup::Revive).AddComponent<Receiver>(&mEvents, "revive", true);
    // The hook closes Revive, taking the stack from two entries to one, and the receiver then
    // still answers true. If the manager simply closed the top on that answer, Menu would go too
    // and the count would be 0.
    receiver.OnBack = [this] { mManager->ClosePopup(); };
    mManager->OpenPopup(Popup::Menu);
    mManager->OpenPopup(Popup::Revive);

    mManager->ClosePopupDueToBackButton();
    EXPECT_EQ(mManager->OpenPopupCount(), 1u);
    EXPECT_EQ(mManager->Top(), Popup::Menu);
    EXPECT_TRUE(Shown(Popup::Menu));
}

TEST_F(PopupManagerTest, NextPopupOpenedFromInsideCloseKeepsTheMaskAndSkipsAllClosed)
{
    bool maskSeenOff = false;
    mMask->SetEnabled(true);
    mManager->OnPopupClosed.Add(
        [this, &maskSeenOff](Popup closed)
        {
            // Accumulates over both closings, so one call with the mask off is enough to fail the
            // check at the end.
            maskSeenOff |= !mMask->IsEnabled();
            // Without this condition, closing StarterPack would open it again and the stack would
            // never empty.
            if (closed == Popup::SkinUnlocked)
                mManager->OpenPopup(Popup::StarterPack);
        });
    mManager->OpenPopup(Popup::SkinUnlocked);
    mManager->ClosePopup();
    EXPECT_EQ(ShownPopups(), std::vector<Popup>{Popup::StarterPack});
    EXPECT_TRUE(mMask->IsEnabled());
    mManager->ClosePopup();

    // "all closed" appears once, at the very end: the stack was refilled during the first close,
    // so that close does not count as the last.
    EXPECT_EQ(mEvents, (Events{"open SkinUnlocked", "close SkinUnlocked", "open StarterPack",
                               "close StarterPack", "all closed"}));
    EXPECT_FALSE(maskSeenOff);
    EXPECT_FALSE(mMask->IsEnabled());
}

TEST_F(PopupManagerTest, SamePopupTwiceStaysShownUntilBothEntriesClose)
{
    // Two entries share one object. Closing the upper entry must not hide it, because the entry
    // below is the same popup and is now on top.
    mManager->OpenPopup(Popup::NoInternet);
    mManager->OpenPopup(Popup::NoInternet);
    mManager->ClosePopup();
    EXPECT_TRUE(Shown(Popup::NoInternet));
    EXPECT_EQ(mEvents, (Events{"open NoInternet", "open NoInternet", "close NoInternet"}));
    mManager->ClosePopup();
    EXPECT_FALSE(Shown(Popup::NoInternet));
    EXPECT_EQ(mEvents.back(), "all closed");
}

TEST_F(PopupManagerTest, RegisteringAPopupHidesItUnlessItIsOnTop)
{
    engine::SceneObject& replacement = mWorld->CreateObject("store2");
    mManager->OpenPopup(Popup::Store);
    // Store is on top at this moment, so its new object has to be active; Menu below is not open,
    // so its new object is hidden.
    mManager->SetPopup(Popup::Store, &replacement);
    EXPECT_TRUE(replacement.ActiveSelf());
    engine::SceneObject& other = mWorld->CreateObject("menu2");
    mManager->SetPopup(Popup::Menu, &other);
    EXPECT_FALSE(other.ActiveSelf());
}

TEST_F(PopupManagerTest, MisuseFailsLoudly)
{
    // Each death check runs its statement in a child process, so the stack here stays empty for
    // the checks that follow.
    EXPECT_DEATH(mManager->ClosePopup(), "no popup open");
    EXPECT_DEATH(mManager->ClosePopupDueToBackButton(), "no popup open");
    EXPECT_DEATH((void)mManager->Top(), "no popup open");
    mManager->SetPopup(Popup::Credits, nullptr);
    EXPECT_DEATH(mManager->OpenPopup(Popup::Credits), "no object registered");
    // Destroys the object without touching its registration; opening must still notice that there
    // is nothing left to show.
    mWorld->Destroy(&Object(Popup::Tutorial));
    EXPECT_DEATH(mManager->OpenPopup(Popup::Tutorial), "no object registered");
    EXPECT_DEATH(mWorld->CreateObject("second").AddComponent<PopupManager>(), "second PopupManager");
}

TEST(PopupNameTest, NamesFollowTheTable)
{
    EXPECT_EQ(PopupName(Popup::Menu), "Menu");
    EXPECT_EQ(PopupName(Popup::Store), "Store");
    EXPECT_EQ(PopupName(Popup::ExitConfirmation), "ExitConfirmation");
    // Ties the count to the last enumerator, so adding a popup after ExitConfirmation fails here
    // until the test is updated.
    EXPECT_EQ(static_cast<int>(Popup::ExitConfirmation) + 1, static_cast<int>(POPUP_COUNT));
    // The count is one past the last valid value, the first one without a name.
    EXPECT_EQ(PopupName(static_cast<Popup>(POPUP_COUNT)), "Unknown");
}
