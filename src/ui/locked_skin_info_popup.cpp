#include "ui/locked_skin_info_popup.h"

#include "engine/ui/text.h"
#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "simulation/entity_templates.h"

namespace loopway
{
LockedSkinInfoPopup::LockedSkinInfoPopup(const LockedSkinInfoPopup& other)
    : Cloneable(other), mSkinName(other.mSkinName), mRequiredAction(other.mRequiredAction),
      mSkinsHolder(other.mSkinsHolder)
{
}

void LockedSkinInfoPopup::References(engine::ReferenceVisitor& refs)
{
    refs(mSkinName, mRequiredAction);
}

void LockedSkinInfoPopup::SetContents(std::string_view skinName, std::string_view requiredAction)
{
    if (mSkinName)
        mSkinName->SetText(skinName);
    if (mRequiredAction)
        mRequiredAction->SetText(requiredAction);
}

void LockedSkinInfoPopup::ShowSkin(Skin skin)
{
    const auto index = std::size_t(skin);
    if (!mSkinsHolder || index >= mSkinsHolder->SkinNames.size() ||
        index >= mSkinsHolder->RequiredActions.size())
        return;
    SetContents(mSkinsHolder->SkinNames[index], mSkinsHolder->RequiredActions[index]);
}

void LockedSkinInfoPopup::OnOkButtonClicked()
{
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
}
} // namespace loopway
