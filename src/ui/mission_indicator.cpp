#include "ui/mission_indicator.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "game/popup_behaviour.h"
#include "progression/mission_state.h"
#include "ui/mission_announcement_popup.h"
#include "ui/mission_progress_popup.h"

#include <algorithm>

namespace loopway
{
MissionIndicator::MissionIndicator(const MissionIndicator& other)
    : Cloneable(other), mHolder(other.mHolder), mImage(other.mImage), mImageAnnounced(other.mImageAnnounced),
      mImageUnlocked(other.mImageUnlocked), mShownStates(other.mShownStates)
{
}

MissionIndicator::~MissionIndicator()
{
    Unsubscribe();
}

void MissionIndicator::References(engine::ReferenceVisitor& refs)
{
    refs(mHolder, mImage);
}

void MissionIndicator::Awake()
{
    mActiveHandle = MissionState::OnActiveMissionChanged.Add([this] { Refresh(); });
    // The picture follows the status too (an announced mission becoming playable).
    mStatusHandle = MissionState::OnMissionStatusChanged.Add([this](MissionId, MissionStatus) { Refresh(); });
    mStateHandle =
        GameStateManager::OnStateChanged.Add([this](GameState state) { OnGameStateChanged(state); });
    mIsSubscribed = true;
    Refresh();
}

void MissionIndicator::OnDestroy()
{
    Unsubscribe();
}

void MissionIndicator::Unsubscribe()
{
    if (!mIsSubscribed)
        return;
    MissionState::OnActiveMissionChanged.Remove(mActiveHandle);
    MissionState::OnMissionStatusChanged.Remove(mStatusHandle);
    GameStateManager::OnStateChanged.Remove(mStateHandle);
    mIsSubscribed = false;
}

void MissionIndicator::OnGameStateChanged(GameState state)
{
    mIsActive = std::find(mShownStates.begin(), mShownStates.end(), state) != mShownStates.end();
    Refresh();
}

void MissionIndicator::Refresh()
{
    MissionState* missions = MissionState::TryInstance();
    const bool shown = mIsActive && missions && missions->ShownMissionId();
    if (mHolder)
        mHolder->SetActive(shown);
    if (!shown || !mImage)
        return;
    const MissionStatus status = missions->GetMissionStatus(*missions->ShownMissionId());
    const bool announced = status == MissionStatus::ReadyToAnnounce || status == MissionStatus::Announced;
    mImage->SetSprite(announced ? mImageAnnounced : mImageUnlocked);
}

void MissionIndicator::OnClick()
{
    ButtonSound::Play();
    MissionState* missions = MissionState::TryInstance();
    if (!missions || !missions->ShownMissionId())
        return;
    switch (missions->GetMissionStatus(*missions->ShownMissionId()))
    {
    case MissionStatus::ReadyToUnlock:
    case MissionStatus::Unlocked:
    // A chest won but not yet opened (the game was left before the popup came up) stays claimable.
    case MissionStatus::ReadyToAwardPrice:
        MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Click);
        break;
    case MissionStatus::ReadyToAnnounce:
    case MissionStatus::Announced:
        MissionAnnouncementPopup::ShowIfMissionIsActive(PopupOpenMode::Click);
        break;
    default:
        break;
    }
}
} // namespace loopway
