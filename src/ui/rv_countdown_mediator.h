#pragma once
// Joins the revive popup with its countdown: when the time runs out, the popup closes and the
// revive is declined. Closing hides the popup (and stops the countdown) at once, so an expiry is
// handled exactly once.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

namespace loopway
{
class RevivePopup;
class CountdownTimerController;

class RvCountdownMediator final : public engine::Cloneable<RvCountdownMediator, engine::Behaviour>
{
  public:
    // --- Editor-set (same popup) ---------------------------------------------------------------------
    RevivePopup* mRevivePopup = nullptr;
    CountdownTimerController* mCountdownTimer = nullptr;

    RvCountdownMediator() = default;
    /// A clone keeps the references (remapped) and subscribes when it awakes.
    RvCountdownMediator(const RvCountdownMediator& other);
    ~RvCountdownMediator() override;

    void Awake() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    void OnTimeExpired();
    void Unsubscribe();

    engine::EventHandle mExpiredHandle;
    CountdownTimerController* mSubscribedTimer = nullptr;
};
} // namespace loopway
