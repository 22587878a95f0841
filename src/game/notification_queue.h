#pragma once
// NotificationQueue: a fixed list of optional notifications shown one after another.
//
// A pass (ShowPendingNotifications) asks the entries in order; an entry with nothing to show is
// skipped at once, an entry that shows something is waited for until it calls back, then the next
// entry is asked. When no entry is left, the completion callback is taken, cleared and called: so a
// pass with nothing to show calls back synchronously, inside ShowPendingNotifications. Each entry
// shows at most one notification per pass. The queue is reusable; each pass starts at the first
// entry. Starting a pass while one is still waiting abandons the old pass (its completion callback
// is dropped, and a late call back from its entry is ignored).
//
// The queue does not own its controllers; they must outlive it. A controller calling back after the
// queue was destroyed is harmless (the call is ignored).

#include "engine/core/live_token.h"
#include "game/notification_controller.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace loopway
{
class NotificationQueue
{
  public:
    /// The entries in showing order; none may be null.
    explicit NotificationQueue(std::vector<NotificationController*> controllers);
    NotificationQueue(const NotificationQueue&) = delete;
    NotificationQueue& operator=(const NotificationQueue&) = delete;
    ~NotificationQueue();

    /// Starts a pass from the first entry; completionCallback (required) is called once at its end.
    void ShowPendingNotifications(NotificationCallback completionCallback);
    /// Asks the entries from the current index on; calls back when none is left. Also what every
    /// entry's callback leads to.
    void ShowNextNotification();

    /// True between the start of a pass and its completion callback.
    bool IsShowing() const;
    std::size_t Count() const;

  private:
    struct State;
    static void ShowNext(const std::shared_ptr<State>& state);
    static void OnEntryDone(const std::shared_ptr<State>& state, std::uint32_t ticket);
    std::shared_ptr<State> mState; // held by a walk, so a queue destroyed by a callback does not end it
    engine::LiveToken mAlive;      // what the entries' callbacks find the queue by
};
} // namespace loopway
