#pragma once
// SkipLevelPopup: the offer, on the failure screen, to skip the level that keeps killing the player
// early, for coins, behind a five-second countdown. Too few coins lead to the store; coming back with
// enough skips at once. SkipLevelCountdownMediator closes the offer, skipping nothing, when the
// countdown runs out.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/popup.h"

namespace loopway
{
namespace engine
{
class Text;
}
class CountdownTimerController;

class SkipLevelPopup final : public engine::Cloneable<SkipLevelPopup, engine::Behaviour>
{
  public:
    static constexpr const char* LOCATION = "skipLevelPopup";

    /// Editor-set: the price label.
    engine::Text* mPriceText = nullptr;

    SkipLevelPopup() = default;
    /// A clone keeps the references (remapped) and waits for no store.
    SkipLevelPopup(const SkipLevelPopup& other);
    ~SkipLevelPopup() override;

    /// Reports the automatic opening, opens the popup and marks the offer made.
    static void Show();
    /// Closes the top popup.
    static void ClosePopup();

    void OnSkipLevelButtonClicked();
    void OnCloseButtonClicked();

    void Awake() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    void OnStoreClosed(Popup popup);
    void StopAwaitingStore();

    bool mIsAwaitingStore = false;
    engine::EventHandle mPopupClosedHandle;
};

class SkipLevelCountdownMediator final
    : public engine::Cloneable<SkipLevelCountdownMediator, engine::Behaviour>
{
  public:
    // --- Editor-set -----------------------------------------------------------------------------
    CountdownTimerController* mCountdownTimer = nullptr;
    SkipLevelPopup* mSkipLevelPopup = nullptr;

    SkipLevelCountdownMediator() = default;
    SkipLevelCountdownMediator(const SkipLevelCountdownMediator& other);
    ~SkipLevelCountdownMediator() override;

    void Awake() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    void Unsubscribe();

    CountdownTimerController* mSubscribedTimer = nullptr;
    engine::EventHandle mExpiredHandle;
};
} // namespace loopway
