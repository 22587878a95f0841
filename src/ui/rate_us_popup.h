#pragma once
// RateUsPopup: after a good run, asks the player to rate the game in the store. "Rate" raises
// OnRateUsButtonClicked (start-up leads it to the store's rating page); "Later" and the close
// button only close. The switch "Don't ask again" declines all further prompts when the popup closes.
// RateUsNotificationController puts the prompt, when due, at the end of the success screen's queue.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/notification_controller.h"

namespace loopway
{
namespace engine
{
class Toggle;
}

class RateUsPopup final : public engine::Cloneable<RateUsPopup, engine::Behaviour>
{
  public:
    static constexpr const char* LOCATION = "rateUsPopup";

    /// Editor-set: the switch that declines further prompts.
    engine::Toggle* mToggle = nullptr;

    /// The player chose to rate.
    static inline engine::Event<> OnRateUsButtonClicked;

    RateUsPopup() = default;
    RateUsPopup(const RateUsPopup& other) : Cloneable(other), mToggle(other.mToggle) {}

    /// Marks the prompt shown for this launch and opens it.
    static void Show();

    void OnYesButtonClicked();
    void OnLaterButtonClicked();
    void OnCloseButtonClicked();

    void References(engine::ReferenceVisitor& refs);

  private:
    void ClosePopup();
};

class RateUsNotificationController final : public NotificationController
{
  public:
    /// Shows nothing while no one handles OnRateUsButtonClicked: without a rating page to lead to
    /// (no publisher services on this platform) the prompt would ask for nothing.
    bool Show(NotificationCallback callback) override;
    /// Stops waiting without calling back (before the popups go away).
    void Cancel() { mWait.Cancel(); }

  private:
    PopupNotification mWait;
};
} // namespace loopway
