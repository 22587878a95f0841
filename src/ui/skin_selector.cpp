#include "ui/skin_selector.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "game/ui_event_dispatcher.h"
#include "progression/skin_state.h"
#include "simulation/entity_templates.h"
#include "ui/grid_layout.h"
#include "ui/locked_skin_info_popup.h"
#include "ui/skin_unlocked_popup.h"

namespace loopway
{
SkinSelector::SkinSelector(const SkinSelector& other)
    : Cloneable(other), mButtonCellTemplate(other.mButtonCellTemplate), mGrid(other.mGrid),
      mGridLayout(other.mGridLayout), mHighlight(other.mHighlight),
      mLockedSkinInfoPopup(other.mLockedSkinInfoPopup), mSkinsHolder(other.mSkinsHolder),
      mThumbnails(other.mThumbnails)
{
}

void SkinSelector::References(engine::ReferenceVisitor& refs)
{
    refs(mGrid, mGridLayout, mHighlight, mButtonCellTemplate, mLockedSkinInfoPopup, mButtonCells);
}

void SkinSelector::Awake()
{
    Owner().SetActive(false);
    mSubscriptions +=
        GameStateManager::OnStateChanged.Add([this](GameState state) { OnGameStateChanged(state); });
}

void SkinSelector::OnDestroy()
{
    mSubscriptions.Clear();
}

void SkinSelector::OnGameStateChanged(GameState state)
{
    const bool shown = state == GameState::SkinSelection;
    // Shown before it is built: the grid measures the laid-out scroll view.
    Owner().SetActive(shown);
    if (!shown)
        return;
    if (!mIsInitialized)
        BuildGrid();
    else if (mGridLayout)
        mGridLayout->ApplyLayout(); // the screen may have changed size since
    PlaceHighlight();
    SkinState::MarkAllSkinsSeen();
    const int focus = ElementIndexOf(SkinState::CurrentSkin());
    if (mGridLayout && focus >= 0)
        mGridLayout->BringElementIntoFocus(focus);
}

void SkinSelector::BuildGrid()
{
    LOOPWAY_ASSERT(mButtonCellTemplate && mGrid, "SkinSelector needs its cell template and grid set");
    mSubscriptions += SkinState::OnSkinUnlocked.Add([this](Skin skin) { RefreshButton(skin); });
    mSubscriptions += SkinState::OnCurrentSkinChanged.Add([this] { PlaceHighlight(); });
    CreateButtons();
    if (mGridLayout)
        mGridLayout->ApplyLayout();
    mIsInitialized = true;
}

void SkinSelector::CreateButtons()
{
    engine::World& world = Owner().GetWorld();
    for (Skin skin : SkinUtils::SKIN_ORDER)
    {
        if (!SkinState::IsSkinAvailable(skin))
            continue;
        engine::SceneObject& cell = world.Instantiate(*mButtonCellTemplate, mGrid);
        cell.SetName(std::string(SkinUtils::SkinNameFromSkin(skin)));
        mButtonCells[std::size_t(skin)] = &cell;
        if (engine::SceneObject* name = cell.FindChild(NAME_PATH))
            if (auto* text = name->GetComponent<engine::Text>();
                text && mSkinsHolder && std::size_t(skin) < mSkinsHolder->SkinNames.size())
                text->SetText(mSkinsHolder->SkinNames[std::size_t(skin)]);
        if (auto* button = cell.GetComponentInChildren<engine::Button>(true))
            mSubscriptions += button->OnClick.Add([this, skin] { OnSkinButtonClicked(skin); });
        RefreshButton(skin);
    }
}

void SkinSelector::RefreshButton(Skin skin)
{
    engine::SceneObject* cell = ButtonCell(skin);
    if (!cell)
        return;
    const bool unlocked = SkinState::IsSkinUnlocked(skin);
    if (engine::SceneObject* picture = cell->FindChild(THUMBNAIL_PATH))
        if (auto* image = picture->GetComponent<engine::Image>(); image && mThumbnails)
            image->SetTexture(unlocked ? mThumbnails->Unlocked(skin) : mThumbnails->LockedThumbnail);
    if (engine::SceneObject* lock = cell->FindChild(LOCK_PATH))
        lock->SetActive(!unlocked);
}

void SkinSelector::PlaceHighlight()
{
    if (!mHighlight || !mGridLayout)
        return;
    const int index = ElementIndexOf(SkinState::CurrentSkin());
    if (index < 0)
        return;
    mGridLayout->SetObjectAtElementIndex(*mHighlight, index);
    // The frame is as big as a cell, whose height follows the visible window.
    mHighlight->SetSizeDelta({mGridLayout->mButtonWidth, mGridLayout->CalculateButtonCellHeight()});
}

void SkinSelector::OnSkinButtonClicked(Skin skin)
{
    ButtonSound::Play();
    if (!SkinState::IsSkinUnlocked(skin))
    {
        if (mLockedSkinInfoPopup)
            mLockedSkinInfoPopup->ShowSkin(skin);
        PopupManager::Instance().OpenPopup(Popup::LockedSkinInfo);
        return;
    }
    SkinState::SetCurrentSkin(skin);
    GameStateManager::PopState();
    UiEventDispatcher::NotifyButtonClick(
        std::string(LOCATION),
        engine::Format("skinButton_{0}", std::string(SkinUtils::SkinNameFromSkin(skin))));
}

void SkinSelector::OnCloseButtonClicked()
{
    ButtonSound::Play();
    GameStateManager::PopState();
    UiEventDispatcher::NotifyButtonClick(LOCATION, "closeButton");
}

engine::SceneObject* SkinSelector::ButtonCell(Skin skin) const
{
    const auto index = std::size_t(skin);
    return index < mButtonCells.size() ? mButtonCells[index] : nullptr;
}

int SkinSelector::ElementIndexOf(Skin skin) const
{
    int index = 0;
    for (Skin s : SkinUtils::SKIN_ORDER)
    {
        if (!SkinState::IsSkinAvailable(s))
            continue;
        if (s == skin)
            return index;
        ++index;
    }
    return -1;
}
} // namespace loopway
