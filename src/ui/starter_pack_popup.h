#pragma once
// The starter pack's interface: the popup with the price and a buy button, the indicator button that
// opens it, and the label that counts the offer window down.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/game_state_manager.h"
#include "game/popup_behaviour.h"

namespace loopway
{
namespace engine
{
class Text;
}
enum class PopupOpenMode : int;

class StarterPackPopup final : public engine::Cloneable<StarterPackPopup, engine::Behaviour>,
                               public PopupOpenedReceiver
{
  public:
    static constexpr const char* LOCATION = "starterPackPopup";

    /// Editor-set: the localised price.
    engine::Text* mPriceLabel = nullptr;

    static inline engine::Event<> OnStarterPackEntered;
    static inline engine::Event<> OnStarterPackItemClicked;

    StarterPackPopup() = default;
    StarterPackPopup(const StarterPackPopup& other) : Cloneable(other), mPriceLabel(other.mPriceLabel) {}

    /// Marks the offer shown, opens the popup and reports how it was opened.
    static void Show(PopupOpenMode openMode);

    void OnPopupOpened() override;
    void OnBuyButtonClicked();
    void OnCloseButtonClicked();
    void References(engine::ReferenceVisitor& refs);
};

/// The button that opens the offer; meant for the title and post-run screens.
class StarterPackIndicator final : public engine::Cloneable<StarterPackIndicator, engine::Behaviour>
{
  public:
    StarterPackIndicator() = default;
    StarterPackIndicator(const StarterPackIndicator& other) : Cloneable(other) {}
    ~StarterPackIndicator() override;

    /// True in the states where the button belongs (title and post-run screens).
    bool IsActive() const { return mIsActive; }
    void OnClick();

    void Awake() override;
    void OnDestroy() override;

  private:
    void Unsubscribe();
    bool mIsActive = true;
    bool mIsSubscribed = false;
    engine::EventHandle mStateHandle, mActiveStateHandle;
};

/// Writes the offer's remaining time as "Ends in HH:MM:SS" every frame while an offer window runs,
/// and NO_WINDOW_TEXT otherwise (the pack can be opened from the gift before a window starts).
class StarterPackTimerView final : public engine::Cloneable<StarterPackTimerView, engine::Behaviour>
{
  public:
    engine::Text* mTimerLabel = nullptr;
    static constexpr const char* ENDS_IN = "Ends in ";
    static constexpr const char* NO_WINDOW_TEXT = "A one-time offer";

    StarterPackTimerView() = default;
    StarterPackTimerView(const StarterPackTimerView& other) : Cloneable(other), mTimerLabel(other.mTimerLabel)
    {
    }

    void Update() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    static constexpr long long NO_WINDOW = -2;
    long long mShownSeconds = -1;
};
} // namespace loopway
