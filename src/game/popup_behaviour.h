#pragma once
// The two messages PopupManager sends to the behaviours on a popup's root object, as optional
// interfaces: a popup behaviour derives from the one it needs next to its Behaviour base.
//
//     class RevivePopup : public engine::Cloneable<RevivePopup, engine::Behaviour>,
//                         public PopupOpenedReceiver, public HardwareBackButtonReceiver { ... };
//
// Only behaviours on the root object (the one registered with PopupManager) hear them, in
// component order, whether or not the behaviour is enabled.

#include "engine/core/event.h"

namespace loopway
{
/// Hears that its popup was opened (not when it comes back on top after the popup above closed).
class PopupOpenedReceiver
{
  public:
    virtual ~PopupOpenedReceiver() = default;
    /// Called after the popup's object was activated, before PopupManager.OnPopupOpened fires.
    virtual void OnPopupOpened() = 0;
};

/// Decides what the hardware back button does while its popup is on top. Only the first receiver
/// on the popup's object (in component order) is asked.
class HardwareBackButtonReceiver
{
  public:
    virtual ~HardwareBackButtonReceiver() = default;
    /// True closes the popup, false keeps it open. A receiver that only wants to react (and let the
    /// popup close) returns true. If it closes its popup itself, the manager does not close again.
    virtual bool OnHardwareBackButtonClicked() = 0;
};

/// The button-press sound every button plays. The audio player subscribes and plays
/// AudioClips.ButtonPress; screens and popups call Play() from their click handlers.
class ButtonSound
{
  public:
    /// Raised by Play(), in subscription order.
    static inline engine::Event<> OnPlay;
    static void Play() { OnPlay.Raise(); }
};
} // namespace loopway
