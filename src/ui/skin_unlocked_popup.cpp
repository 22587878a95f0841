#include "ui/skin_unlocked_popup.h"

#include "engine/core/sequence.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "progression/skin_state.h"
#include "simulation/entity_templates.h"

namespace loopway
{
SkinUnlockedPopup::SkinUnlockedPopup(const SkinUnlockedPopup& other)
    : Cloneable(other), mAchievementDescription(other.mAchievementDescription), mSkinName(other.mSkinName),
      mThumbnail(other.mThumbnail), mCloseButton(other.mCloseButton), mSkinsHolder(other.mSkinsHolder),
      mThumbnails(other.mThumbnails)
{
}

void SkinUnlockedPopup::References(engine::ReferenceVisitor& refs)
{
    refs(mAchievementDescription, mSkinName, mThumbnail, mCloseButton);
}

void SkinUnlockedPopup::OnEnable()
{
    if (std::optional<Skin> pending = SkinState::PendingSkin())
    {
        mPendingSkin = pending;
        SkinState::ResetPendingSkin();
        Refresh();
        if (mCloseButton)
            mCloseButton->SetActive(false);
        StartSequence(ShowCloseButtonLater());
        return;
    }
    // Back on top after a popup above it closed, or opened with nothing pending: the view stays as
    // it was, and the player is never left without a way out.
    if (mCloseButton)
        mCloseButton->SetActive(true);
}

engine::Sequence SkinUnlockedPopup::ShowCloseButtonLater()
{
    co_await engine::WaitSeconds{CLOSE_BUTTON_DELAY};
    if (mCloseButton)
        mCloseButton->SetActive(true);
}

void SkinUnlockedPopup::Refresh()
{
    if (!mPendingSkin)
        return;
    const auto index = std::size_t(*mPendingSkin);
    if (mSkinsHolder)
    {
        if (mAchievementDescription && index < mSkinsHolder->AchievementDescriptions.size())
            mAchievementDescription->SetText(mSkinsHolder->AchievementDescriptions[index]);
        if (mSkinName && index < mSkinsHolder->SkinNames.size())
            mSkinName->SetText(mSkinsHolder->SkinNames[index]);
    }
    if (mThumbnail && mThumbnails)
        mThumbnail->SetTexture(mThumbnails->Unlocked(*mPendingSkin));
}

void SkinUnlockedPopup::OnUseButtonClicked()
{
    ButtonSound::Play();
    if (mPendingSkin)
        SkinState::SetCurrentSkin(*mPendingSkin);
    SkinState::MarkAllSkinsSeen();
    PopupManager::Instance().ClosePopup();
}

void SkinUnlockedPopup::OnCloseButtonClicked()
{
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
}
} // namespace loopway
