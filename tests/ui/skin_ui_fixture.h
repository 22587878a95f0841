#pragma once
// The skin screens as start-up builds them, in a headless world: the popup layer with both skin
// popups, a screens canvas with the selection screen, the 26 skins' texts, and stand-in pictures
// (texture ids 100 + skin value, 99 for the locked one) so a test can tell which picture shows.
// Taps go through the event system at screen pixels of a 1080×1920 phone.

#include "content/skins/skins_builder.h"
#include "content/ui/popup_layer.h"
#include "content/ui/skin_popups_layout.h"
#include "content/ui/skin_selector_layout.h"
#include "engine/core/time.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/game_state_manager.h"
#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "game/ui_event_dispatcher.h"
#include "progression/mission_config.h"
#include "progression/prefs_fixture.h"
#include "progression/skin_state.h"
#include "simulation/entity_templates.h"
#include "ui/skin_unlocked_popup.h"

#include <memory>
#include <string>
#include <vector>

namespace loopway::test
{
class SkinUiFixture : public PrefsFixture
{
  protected:
    static constexpr float DT = 1.0f / 120.0f;
    static constexpr std::uint32_t LOCKED_PICTURE = 99;
    static engine::TextureHandle Picture(Skin skin) { return {100 + std::uint32_t(skin)}; }

    void SetUp() override
    {
        PrefsFixture::SetUp();
        SetMissions(true);
        SkinState::Reset();
        GameStateManager::ClearStateStack();
        engine::Time::Reset(DT);
        for (int i = 0; i < SkinUtils::SKIN_COUNT; ++i)
            mPictures.UnlockedThumbnails.push_back(Picture(Skin(i)));
        mPictures.LockedThumbnail = {LOCKED_PICTURE};
        mClickHandle = UiEventDispatcher::OnClick.Add(
            [this](const ClickInfo& click) { mClicks.push_back(click.location + "/" + click.buttonName); });
        mSoundHandle = ButtonSound::OnPlay.Add([this] { ++mSounds; });
    }
    void TearDown() override
    {
        UiEventDispatcher::OnClick.Remove(mClickHandle);
        ButtonSound::OnPlay.Remove(mSoundHandle);
        mWorld.reset();
        GameStateManager::ClearStateStack();
        SkinState::Reset();
        MissionConfig::ResetInstance();
        PrefsFixture::TearDown();
    }

    static void SetMissions(bool enabled)
    {
        MissionConfig::ResetInstance();
        MissionOptions options = MissionConfig::BuiltInOptions();
        for (MissionOption& option : options.options)
            option.isEnabled = enabled;
        MissionConfig::Instance().SetAbOptions(options);
    }

    /// Builds the world; call after the store and mission options are as the test wants them.
    void Build(engine::Vec2 screen = {1080, 1920})
    {
        mWorld = std::make_unique<engine::World>();
        mWorld->Input().SetScreen(screen, 420);
        const int layer = mWorld->Layers().Add("UI", 20);
        mWorld->CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        mSkins = BuildSkinsHolder(*mWorld);
        mScreens = &engine::CreateCanvas(*mWorld, "Screens", layer);
        mLayer = BuildPopupLayer(*mWorld, layer);
        mPopups = BuildSkinPopups(mLayer, mSkins, &mPictures);
        mSelection = BuildSkinSelectorScreen(*mScreens, mSkins, &mPictures, mPopups.LockedInfo);
        GameStateManager::ResetToState(GameState::Title);
        mWorld->RunFrame(DT);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            mWorld->RunFrame(DT);
    }
    /// The screen pixel at the centre of a UI object of the canvas.
    engine::Vec2 ScreenCentre(engine::Canvas& canvas, engine::SceneObject& object)
    {
        canvas.RefreshLayout();
        engine::Vec2 corners[4];
        object.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        return canvas.WorldToScreen((corners[0] + corners[2]) * 0.5f);
    }
    void Tap(engine::Vec2 at)
    {
        mWorld->Input().ClearTouches();
        mWorld->Input().AddTouch({1, engine::TouchPhase::Began, at});
        mWorld->RunFrame(DT);
        mWorld->Input().ClearTouches();
        mWorld->Input().AddTouch({1, engine::TouchPhase::Ended, at});
        mWorld->RunFrame(DT);
        mWorld->Input().ClearTouches();
        mWorld->RunFrame(DT);
    }
    void TapPopup(engine::Button& button) { Tap(ScreenCentre(*mLayer.canvas, button.Owner())); }
    void TapScreen(engine::SceneObject& object) { Tap(ScreenCentre(*mScreens, object)); }

    std::unique_ptr<engine::World> mWorld;
    SkinsHolder mSkins;
    SkinThumbnailTextures mPictures;
    engine::Canvas* mScreens = nullptr;
    PopupLayer mLayer;
    SkinPopupsLayout mPopups;
    SkinSelectorLayout mSelection;
    std::vector<std::string> mClicks;
    int mSounds = 0;
    engine::EventHandle mClickHandle, mSoundHandle;
};
} // namespace loopway::test
