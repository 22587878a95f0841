#pragma once
// The five-second countdown of the revive popup: a number (5, 4, 3, 2, 1, and 0 on the frame the
// time runs out) and a radial fill that drains smoothly. A tap outside the popup cuts the current
// second short. Runs only while the popup is shown (its object is active).

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/popup_behaviour.h"

namespace loopway
{
namespace engine
{
class Image;
class Text;
} // namespace engine

class CountdownTimerController final : public engine::Cloneable<CountdownTimerController, engine::Behaviour>,
                                       public PopupOpenedReceiver
{
  public:
    static constexpr float INITIAL_TIMER_VALUE = 5.0f;

    // --- Editor-set (objects of the popup's tree) ---------------------------------------------------
    engine::Text* mCountdownText = nullptr;
    engine::Image* mCountdownFill = nullptr;

    CountdownTimerController() = default;
    /// A clone keeps the references (remapped) and has no listeners.
    CountdownTimerController(const CountdownTimerController& other);

    /// Raised on the frame the time reaches 0, in subscription order. Subscriber: RvCountdownMediator.
    engine::Event<> OnTimeExpired;

    /// The popup opened: the full time again.
    void OnPopupOpened() override;
    /// A tap around the popup: the remaining time is rounded down to whole seconds.
    void OnTapOutsideOfPopup();

    float RemainingTime() const { return mRemainingTime; }

    void Update() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    void RefreshView();

    float mRemainingTime = INITIAL_TIMER_VALUE;
    int mLastRemainingTimeShown = -1;
};
} // namespace loopway
