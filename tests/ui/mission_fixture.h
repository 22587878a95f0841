/*
 * Gives mission tests a small world in which a mission can be started, its popups opened and its
 * reports read back. SetUp fixes the clock and mission options first, then creates the game
 * objects and builds both popups. A test usually calls Activate, opens a popup or runs Frames, and
 * compares mReports. Static events and shared singletons are undone in TearDown, so tests do not
 * affect one another.
 */
#pragma once
// The mission's interface on a bare world: the popup layer with both mission popups, the coins,
// the mission objects and a manual clock, with missions switched on. Analytics reports are recorded.

#include "content/ui/mission_popups_layout.h"
#include "content/ui/popup_layer.h"
#include "engine/anim/animator.h"
#include "engine/core/local_clock.h"
#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "game/ui_event_dispatcher.h"
#include "progression/coin_manager.h"
#include "progression/mission_config.h"
#include "progression/mission_holder.h"
#include "progression/mission_state.h"
#include "progression/prefs_fixture.h"
#include "progression/skin_state.h"
#include "ui/harmless_spree_mission.h"
#include "ui/harmless_spree_progress_indicator.h"
#include "ui/mission_announcement_popup.h"
#include "ui/mission_progress_popup.h"
#include "ui/mission_timer_view.h"

#include <memory>
#include <string>
#include <vector>

namespace loopway::test
{
class MissionFixture : public PrefsFixture
{
  protected:
    static constexpr float DT = 1.0f / 120.0f;

    // The clock and the enabled option are in place before MissionState and the other components
    // are created, so these start out with both.
    void SetUp() override
    {
        PrefsFixture::SetUp();
        engine::Time::Reset(DT);
        mClock.Install();
        MissionConfig::ResetInstance();
        MissionOptions options;
        // The default names an option by its id, so it must match the optionId set below for the
        // enabled option to be chosen.
        options.defaultOption = "on";
        MissionOption on;
        on.optionId = "on";
        on.isEnabled = true;
        options.options.push_back(on);
        MissionConfig::Instance().SetAbOptions(options);
        SkinState::Reset();

        mWorld = std::make_unique<engine::World>();
        mWorld->Input().SetScreen({1080, 1920}, 420);
        const int layer = mWorld->Layers().Add("Popups", 20);
        engine::SceneObject& game = mWorld->CreateObject("Game");
        mCoins = &game.AddComponent<CoinManager>();
        mState = &game.AddComponent<MissionState>();
        mMission = &game.AddComponent<HarmlessSpreeMission>();
        mHolder = &game.AddComponent<MissionHolder>();
        // The holder finds its missions through this array, so the component has to be placed in
        // it by hand.
        mHolder->mMissions[0] = mMission;
        mWorld->CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        mLayer = BuildPopupLayer(*mWorld, layer);
        mAnnouncement = BuildMissionAnnouncementPopup(mLayer);
        mProgress = BuildMissionProgressPopup(mLayer);
        mClickHandle = UiEventDispatcher::OnClick.Add(
            [this](const ClickInfo& click) { mReports.push_back(click.location + "/" + click.buttonName); });
        mPopupHandle = UiEventDispatcher::OnPopup.Add(
            [this](const PopupInfo& popup)
            {
                // Popup reports use colons and clicks a slash, which keeps them apart in one list.
                // A popup with no mission type ends in a bare colon.
                mReports.push_back(popup.location +
                                   (popup.openMode == PopupOpenMode::Auto ? ":Auto" : ":Click") + ":" +
                                   popup.missionType.value_or(""));
            });
    }
    // The two handlers capture this fixture, so they are removed before anything else. The world
    // is destroyed before the skin state and mission config are reset, while its components may
    // still use them.
    void TearDown() override
    {
        UiEventDispatcher::OnClick.Remove(mClickHandle);
        UiEventDispatcher::OnPopup.Remove(mPopupHandle);
        mWorld.reset();
        SkinState::Reset();
        MissionConfig::ResetInstance();
        PrefsFixture::TearDown();
    }

    /// A running mission period, in `status`.
    void Activate(MissionStatus status)
    {
        // Activates only when no mission is running, so a test can call this again to change just
        // the status of the current period.
        if (!mState->HasActiveMission())
            mState->ActivateMission(MissionId::HarmlessSpree);
        mState->SetMissionStatus(MissionId::HarmlessSpree, status);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            mWorld->RunFrame(DT);
    }
    PopupManager& Popups() { return *mLayer.manager; }
    // True only for the popup on top; one that is open but covered by another gives false. Top is
    // asked only when something is open.
    bool IsOpen(Popup popup) { return Popups().IsAnyPopupOpen() && Popups().Top() == popup; }
    static bool Shown(const engine::Component* component) { return component->Owner().ActiveInHierarchy(); }
    static bool Shown(const engine::SceneObject* object) { return object->ActiveInHierarchy(); }

    // The result of FromCivil is dereferenced unchecked, so the values must form a valid date and
    // time.
    engine::ManualClock mClock{*engine::LocalDateTime::FromCivil(2026, 5, 4, 9, 30, 0)};
    std::unique_ptr<engine::World> mWorld;
    // These components are owned by the world, and the pointers are not valid after TearDown
    // resets it.
    CoinManager* mCoins = nullptr;
    MissionState* mState = nullptr;
    HarmlessSpreeMission* mMission = nullptr;
    MissionHolder* mHolder = nullptr;
    PopupLayer mLayer;
    MissionAnnouncementLayout mAnnouncement;
    MissionProgressLayout mProgress;
    std::vector<std::string> mReports;
    engine::EventHandle mClickHandle, mPopupHandle;
};
} // namespace loopway::test
