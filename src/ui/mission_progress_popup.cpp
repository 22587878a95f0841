#include "ui/mission_progress_popup.h"

#include "engine/anim/animator.h"
#include "engine/core/assert.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "progression/coin_manager.h"
#include "progression/mission_holder.h"
#include "progression/mission_state.h"
#include "progression/skin_state.h"
#include "ui/harmless_spree_mission.h"
#include "ui/presentation/animation_event_relays.h"

namespace loopway
{
namespace
{
void SetShown(engine::SceneObject* object, bool shown)
{
    if (object)
        object->SetActive(shown);
}
} // namespace

MissionProgressPopup::MissionProgressPopup(const MissionProgressPopup& other)
    : Cloneable(other), mDescriptionLabel(other.mDescriptionLabel), mRunButton(other.mRunButton),
      mOpenChestButton(other.mOpenChestButton), mUseSkinButton(other.mUseSkinButton),
      mLaterButton(other.mLaterButton), mCloseButton(other.mCloseButton), mTimerLabel(other.mTimerLabel),
      mChestItem(other.mChestItem), mChestCoins(other.mChestCoins), mChestAnimator(other.mChestAnimator)
{
}

MissionProgressPopup::~MissionProgressPopup()
{
    UnsubscribeChest();
    if (smInstance == this)
        smInstance = nullptr;
}

void MissionProgressPopup::References(engine::ReferenceVisitor& refs)
{
    refs(mDescriptionLabel, mRunButton, mOpenChestButton, mUseSkinButton, mLaterButton, mCloseButton,
         mTimerLabel, mChestItem, mChestCoins, mChestAnimator);
}

void MissionProgressPopup::Awake()
{
    LOOPWAY_ASSERT(
        smInstance == nullptr || smInstance == this,
        "a second MissionProgressPopup awoke while another is live; there is one mission progress popup");
    smInstance = this;
}

void MissionProgressPopup::OnDisable()
{
    // However the popup closes (a button, the back button), the chest event is let go first.
    UnsubscribeChest();
}

void MissionProgressPopup::OnDestroy()
{
    UnsubscribeChest();
    if (smInstance == this)
        smInstance = nullptr;
}

bool MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode popupOpenMode)
{
    MissionState* state = MissionState::TryInstance();
    const std::optional<MissionId> shown = state ? state->ShownMissionId() : std::nullopt;
    if (!shown)
        return false;
    const MissionId id = *shown;
    PopupManager::Instance().OpenPopup(Popup::MissionProgress);
    UiEventDispatcher::NotifyPopupOpen(LOCATION, popupOpenMode, MISSION_TYPE);
    MissionProgressPopup* popup = smInstance;
    LOOPWAY_ASSERT(popup != nullptr, "popup MissionProgress has no MissionProgressPopup on its root object");
    popup->mIsMissionCompleted = state->GetMissionStatus(id) == MissionStatus::ReadyToAwardPrice;
    popup->mWasChestOpened = false;
    // The prize is marked awarded when the chest is opened and the prize granted, not here: a
    // popup closed or a game quit before the tap leaves it claimable.
    popup->mMission = id;
    popup->RefreshView();
    return true;
}

void MissionProgressPopup::RefreshView()
{
    if (mDescriptionLabel)
        mDescriptionLabel->SetText(mIsMissionCompleted ? HarmlessSpreeMission::MISSION_SUCCESS_TEXT
                                                       : HarmlessSpreeMission::MISSION_DESCRIPTION_TEXT);
    const bool running = !mIsMissionCompleted;
    SetShown(mCloseButton, running);
    SetShown(mLaterButton, running);
    SetShown(mRunButton, running);
    SetShown(mTimerLabel, running);
    SetShown(mOpenChestButton, mIsMissionCompleted);
    SetShown(mChestCoins, false);
    SetShown(mChestItem, false);
    SetShown(mUseSkinButton, false);
    if (mChestAnimator)
    {
        mChestAnimator->ResetTrigger(OPEN_TRIGGER);
        mChestAnimator->SetTrigger(RESET_TRIGGER);
        // Taken at once: the popup never shows last time's open lid for a frame, and an "Open" set
        // in this same frame (the back button) is not swallowed by the pending reset.
        mChestAnimator->Step(0);
    }
}

// --- Buttons ---------------------------------------------------------------------------------------

void MissionProgressPopup::OnRunButtonClicked()
{
    MissionState* state = MissionState::TryInstance();
    if (state && state->HasActiveMission())
    {
        UiEventDispatcher::NotifyButtonClick(LOCATION, "runButton");
        ButtonSound::Play();
        MissionHolder::Instance().GetMission(*state->ActiveMissionId()).Run();
    }
    Close();
}

void MissionProgressPopup::OnLaterButtonClicked()
{
    UiEventDispatcher::NotifyButtonClick(LOCATION, "laterButton");
    ButtonSound::Play();
    Close();
}

void MissionProgressPopup::OnCloseButtonClicked()
{
    UiEventDispatcher::NotifyButtonClick(LOCATION, "closeButton");
    ButtonSound::Play();
    Close();
}

void MissionProgressPopup::OnOpenChestButtonClicked()
{
    UiEventDispatcher::NotifyButtonClick(LOCATION, "openChestButton");
    ButtonSound::Play();
    OpenChest();
}

void MissionProgressPopup::OnUseSkinButtonClicked()
{
    UiEventDispatcher::NotifyButtonClick(LOCATION, "useSkinButton");
    ButtonSound::Play();
    SkinState::SetCurrentSkin(Skin::Astronaut);
    SkinState::MarkAllSkinsSeen();
    Close();
}

bool MissionProgressPopup::OnHardwareBackButtonClicked()
{
    if (!mIsMissionCompleted || mWasChestOpened)
        return true;
    OpenChest();
    return false;
}

// --- The chest -------------------------------------------------------------------------------------

void MissionProgressPopup::OpenChest()
{
    if (mWasChestOpened)
        return; // one prize per completed mission
    mWasChestOpened = true;
    SetShown(mOpenChestButton, false);
    if (SkinState::IsSkinUnlocked(Skin::Astronaut))
    {
        CoinManager& coins = CoinManager::Instance();
        coins.SetTotalCoins(coins.TotalCoins() + CHEST_COINS);
        MarkPrizeGranted();
        UnsubscribeChest();
        mChestHandle = ChestOpenAnimationEvent::OnChestOpenAnimation.Add([this] { OnChestOpened(); });
        mIsChestSubscribed = true;
        if (mChestAnimator)
            mChestAnimator->SetTrigger(OPEN_TRIGGER);
        else
            OnChestOpened();
        return;
    }
    SkinState::UnlockSkin(Skin::Astronaut);
    // The chest itself is the announcement of this skin.
    SkinState::ResetPendingSkin();
    MarkPrizeGranted();
    if (mChestAnimator)
        mChestAnimator->SetTrigger(OPEN_TRIGGER);
    SetShown(mChestItem, true);
    SetShown(mUseSkinButton, true);
    SetShown(mCloseButton, true);
}

void MissionProgressPopup::MarkPrizeGranted()
{
    // Granted just before: the mark and the prize are stored one after the other, never the mark alone.
    if (MissionState* state = MissionState::TryInstance())
        state->MarkPriceAwarded(mMission);
}

void MissionProgressPopup::OnChestOpened()
{
    UnsubscribeChest();
    SetShown(mChestCoins, true);
    StartSequence(CloseAfterDelay());
}

engine::Sequence MissionProgressPopup::CloseAfterDelay()
{
    co_await engine::WaitSeconds{CLOSE_DELAY_AFTER_COINS};
    Close();
}

void MissionProgressPopup::UnsubscribeChest()
{
    if (mIsChestSubscribed)
        ChestOpenAnimationEvent::OnChestOpenAnimation.Remove(mChestHandle);
    mIsChestSubscribed = false;
}

void MissionProgressPopup::Close()
{
    UnsubscribeChest();
    PopupManager* popups = PopupManager::TryInstance();
    if (popups && popups->IsAnyPopupOpen() && popups->Top() == Popup::MissionProgress)
        popups->ClosePopup();
}
} // namespace loopway
