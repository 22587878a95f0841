#include "ui/button_panel.h"

#include "engine/scene/scene_object.h"
#include "game/popup_behaviour.h"
#include "game/ui_event_dispatcher.h"
#include "progression/skin_state.h"
#include "services/iap_service.h"

namespace loopway
{
namespace
{
void Click(const char* buttonName)
{
    ButtonSound::Play();
    UiEventDispatcher::NotifyButtonClick(ButtonPanel::SCREEN_NAME, buttonName);
}
} // namespace

ButtonPanel::~ButtonPanel()
{
    Unsubscribe();
}

void ButtonPanel::References(engine::ReferenceVisitor& refs)
{
    refs(mSkinNotification);
}

bool ButtonPanel::IsVisibleIn(GameState state)
{
    return state == GameState::Title || state == GameState::LevelSuccessful ||
           state == GameState::LevelFailed;
}

void ButtonPanel::Awake()
{
    mStateHandle = GameStateManager::OnStateChanged.Add([this](GameState state)
                                                        { Owner().SetActive(IsVisibleIn(state)); });
    mUnseenHandle = SkinState::OnHasUnseenSkinsChanged.Add([this] { UpdateSkinNotification(); });
    mSubscribed = true;
}

void ButtonPanel::OnEnable()
{
    UpdateSkinNotification();
}

void ButtonPanel::UpdateSkinNotification()
{
    if (mSkinNotification)
        mSkinNotification->SetActive(SkinState::HasUnseenSkins());
}

void ButtonPanel::OnSocialButtonClicked()
{
    Click("socialButton");
    OnSocialClicked.Raise();
}

void ButtonPanel::OnSkinButtonClicked()
{
    Click("skinButton");
    OnSkinClicked.Raise();
}

void ButtonPanel::OnRateUsButtonClicked()
{
    Click("rateUsButton");
    OnRateUsClicked.Raise();
}

void ButtonPanel::OnNoAdsButtonClicked()
{
    Click("noAdsButton");
    IapService::Instance().InitiatePurchase(IapItem::NoAds);
}

void ButtonPanel::OnMoreAppsButtonClicked()
{
    Click("moreAppsButton");
    OnMoreAppsClicked.Raise();
}

void ButtonPanel::OnDestroy()
{
    Unsubscribe();
}

void ButtonPanel::Unsubscribe()
{
    if (!mSubscribed)
        return;
    GameStateManager::OnStateChanged.Remove(mStateHandle);
    SkinState::OnHasUnseenSkinsChanged.Remove(mUnseenHandle);
    mSubscribed = false;
}
} // namespace loopway
