#pragma once
// NotificationController: one optional notification of a NotificationQueue.
//
// Contract:
//  - Show(callback) returns false when there is nothing to show now; callback is then never called.
//  - It returns true when it started showing (as a rule: subscribed to PopupManager.OnPopupClosed
//    and opened its popup). It then calls callback exactly once, later, when its popup has closed:
//    it ignores closings of other popups, unsubscribes, clears its stored callback, then calls it.
//  - It never calls callback from inside Show.
// PopupNotification below does the popup part of this for controllers that show one popup.

#include "engine/core/assert.h"
#include "engine/core/event.h"
#include "game/popup.h"
#include "game/popup_manager.h"

#include <functional>
#include <utility>

namespace loopway
{
/// Called once when a notification (or a whole queue pass) is done.
using NotificationCallback = std::function<void()>;

class NotificationController
{
  public:
    virtual ~NotificationController() = default;
    /// Starts showing the notification if there is one; see the file comment for the contract.
    virtual bool Show(NotificationCallback callback) = 0;
};

/// Waits for one popup to close, then calls back once; the building block of a controller's Show:
///     if (!HasSomethingToShow()) return false;
///     mWait.Open(Popup::SkipLevel, std::move(callback));   // or Watch(...) then open it yourself
///     return true;
/// Destroying it while waiting unsubscribes and drops the callback.
class PopupNotification
{
  public:
    PopupNotification() = default;
    PopupNotification(const PopupNotification&) = delete;
    PopupNotification& operator=(const PopupNotification&) = delete;
    ~PopupNotification() { Cancel(); }

    /// Starts waiting for `popup` to close, without opening it (for popups opened by a Show helper
    /// of their own). Asserts when already waiting or without a PopupManager.
    void Watch(Popup popup, NotificationCallback callback)
    {
        LOOPWAY_ASSERT(!IsWaiting(), "PopupNotification::Watch while already waiting for a popup to close");
        LOOPWAY_ASSERT(callback, "PopupNotification::Watch needs a callback");
        mManager = &PopupManager::Instance();
        mPopup = popup;
        mCallback = std::move(callback);
        mHandle = mManager->OnPopupClosed.Add([this](Popup closed) { OnPopupClosed(closed); });
    }
    /// Watch, then open the popup.
    void Open(Popup popup, NotificationCallback callback)
    {
        Watch(popup, std::move(callback));
        mManager->OpenPopup(popup);
    }
    /// Stops waiting without calling back.
    void Cancel()
    {
        if (mManager)
            mManager->OnPopupClosed.Remove(mHandle);
        mManager = nullptr;
        mHandle = {};
        mCallback = nullptr;
    }
    bool IsWaiting() const { return mManager != nullptr; }

  private:
    void OnPopupClosed(Popup closed)
    {
        if (closed != mPopup)
            return;
        NotificationCallback callback = std::move(mCallback);
        Cancel();
        callback(); // last: it may start the next notification, or destroy this object
    }

    PopupManager* mManager = nullptr;
    engine::EventHandle mHandle;
    Popup mPopup = Popup::Menu;
    NotificationCallback mCallback;
};
} // namespace loopway
