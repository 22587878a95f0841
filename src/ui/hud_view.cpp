#include "ui/hud_view.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "engine/ui/image.h"
#include "game/popup.h"
#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "game/ui_event_dispatcher.h"
#include "render/level_colors.h"

namespace loopway
{
HudView::~HudView()
{
    Unsubscribe();
}

void HudView::References(engine::ReferenceVisitor& refs)
{
    refs(mMenuButtonImage);
}

void HudView::Init(Scene& scene)
{
    LOOPWAY_ASSERT(mLevelColors == nullptr, "HudView::Init called twice");
    mLevelColors = &scene.GetObject<LevelColors>();
    mColorsHandle = mLevelColors->OnColorsChanged.Add([this] { OnLevelColorsChanged(); });
    OnLevelColorsChanged();
}

void HudView::OnLevelColorsChanged()
{
    // Fixed on purpose: the menu button reads the same on every level.
    if (mMenuButtonImage)
        mMenuButtonImage->SetColor(MENU_BUTTON_COLOR);
}

void HudView::OnMenuButtonClicked()
{
    ButtonSound::Play();
    PopupManager::Instance().OpenPopup(Popup::Menu);
    UiEventDispatcher::NotifyButtonClick("hud", "menuButton");
}

void HudView::OnDestroy()
{
    Unsubscribe();
}

void HudView::Unsubscribe()
{
    if (!mLevelColors)
        return;
    mLevelColors->OnColorsChanged.Remove(mColorsHandle);
    mLevelColors = nullptr;
}
} // namespace loopway
