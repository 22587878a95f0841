#pragma once
// MissionProgressPopup: on popup MissionProgress. While the mission runs it shows the description,
// the four-slot progress, the time left and the Run, Later and close buttons; once the four levels
// are won it shows the chest with only the open-chest button. Opening the chest the first time
// unlocks the Astronaut skin and offers to wear it; every later time it adds 5 coins and the popup
// closes 2 seconds after the lid has opened.
//
// Reachable as Instance() once its popup has been opened the first time (the popup's object is
// built inactive, so the behaviour awakes then).

#include "engine/core/event.h"
#include "engine/core/sequence.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/popup_behaviour.h"
#include "game/ui_event_dispatcher.h"
#include "progression/mission_state.h"

namespace loopway
{
namespace engine
{
class Animator;
class SceneObject;
class Text;
} // namespace engine

class MissionProgressPopup final : public engine::Cloneable<MissionProgressPopup, engine::Behaviour>,
                                   public HardwareBackButtonReceiver
{
  public:
    static constexpr const char* LOCATION = "missionProgressPopup";
    static constexpr const char* MISSION_TYPE = "challenge";
    static constexpr int CHEST_COINS = 5;
    /// Seconds the coins stay in view before the popup closes itself.
    static constexpr float CLOSE_DELAY_AFTER_COINS = 2.0f;
    static constexpr const char* RESET_TRIGGER = "Reset";
    static constexpr const char* OPEN_TRIGGER = "Open";

    // --- Editor-set (objects of the popup's tree) ---------------------------------------------------
    engine::Text* mDescriptionLabel = nullptr;
    engine::SceneObject* mRunButton = nullptr;
    engine::SceneObject* mOpenChestButton = nullptr;
    engine::SceneObject* mUseSkinButton = nullptr;
    engine::SceneObject* mLaterButton = nullptr;
    engine::SceneObject* mCloseButton = nullptr;
    /// The object holding the MissionTimerView.
    engine::SceneObject* mTimerLabel = nullptr;
    /// The skin shown in the open chest.
    engine::SceneObject* mChestItem = nullptr;
    /// The coins shown in the open chest.
    engine::SceneObject* mChestCoins = nullptr;
    /// The chest animation, with the triggers "Reset" and "Open"; may be null (then the lid counts
    /// as open at once).
    engine::Animator* mChestAnimator = nullptr;

    MissionProgressPopup() = default;
    /// A clone keeps the references (remapped); not Instance until it awakes.
    MissionProgressPopup(const MissionProgressPopup& other);
    ~MissionProgressPopup() override;

    /// The popup behaviour, or null before its popup was first opened.
    static MissionProgressPopup* TryInstance() { return smInstance; }
    /// False when no mission is active and no won chest waits (MissionState::ShownMissionId).
    /// Otherwise opens the popup, reports the impression, notes whether the mission is completed
    /// (its chest then waits for a tap, which grants the prize and ends the mission), refreshes the
    /// view and returns true.
    static bool ShowIfMissionIsActive(PopupOpenMode popupOpenMode);

    bool IsMissionCompleted() const { return mIsMissionCompleted; }
    bool WasChestOpened() const { return mWasChestOpened; }

    // --- Buttons -------------------------------------------------------------------------------------
    void OnRunButtonClicked();
    void OnLaterButtonClicked();
    void OnCloseButtonClicked();
    void OnOpenChestButtonClicked();
    void OnUseSkinButtonClicked();
    /// Closes normally unless the completed mission's chest is still shut: then opens it and stays.
    bool OnHardwareBackButtonClicked() override;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    void RefreshView();
    void OpenChest();
    void OnChestOpened();
    void MarkPrizeGranted();
    void Close();
    void UnsubscribeChest();
    engine::Sequence CloseAfterDelay();

    bool mIsMissionCompleted = false;
    bool mWasChestOpened = false;
    MissionId mMission = MissionId::HarmlessSpree; // the mission the popup was opened for
    engine::EventHandle mChestHandle;
    bool mIsChestSubscribed = false;
    static inline MissionProgressPopup* smInstance = nullptr;
};
} // namespace loopway
