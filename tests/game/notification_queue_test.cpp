/*
 * Checks that a queue of notification controllers asks its entries in order, waits while one is
 * showing, and calls a completion callback once the last entry is done. Test controllers either
 * show a popup and call back when it closes, or keep the callback for the test to misuse.
 * Controller requests, popup openings and closings and the completion go into one shared event
 * list, so the expectations fix the order across all of them. The queue receives plain pointers,
 * so each test keeps its controllers alive beside it.
 */
#include "game/notification_queue.h"

#include "game/notification_controller.h"
#include "game/popup_manager.h"
#include "ui/popup_test_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace loopway;
using Events = std::vector<std::string>;

namespace
{
/// A controller that shows its popup when it has something to show, the way the game's controllers
/// do: through PopupNotification.
class PopupController final : public NotificationController
{
  public:
    PopupController(Popup popup, bool hasSomething, Events* log)
        : mPopup(popup), mHas(hasSomething), mLog(log)
    {
    }
    // Returning false means nothing was shown, and the callback is then left uncalled, since the
    // queue moves on by itself. Returning true promises one later call, made here when the popup
    // closes.
    bool Show(NotificationCallback callback) override
    {
        mLog->push_back("ask " + std::string(PopupName(mPopup)));
        ++mAsked;
        if (!mHas)
            return false;
        // The wait is a member because destroying it stops the listening; a local one would end
        // with this method and the queue would never advance.
        mWait.Open(mPopup,
                   [this, callback = std::move(callback)]
                   {
                       ++mCalledBack;
                       callback();
                   });
        return true;
    }
    int mAsked = 0;
    int mCalledBack = 0;

  private:
    Popup mPopup;
    bool mHas;
    // Not owned. It points at the event list of the fixture, so requests line up with the popup
    // events recorded there.
    Events* mLog;
    PopupNotification mWait;
};

/// Breaks the contract on purpose: keeps its callback so the test can call it at will.
class KeepingController final : public NotificationController
{
  public:
    // Claims to be showing without opening a popup, so the queue waits until the test itself calls
    // the stored callback.
    bool Show(NotificationCallback callback) override
    {
        mCallback = std::move(callback);
        return true;
    }
    NotificationCallback mCallback;
};

class NotificationQueueTest : public test::PopupFixture
{
  protected:
    std::unique_ptr<PopupController> Make(Popup popup, bool has)
    {
        return std::make_unique<PopupController>(popup, has, &mEvents);
    }
    NotificationCallback Done()
    {
        return [this]
        {
            ++mDone;
            mEvents.push_back("done");
        };
    }
    int mDone = 0;
};
} // namespace

TEST_F(NotificationQueueTest, NothingToShowCallsBackSynchronously)
{
    auto a = Make(Popup::SkinUnlocked, false);
    auto b = Make(Popup::StarterPack, false);
    NotificationQueue queue({a.get(), b.get()});
    queue.ShowPendingNotifications(Done());
    // Both entries decline, so the completion has already run when the call returns.
    EXPECT_EQ(mEvents, (Events{"ask SkinUnlocked", "ask StarterPack", "done"}));
    EXPECT_FALSE(queue.IsShowing());

    NotificationQueue empty({});
    empty.ShowPendingNotifications(Done());
    // One completion came from the first queue and one from the queue without entries, which
    // finishes at once.
    EXPECT_EQ(mDone, 2);
}

TEST_F(NotificationQueueTest, OnlyTheMiddleEntryShowsAndTheQueueWaitsForItsPopup)
{
    auto a = Make(Popup::StarterPack, false);
    auto b = Make(Popup::MissionProgress, true);
    auto c = Make(Popup::RateUs, false);
    NotificationQueue queue({a.get(), b.get(), c.get()});
    queue.ShowPendingNotifications(Done());
    EXPECT_EQ(mDone, 0);
    EXPECT_TRUE(queue.IsShowing());
    EXPECT_EQ(ShownPopups(), std::vector<Popup>{Popup::MissionProgress});

    // Other popups opening and closing on top do not end the notification.
    mManager->OpenPopup(Popup::Store);
    // Closes Store, which lies on top of MissionProgress; the queue must react only to the popup
    // its entry opened.
    mManager->ClosePopup();
    EXPECT_EQ(mDone, 0);

    mManager->ClosePopup();
    // RateUs is asked and the completion runs while MissionProgress is still being closed, so both
    // come before "all closed".
    EXPECT_EQ(mEvents, (Events{"ask StarterPack", "ask MissionProgress", "open MissionProgress", "open Store",
                               "close Store", "close MissionProgress", "ask RateUs", "done", "all closed"}));
    EXPECT_EQ(b->mCalledBack, 1);
}

TEST_F(NotificationQueueTest, ChainedNotificationsOpenFromInsideTheCloseWithoutAllClosedBetween)
{
    auto a = Make(Popup::StarterPack, true);
    auto b = Make(Popup::MissionProgress, true);
    auto c = Make(Popup::RateUs, true);
    NotificationQueue queue({a.get(), b.get(), c.get()});
    int frozenChanges = 0;
    mManager->OnAllPopupsClosed.Add([&frozenChanges] { ++frozenChanges; });

    queue.ShowPendingNotifications(Done());
    mManager->ClosePopup();
    // The next popup was opened during the close, so the stack did not run empty and the mask
    // stays on.
    EXPECT_TRUE(mMask->IsEnabled());
    mManager->ClosePopup();
    EXPECT_EQ(frozenChanges, 0);
    mManager->ClosePopup();

    EXPECT_EQ(mEvents, (Events{"ask StarterPack", "open StarterPack", "close StarterPack",
                               "ask MissionProgress", "open MissionProgress", "close MissionProgress",
                               "ask RateUs", "open RateUs", "close RateUs", "done", "all closed"}));
    // Three popups closed, but only the last close left none open, so the event fired once.
    EXPECT_EQ(frozenChanges, 1);
    for (auto* controller : {a.get(), b.get(), c.get()})
        EXPECT_EQ(controller->mCalledBack, 1);
    EXPECT_FALSE(mMask->IsEnabled());
}

TEST_F(NotificationQueueTest, EachPassStartsAgainFromTheFirstEntry)
{
    auto a = Make(Popup::SkipLevel, true);
    auto b = Make(Popup::RateUs, false);
    NotificationQueue queue({a.get(), b.get()});
    for (int pass = 1; pass <= 2; ++pass)
    {
        queue.ShowPendingNotifications(Done());
        mManager->ClosePopup();
        EXPECT_EQ(mDone, pass);
    }
    EXPECT_EQ(a->mAsked, 2);
    EXPECT_EQ(b->mAsked, 2);
}

TEST_F(NotificationQueueTest, CompletionMayStartTheNextPass)
{
    auto a = Make(Popup::SkipLevel, false);
    NotificationQueue queue({a.get()});
    int passes = 0;
    // Needs a named std::function because the body passes itself on as the next completion, which
    // a lambda held in an auto variable cannot do. Since the entry declines, the passes nest
    // inside one another: the first two completions start another and the third stops.
    std::function<void()> again = [&]
    {
        if (++passes < 3)
            queue.ShowPendingNotifications(again);
    };
    queue.ShowPendingNotifications(again);
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(a->mAsked, 3);
}

TEST_F(NotificationQueueTest, RepeatedOrStaleCallbacksAreIgnored)
{
    KeepingController keeper;
    auto after = Make(Popup::RateUs, false);
    NotificationQueue queue({&keeper, after.get()});
    queue.ShowPendingNotifications(Done());
    // A copy, because the next pass makes the controller overwrite its stored callback.
    NotificationCallback first = keeper.mCallback;
    first();
    first(); // a second call back from the same entry
    EXPECT_EQ(mDone, 1);
    EXPECT_EQ(after->mAsked, 1);

    // A restarted pass abandons the one waiting; a late call back from it does not advance the new one.
    queue.ShowPendingNotifications(Done());
    NotificationCallback stale = keeper.mCallback;
    queue.ShowPendingNotifications(Done());
    // This belongs to the second pass, which the third replaced, so the count stays at 1.
    stale();
    EXPECT_EQ(mDone, 1);
    keeper.mCallback();
    // One completion from the first pass and one from the third; the abandoned second pass never
    // reports, so the total is not 3.
    EXPECT_EQ(mDone, 2);
}

TEST_F(NotificationQueueTest, CallbackAfterTheQueueIsGoneDoesNothing)
{
    KeepingController keeper;
    {
        NotificationQueue queue({&keeper});
        queue.ShowPendingNotifications(Done());
    }
    // The controller outlives the queue and still holds its callback, so the call has to notice
    // that the queue is gone, and the completion is dropped with it.
    keeper.mCallback();
    EXPECT_EQ(mDone, 0);
}

TEST_F(NotificationQueueTest, ContractBreachesFailLoudly)
{
    // Calls back before Show has returned, then claims to be showing, so the queue would be told
    // to advance before it knows that it has to wait.
    struct Eager final : NotificationController
    {
        bool Show(NotificationCallback callback) override
        {
            callback();
            return true;
        }
    } eager;
    NotificationQueue queue({&eager});
    EXPECT_DEATH(queue.ShowPendingNotifications(Done()), "from inside Show");
    // The previous breach happened in a child process, so this queue has not started a pass and
    // can be used again.
    EXPECT_DEATH(queue.ShowPendingNotifications(nullptr), "needs a completion callback");
    EXPECT_DEATH(NotificationQueue({nullptr}), "null NotificationController");
}

TEST_F(NotificationQueueTest, PopupNotificationCancelledStopsListening)
{
    // Declared outside the inner block because the callback refers to it and the popup closes
    // after that block.
    int calls = 0;
    {
        PopupNotification wait;
        wait.Open(Popup::SkinUnlocked, [&calls] { ++calls; });
        EXPECT_TRUE(wait.IsWaiting());
    } // destroyed while its popup is still open
    mManager->ClosePopup();
    // Destroying the wait cancels it, so closing the popup afterwards reaches no callback.
    EXPECT_EQ(calls, 0);
}
