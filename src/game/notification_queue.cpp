#include "game/notification_queue.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"

#include <utility>

namespace loopway
{
struct NotificationQueue::State
{
    std::vector<NotificationController*> controllers;
    std::size_t index = 0; // next entry to ask
    NotificationCallback completion;
    bool showing = false;      // a pass has started and not yet called back
    std::uint32_t awaited = 0; // ticket of the entry callback we wait for; 0: none
    std::uint32_t nextTicket = 0;
    bool inShow = false;             // inside an entry's Show
    engine::LiveToken::Handle queue; // the queue, while it lives
};

void NotificationQueue::OnEntryDone(const std::shared_ptr<State>& state, std::uint32_t ticket)
{
    if (ticket != state->awaited)
    {
        // A second call back from one entry, or a late one from an abandoned pass.
        engine::Log::Warning("NotificationQueue", "ignored a notification callback that is not awaited");
        return;
    }
    LOOPWAY_ASSERT(
        !state->inShow,
        "a NotificationController called back from inside Show; call back once its popup has closed");
    state->awaited = 0;
    ShowNext(state);
}

// Shared by ShowNextNotification and the entries' callbacks; `state` is held by the caller, so a
// queue destroyed by a callback does not pull the state out from under the walk.
void NotificationQueue::ShowNext(const std::shared_ptr<State>& state)
{
    while (state->index < state->controllers.size())
    {
        NotificationController* controller = state->controllers[state->index++];
        const std::uint32_t ticket = ++state->nextTicket;
        state->awaited = ticket;
        state->inShow = true;
        // Handles only, so the callback fits inside the std::function: handing it out allocates nothing.
        const bool shown = controller->Show(
            [queue = state->queue, ticket]
            {
                if (auto* alive = engine::LiveToken::Find<NotificationQueue>(queue))
                {
                    const std::shared_ptr<State> held = alive->mState;
                    OnEntryDone(held, ticket);
                }
            });
        state->inShow = false;
        if (shown)
            return; // wait for its callback
        state->awaited = 0;
    }
    // Taken and cleared before the call: the callback may start the next pass.
    NotificationCallback completion = std::move(state->completion);
    state->completion = nullptr;
    state->showing = false;
    if (completion)
        completion();
}

NotificationQueue::NotificationQueue(std::vector<NotificationController*> controllers)
    : mState(std::make_shared<State>()), mAlive(this)
{
    mState->queue = mAlive.Get();
    for (NotificationController* controller : controllers)
        LOOPWAY_ASSERT(controller != nullptr, "NotificationQueue built with a null NotificationController");
    mState->controllers = std::move(controllers);
}

NotificationQueue::~NotificationQueue() = default;

void NotificationQueue::ShowPendingNotifications(NotificationCallback completionCallback)
{
    LOOPWAY_ASSERT(completionCallback,
                   "NotificationQueue::ShowPendingNotifications needs a completion callback");
    if (mState->showing)
        engine::Log::Warning("NotificationQueue",
                             "a new pass started while the previous one was still showing; "
                             "the previous pass will not call back");
    const std::shared_ptr<State> state = mState;
    state->index = 0;
    state->completion = std::move(completionCallback);
    state->showing = true;
    state->awaited = 0; // whatever the old pass waited for is no longer ours
    ShowNext(state);
}

void NotificationQueue::ShowNextNotification()
{
    const std::shared_ptr<State> state = mState;
    state->awaited = 0;
    ShowNext(state);
}

bool NotificationQueue::IsShowing() const
{
    return mState->showing;
}

std::size_t NotificationQueue::Count() const
{
    return mState->controllers.size();
}
} // namespace loopway
