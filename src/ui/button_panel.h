#pragma once
// ButtonPanel: the buttons of the title and post-run screens (leaderboard, skins, rate us, no ads,
// more apps), shown only in Title, LevelSuccessful and LevelFailed. The skin button carries a badge
// while unseen skins exist.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/game_state_manager.h"

namespace loopway
{
namespace engine
{
class SceneObject;
}

class ButtonPanel final : public engine::Cloneable<ButtonPanel, engine::Behaviour>
{
  public:
    static constexpr const char* SCREEN_NAME = "buttonPanel";

    /// Leaderboard (start-up shows it).
    static inline engine::Event<> OnSocialClicked;
    /// Rate us.
    static inline engine::Event<> OnRateUsClicked;
    /// Skins (start-up pushes SkinSelection).
    static inline engine::Event<> OnSkinClicked;
    /// More apps (the "moreApps" advertising location).
    static inline engine::Event<> OnMoreAppsClicked;

    // --- Editor-set ---------------------------------------------------------------------------------
    /// The badge on the skin button; may be null.
    engine::SceneObject* mSkinNotification = nullptr;

    ButtonPanel() = default;
    /// A clone keeps the editor-set reference; it subscribes when it awakes.
    ButtonPanel(const ButtonPanel& other) : Cloneable(other), mSkinNotification(other.mSkinNotification) {}
    ~ButtonPanel() override;

    /// Visible exactly in Title, LevelSuccessful and LevelFailed.
    static bool IsVisibleIn(GameState state);

    void OnSocialButtonClicked();
    void OnSkinButtonClicked();
    void OnRateUsButtonClicked();
    void OnNoAdsButtonClicked();
    void OnMoreAppsButtonClicked();

    /// Subscribes to the game state and to the unseen-skins flag.
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    void UpdateSkinNotification();
    void Unsubscribe();

    bool mSubscribed = false;
    engine::EventHandle mStateHandle, mUnseenHandle;
};
} // namespace loopway
