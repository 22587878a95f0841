#pragma once
// RevivePopup: the offer to continue a run, on both revive popups (Revive with its five-second
// countdown, MissionRevive without). A video button, a coin button with the price, and a close
// button that appears after two seconds. Its single output is the static OnReviveResult: exactly
// one result per offer (video watched or not, coins paid, close, back button, countdown expiry).
// Too few coins lead to the store; the popup is suspended meanwhile, and coming back with enough
// coins revives at once.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/popup.h"
#include "game/popup_behaviour.h"
#include "progression/revive_state.h"
#include "services/rv_service.h"

#include <string>

namespace loopway
{
namespace engine
{
class Button;
class SceneObject;
class Text;
} // namespace engine

class RevivePopup final : public engine::Cloneable<RevivePopup, engine::Behaviour>,
                          public PopupOpenedReceiver,
                          public HardwareBackButtonReceiver
{
  public:
    static constexpr float CLOSE_BUTTON_DELAY = 2.0f;
    static constexpr const char* LOCATION = "revivePopup";

    // --- Editor-set (objects of the popup's tree) ---------------------------------------------------
    engine::SceneObject* mCloseButton = nullptr;
    engine::Text* mCoinsRequiredText = nullptr;
    engine::Button* rvButton = nullptr;

    RevivePopup() = default;
    /// A clone keeps the references (remapped) and has no listeners.
    RevivePopup(const RevivePopup& other);
    ~RevivePopup() override;

    /// The popup's single output, raised once per offer; subscribers remove and re-add their
    /// handler before every Show, so none is subscribed twice.
    static inline engine::Event<ReviveResult> OnReviveResult;

    /// Opens MissionRevive for MissionUntimed, else Revive, and reports the impression.
    static void Show(ReviveMode reviveMode);
    /// "Regular" for a regular level, "Challenge" for a mission level.
    static std::string GetMissionType();
    static ReviveMode CurrentReviveMode() { return smReviveMode; }
    /// Reports a declined revive.
    static void NoRevive() { NotifyReviveResult(ReviveResult::Stop); }
    static void NotifyReviveResult(ReviveResult result) { OnReviveResult.Raise(result); }

    /// The popup manager's messages.
    void OnPopupOpened() override;
    /// Declines the revive; the manager then closes the popup.
    bool OnHardwareBackButtonClicked() override;

    /// Buttons.
    void OnReviveButtonClicked();
    void OnCoinReviveClicked();
    void OnCloseButtonClicked();

    /// Seconds left before the close button shows.
    float RemainingTimeUntilCloseButton() const { return mRemainingTimeUntilCloseButtonAppearance; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    static RvInfo MakeRvInfo();
    void UpdateCloseButton();
    void RefreshRvButton();
    void ReviveWithCoins();
    void OnStoreClosed(Popup popup);
    void Unsubscribe();

    float mRemainingTimeUntilCloseButtonAppearance = CLOSE_BUTTON_DELAY;
    engine::EventHandle mRvAvailabilityHandle, mPopupClosedHandle;
    bool mIsAwaitingStore = false;
    static inline ReviveMode smReviveMode = ReviveMode::Regular;
};
} // namespace loopway
