#include "ui/back_button_handler.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/game_run.h"
#include "game/popup.h"
#include "game/popup_manager.h"
#include "services/interstitial_service.h"
#include "ui/title_screen.h"

namespace loopway
{
BackButtonHandler::BackButtonHandler()
    : HANDLERS{&ExitConfirmation, &CancelGame, &GoToTitleScreen, &GoToTitleScreen, &PopState, &PopState}
{
}

BackButtonHandler::BackButtonHandler(const BackButtonHandler& other)
    : Cloneable(other), HANDLERS(other.HANDLERS)
{
}

BackButtonHandler::~BackButtonHandler()
{
    Unsubscribe();
}

void BackButtonHandler::Init(Scene& scene)
{
    LOOPWAY_ASSERT(!mIsInitialized, "BackButtonHandler::Init called twice");
    mGameController = &scene.GetObject<GameRun>();
    PopupManager& popups = PopupManager::Instance();
    mPopupOpenedHandle = popups.OnPopupOpened.Add([this](Popup) { mArePopupsOpen = true; });
    mAllClosedHandle = popups.OnAllPopupsClosed.Add([this] { mArePopupsOpen = false; });
    mSubscribedPopups = true;
    mStateHandle = GameStateManager::OnStateChanged.Add(
        [this](GameState state)
        {
            const auto index = std::size_t(state);
            mBackButtonHandler = index < HANDLERS.size() ? HANDLERS[index] : nullptr;
        });
    mIsInitialized = true;
}

void BackButtonHandler::Update()
{
    if (mIsInitialized && Owner().GetWorld().Input().BackPressed())
        HandleBackButton();
}

void BackButtonHandler::HandleBackButton()
{
    if (!mIsInitialized)
        return;
    if (smExternalBackButtonHandler && smExternalBackButtonHandler())
        return;
    if (mArePopupsOpen)
    {
        PopupManager::Instance().ClosePopupDueToBackButton();
        return;
    }
    if (mBackButtonHandler)
        mBackButtonHandler(*this);
}

void BackButtonHandler::ExitConfirmation(BackButtonHandler&)
{
    PopupManager::Instance().OpenPopup(Popup::ExitConfirmation);
}

void BackButtonHandler::CancelGame(BackButtonHandler& self)
{
    self.mGameController->StopLevel();
    GoToTitleScreen(self);
}

void BackButtonHandler::GoToTitleScreen(BackButtonHandler&)
{
    InterstitialService::Instance().ShowInterstitial(BACK_TO_MAIN_MENU_LOCATION,
                                                     [] { TitleScreen::StartTitleScreen(); });
}

void BackButtonHandler::PopState(BackButtonHandler&)
{
    GameStateManager::PopState();
}

void BackButtonHandler::OnDestroy()
{
    Unsubscribe();
}

void BackButtonHandler::Unsubscribe()
{
    if (mSubscribedPopups)
    {
        // The popup manager may have gone first at shutdown.
        if (PopupManager* popups = PopupManager::TryInstance())
        {
            popups->OnPopupOpened.Remove(mPopupOpenedHandle);
            popups->OnAllPopupsClosed.Remove(mAllClosedHandle);
        }
        mSubscribedPopups = false;
    }
    if (mIsInitialized)
        GameStateManager::OnStateChanged.Remove(mStateHandle);
    mIsInitialized = false;
}

void BackButtonHandler::References(engine::ReferenceVisitor& refs)
{
    refs(mGameController);
}
} // namespace loopway
