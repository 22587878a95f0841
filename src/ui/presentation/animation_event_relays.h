#pragma once
// Relays that turn animation events of an animated object into static events, so game code can
// listen without a reference to the object. Listeners are called in subscription order; adding or
// removing one during the raise is safe (engine::Event). A listener added twice is called twice.

#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/scene/behaviour.h"

namespace loopway
{
/// The end of the runner's death animation.
class AnimationCompletionEvent
{
  public:
    /// Raised by NotifyAnimationComplete; the run controller listens while a death plays.
    static inline engine::Event<> OnAnimationComplete;
    /// Raises OnAnimationComplete when it has listeners.
    static void NotifyAnimationComplete()
    {
        if (OnAnimationComplete.Count() > 0)
            OnAnimationComplete.Raise();
    }
};

/// On the runner's animated object: its death clips end with the marker "OnAnimationComplete".
class AnimationCompletionNotifier : public engine::Cloneable<AnimationCompletionNotifier, engine::Behaviour>,
                                    public engine::IAnimationEventReceiver
{
  public:
    static constexpr const char* EVENT_NAME = "OnAnimationComplete";
    /// Called at the end of a death animation.
    void OnAnimationComplete() { AnimationCompletionEvent::NotifyAnimationComplete(); }
    void OnAnimationEvent(std::string_view name) override
    {
        if (name == EVENT_NAME)
            OnAnimationComplete();
    }
};

/// The moment the chest of the mission reward animation opens.
class ChestOpenAnimationEvent
{
  public:
    /// Raised by NotifyChestOpened; the mission progress popup listens.
    static inline engine::Event<> OnChestOpenAnimation;
    /// Raises OnChestOpenAnimation when it has listeners.
    static void NotifyChestOpened()
    {
        if (OnChestOpenAnimation.Count() > 0)
            OnChestOpenAnimation.Raise();
    }
};

/// On the chest's animated object: its opening clip carries the marker "OnChestOpened".
class ChestOpenNotifier : public engine::Cloneable<ChestOpenNotifier, engine::Behaviour>,
                          public engine::IAnimationEventReceiver
{
  public:
    static constexpr const char* EVENT_NAME = "OnChestOpened";
    /// Called when the chest opens.
    void OnChestOpened() { ChestOpenAnimationEvent::NotifyChestOpened(); }
    void OnAnimationEvent(std::string_view name) override
    {
        if (name == EVENT_NAME)
            OnChestOpened();
    }
};
} // namespace loopway
