#include "progression/countdown_timer_controller.h"

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace loopway
{
CountdownTimerController::CountdownTimerController(const CountdownTimerController& other)
    : Cloneable(other), mCountdownText(other.mCountdownText), mCountdownFill(other.mCountdownFill)
{
}

void CountdownTimerController::References(engine::ReferenceVisitor& refs)
{
    refs(mCountdownText, mCountdownFill);
}

void CountdownTimerController::OnPopupOpened()
{
    mRemainingTime = INITIAL_TIMER_VALUE;
    RefreshView();
}

void CountdownTimerController::OnTapOutsideOfPopup()
{
    mRemainingTime = std::floor(mRemainingTime);
}

void CountdownTimerController::Update()
{
    mRemainingTime = std::max(0.0f, mRemainingTime - engine::Time::DeltaTime());
    RefreshView();
    if (mRemainingTime == 0.0f)
        OnTimeExpired.Raise();
}

void CountdownTimerController::RefreshView()
{
    if (mCountdownFill)
        mCountdownFill->SetFillAmount(mRemainingTime / INITIAL_TIMER_VALUE);
    // Written only when the whole second changes: the label is laid out again only then.
    const int shown = int(std::ceil(mRemainingTime));
    if (shown == mLastRemainingTimeShown)
        return;
    mLastRemainingTimeShown = shown;
    if (mCountdownText)
        mCountdownText->SetText(std::to_string(shown));
}
} // namespace loopway
