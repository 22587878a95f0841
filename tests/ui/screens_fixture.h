#pragma once
// The run fixture with the screens built by their layouts on one canvas, as start-up builds them:
// the HUD (run view, menu, coins, button panel), the title, the post-run screen and the back button
// handler, each Init'ed with the game scene. Start-up's wiring of the screen events is done here
// too: the title's play asks for a regular run of the current level, the post-run start button for
// a run in the mode it names.

#include "../flow/run_fixture.h"
#include "content/ui/hud_layout.h"
#include "content/ui/post_run_layout.h"
#include "content/ui/title_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui_event_dispatcher.h"
#include "progression/profile_state.h"
#include "ui/back_button_handler.h"
#include "ui/button_panel.h"
#include "ui/coins_indicator.h"
#include "ui/game_run_view.h"
#include "ui/hud_view.h"
#include "ui/post_game_run_screen.h"
#include "ui/title_screen.h"

namespace loopway::test
{
class ScreensFixture : public RunFixture
{
  protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        mBackend->Queue().SetScreen({1080, 1920}, 420);
        mExitConfirmation = &mWorld->CreateObject("ExitConfirmation", mPopupRoot);
        mPopups->SetPopup(Popup::ExitConfirmation, mExitConfirmation);
        mMenu = &mWorld->CreateObject("Menu", mPopupRoot);
        mPopups->SetPopup(Popup::Menu, mMenu);
        mWorld->CreateObject("EventSystem").AddComponent<engine::EventSystem>();

        engine::Canvas& canvas = *mCanvasObject->GetComponent<engine::Canvas>();
        Scene& scene = mContext->GetScene();
        mHud = BuildHud(canvas, &mContext->LevelRoot());
        mTitle = BuildTitleScreen(canvas, &mContext->LevelRoot(), &mContext->MainCamera());
        mPostRun = BuildPostRunScreen(canvas);
        mBack = &mRun->AddComponent<BackButtonHandler>();
        mHud.RunView->Init(scene);
        mHud.Hud->Init(scene);
        mHud.Coins->Init(scene);
        mTitle.Screen->Init(scene);
        mPostRun.Screen->Init(scene);
        mBack->Init(scene);

        mTitle.Screen->OnPlayButtonClicked.Add(
            [this]
            {
                mEvents.push_back("play");
                mController->StartLevel(ProfileState::CurrentLevel(), LevelMode::New, ChallengeType::Regular,
                                        nullptr);
            });
        mStartHandle = PostGameRunScreen::OnStartLevelButtonClicked.Add(
            [this](LevelMode mode)
            {
                mEvents.push_back(std::string("startButton:") + LevelModeName(mode));
                mController->StartLevel(ProfileState::CurrentLevel(), mode, ChallengeType::Regular, nullptr);
            });
        mClickHandle = UiEventDispatcher::OnClick.Add(
            [this](const ClickInfo& click)
            { mEvents.push_back("click:" + click.location + ":" + click.buttonName); });
        TitleScreen::StartTitleScreen();
    }

    void TearDown() override
    {
        PostGameRunScreen::OnStartLevelButtonClicked.Remove(mStartHandle);
        UiEventDispatcher::OnClick.Remove(mClickHandle);
        BackButtonHandler::SetExternalBackButtonHandler(nullptr);
        RunFixture::TearDown();
    }

    /// The screen pixel at the centre of a UI object.
    engine::Vec2 ScreenCentre(engine::SceneObject& object)
    {
        engine::Canvas& canvas = *mCanvasObject->GetComponent<engine::Canvas>();
        canvas.RefreshLayout();
        engine::Vec2 corners[4];
        object.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        return canvas.WorldToScreen((corners[0] + corners[2]) * 0.5f);
    }
    /// A short tap at a screen pixel: pressed in one frame, released in the next.
    void Tap(engine::Vec2 at)
    {
        mBackend->Queue().PushPress(1, at);
        Frame();
        mBackend->Queue().PushRelease(1, at);
        Frame();
        Frame();
    }
    void PressBack()
    {
        mBackend->Queue().PushBackPressed();
        Frame();
        mBackend->Queue().PushBackReleased();
        Frame();
    }
    /// Events since the last call.
    std::vector<std::string> TakeEvents() { return std::exchange(mEvents, {}); }

    engine::SceneObject* mExitConfirmation = nullptr;
    engine::SceneObject* mMenu = nullptr;
    HudLayout mHud;
    TitleLayout mTitle;
    PostRunLayout mPostRun;
    BackButtonHandler* mBack = nullptr;
    engine::EventHandle mStartHandle, mClickHandle;
};
} // namespace loopway::test
