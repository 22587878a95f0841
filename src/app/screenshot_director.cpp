#include "app/screenshot_director.h"

#include "bot/bot.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/input/input_queue.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "flow/app_init.h"
#include "flow/game_context.h"
#include "flow/game_run_controller.h"
#include "game/popup_manager.h"
#include "progression/profile_state.h"
#include "progression/revive_config.h"
#include "services/sandbox_sdk/sandbox_sdk.h"
#include "simulation/level_progress.h"
#include "ui/button_panel.h"
#include "ui/revive_popup.h"
#include "ui/store_popup.h"

#include <algorithm>

namespace loopway::app
{
using engine::Format;
using engine::Log;

namespace
{
constexpr const char* LOG_SOURCE = "ShotDirector";
// Longest a level is played or waited on before the director gives up on it, game seconds.
constexpr double PLAY_LIMIT_SECONDS = 240;
// How far past the revive threshold the bot paints before letting go: a margin for rounding and
// for the fill of the last grounded tick.
constexpr float REVIVE_MARGIN = 0.05f;

/// Finger for the director's own taps; the bot plays with finger 0.
constexpr int TAP_FINGER = 1;
} // namespace

std::string_view GameStateName(GameState state)
{
    constexpr std::string_view NAMES[] = {"Title",       "InGame",         "LevelSuccessful",
                                          "LevelFailed", "LevelSelection", "SkinSelection"};
    const auto index = std::size_t(state);
    return index < std::size(NAMES) ? NAMES[index] : std::string_view("Unknown");
}

namespace
{

ShotStep Settle(double seconds)
{
    return {[seconds](ShotDirector& d) { return d.Settle(seconds); }};
}
ShotStep StartRun()
{
    return {[](ShotDirector& d) { return d.StartRunFromTitle(); }};
}
ShotStep PlayUntilPainted(float share)
{
    return {[share](ShotDirector& d) { return d.PlayUntilPainted(share); }};
}
ShotStep DieForRevive()
{
    return {[](ShotDirector& d) { return d.DieForRevive(); }};
}
ShotStep PlayToWin()
{
    return {[](ShotDirector& d) { return d.PlayToWin(); }};
}
ShotStep PressBack()
{
    return {[](ShotDirector& d) { return d.PressBack(); }};
}
ShotStep WaitForState(GameState state, double seconds)
{
    return {[state, seconds](ShotDirector& d) { return d.WaitForState(state, seconds); }};
}
/// A click on the button `pick` finds in the built game.
ShotStep Click(engine::Button* (*pick)(AppInit&), std::string_view what)
{
    return {[pick, what](ShotDirector& d) { return d.Click(pick(d.App()), what); }};
}

// Level 1 is the lesson: it stops before its obstacle until the player taps, so a runner left alone
// never dies there. The death screens are taken on level 2 unless --level says otherwise.
constexpr int DEATH_LEVEL = 2;

engine::Button* SkinButton(AppInit& app)
{
    engine::SceneObject* button = app.Hud().Panel->Owner().FindChild("SkinButton");
    return button ? button->GetComponent<engine::Button>() : nullptr;
}

engine::Button* LeaderboardButton(AppInit& app)
{
    engine::SceneObject* button = app.Hud().Panel->Owner().FindChild("SocialButton");
    return button ? button->GetComponent<engine::Button>() : nullptr;
}

/// A screen of the sandbox SDK, shown above the game.
ShotScreen SdkShot(ShotScreen screen, SandboxSdk::Screen sdkScreen)
{
    screen.NeedsSdk = true;
    screen.SdkScreen = int(sdkScreen);
    return screen;
}

std::vector<ShotScreen> BuildScreens()
{
    // The first Settle of each lets the title's first-frame set-up (its demonstration track) run.
    std::vector<ShotScreen> screens;
    screens.push_back({"title", "the title screen", {Settle(1.5)}, GameState::Title, std::nullopt});
    screens.push_back({"run",
                       "a run in progress with part of the track painted",
                       {Settle(0.1), StartRun(), PlayUntilPainted(0.4f)},
                       GameState::InGame,
                       std::nullopt});
    screens.push_back(
        {"revive",
         "the revive popup after a death",
         {Settle(0.1), StartRun(), DieForRevive(), Settle(RevivePopup::CLOSE_BUTTON_DELAY + 0.25)},
         GameState::InGame,
         Popup::Revive,
         DEATH_LEVEL});
    screens.push_back({"success",
                       "the post-run screen after a won level",
                       {Settle(0.1), StartRun(), PlayToWin(), Settle(2.0)},
                       GameState::LevelSuccessful,
                       std::nullopt});
    screens.push_back(
        {"failure",
         "the post-run screen after a declined revive",
         {Settle(0.1), StartRun(), DieForRevive(), Settle(RevivePopup::CLOSE_BUTTON_DELAY + 0.25),
          Click([](AppInit& a) { return a.RevivePopupView().CloseButton; }, "revive's No thanks"),
          WaitForState(GameState::LevelFailed, 10), Settle(2.0)},
         GameState::LevelFailed,
         std::nullopt,
         DEATH_LEVEL});
    screens.push_back(
        {"store",
         "the store, opened from the title's coin balance",
         {Settle(1.0), Click([](AppInit& a) { return a.Hud().CoinsButton; }, "coin balance"), Settle(0.5)},
         GameState::Title,
         Popup::Store});
    screens.push_back(
        {"statistics",
         "the statistics popup, opened from the post-run screen after a won level",
         {Settle(0.1), StartRun(), PlayToWin(), Settle(2.0),
          Click([](AppInit& a) { return a.PostRun().StatisticsButton; }, "statistics button"), Settle(0.5)},
         GameState::LevelSuccessful,
         Popup::Statistics});
    screens.push_back({"menu",
                       "the menu popup, opened from the run's menu button",
                       {Settle(0.1), StartRun(), PlayUntilPainted(0.25f),
                        Click([](AppInit& a) { return a.Hud().MenuButton; }, "menu button"), Settle(0.5)},
                       GameState::InGame,
                       Popup::Menu});
    screens.push_back({"exit",
                       "the exit confirmation, asked by the back button on the title",
                       {Settle(1.0), PressBack(), Settle(0.5)},
                       GameState::Title,
                       Popup::ExitConfirmation});
    screens.push_back({"lesson",
                       "the first level's lesson, waiting for the first tap",
                       {Settle(0.1), StartRun(), Settle(4.0)},
                       GameState::InGame,
                       std::nullopt,
                       1});
    screens.push_back(
        {"levels",
         "the level map, opened from the title",
         {Settle(1.0), Click([](AppInit& a) { return a.Title().LevelMapButton; }, "level-map button"),
          Settle(0.5)},
         GameState::LevelSelection,
         std::nullopt});
    screens.push_back({"skins",
                       "the skin selection, opened from the button panel",
                       {Settle(1.0), Click(&SkinButton, "skin button"), Settle(0.5)},
                       GameState::SkinSelection,
                       std::nullopt});
    screens.push_back(
        {"starter",
         "the starter pack offer, opened from its gift button",
         {Settle(1.0), Click([](AppInit& a) { return a.StarterPackButton().Button; }, "gift button"),
          Settle(0.5)},
         GameState::Title,
         Popup::StarterPack});
    screens.push_back(
        {"tutorial",
         "the tutorial popup's three demonstrations, from the title's menu",
         {Settle(1.0), Click([](AppInit& a) { return a.Hud().MenuButton; }, "menu button"), Settle(0.3),
          Click([](AppInit& a) { return a.Menu().TutorialButton; }, "tutorial button"), Settle(2.5)},
         GameState::Title,
         Popup::Tutorial});
    screens.push_back(SdkShot(
        {"ad",
         "the sandbox SDK's rewarded test ad, started from the revive popup's video button",
         {Settle(0.1), StartRun(), DieForRevive(), Settle(RevivePopup::CLOSE_BUTTON_DELAY + 0.25),
          Click([](AppInit& a) { return a.RevivePopupView().VideoButton; }, "revive's video"), Settle(1.2)},
         GameState::InGame,
         std::nullopt,
         DEATH_LEVEL},
        SandboxSdk::Screen::Ad));
    screens.push_back(SdkShot(
        {"purchase",
         "the sandbox SDK's purchase sheet, from the store's no-ads offer",
         {Settle(1.0), Click([](AppInit& a) { return a.Hud().CoinsButton; }, "coin balance"), Settle(0.5),
          Click([](AppInit& a) { return a.Store().mNoAdsButton; }, "no-ads offer"), Settle(0.5)},
         GameState::Title,
         Popup::Store},
        SandboxSdk::Screen::PurchaseSheet));
    screens.push_back(SdkShot({"leaderboard",
                               "the sandbox SDK's leaderboard, from the button panel after a won level",
                               {Settle(0.1), StartRun(), PlayToWin(), Settle(2.0),
                                Click(&LeaderboardButton, "leaderboard button"), Settle(0.5)},
                               GameState::LevelSuccessful,
                               std::nullopt},
                              SandboxSdk::Screen::Leaderboard));
    return screens;
}
} // namespace

const std::vector<ShotScreen>& ShotScreens()
{
    static const std::vector<ShotScreen> screens = BuildScreens();
    return screens;
}

const ShotScreen* FindShotScreen(std::string_view name)
{
    for (const ShotScreen& screen : ShotScreens())
        if (screen.Name == name)
            return &screen;
    return nullptr;
}

std::string ShotScreenNames()
{
    std::string names;
    for (const ShotScreen& screen : ShotScreens())
        names += (names.empty() ? "" : ", ") + std::string(screen.Name);
    return names;
}

// --- ShotDirector -------------------------------------------------------------------------------------

ShotDirector::ShotDirector(AppInit& app, ScreenDriver& driver, std::uint64_t seed)
    : mApp(app), mDriver(driver), mSeed(seed)
{
    // Every level start builds a new runner: a bot made for the last one would read stale entities.
    mLevelStartedHandle =
        mApp.Controller().OnLevelStarted.Add([this](LevelMode, ChallengeType) { StopBot(); });
}

ShotDirector::~ShotDirector()
{
    mApp.Controller().OnLevelStarted.Remove(mLevelStartedHandle);
    StopBot();
}

bool ShotDirector::Reach(const ShotScreen& screen)
{
    for (std::size_t i = 0; i < screen.Steps.size(); ++i)
        if (!screen.Steps[i].Run(*this))
        {
            Log::Error(LOG_SOURCE, Format("'{0}': step {1} of {2} failed; no picture of {3}", screen.Name,
                                          i + 1, screen.Steps.size(), screen.Description));
            return false;
        }
    StopBot();
    const GameState state = GameStateManager::GetTopLevelState();
    PopupManager& popups = PopupManager::Instance();
    const bool popupRight = screen.ExpectedPopup
                                ? popups.IsAnyPopupOpen() && popups.Top() == *screen.ExpectedPopup
                                : !popups.IsAnyPopupOpen();
    if (screen.NeedsSdk)
    {
        const SandboxSdk* sdk = VelaMgr::Installed();
        if (!sdk || int(sdk->ShownScreen()) != screen.SdkScreen)
        {
            Log::Error(LOG_SOURCE,
                       Format("'{0}' should end on a sandbox SDK screen, but {1}", screen.Name,
                              sdk ? "another one (or none) is up" : "the sandbox SDK is not running"));
            return false;
        }
    }
    if (state != screen.ExpectedState || !popupRight)
    {
        Log::Error(
            LOG_SOURCE,
            Format(
                "'{0}' should end in state {1} with popup {2}, but the game is in state {3} with popup {4}",
                screen.Name, GameStateName(screen.ExpectedState),
                screen.ExpectedPopup ? PopupName(*screen.ExpectedPopup) : std::string_view("none"),
                GameStateName(state),
                popups.IsAnyPopupOpen() ? PopupName(popups.Top()) : std::string_view("none")));
        return false;
    }
    return true;
}

void ShotDirector::Tick()
{
    // The bot looks at the track as the last tick left it, and plays only while no popup is up.
    if (mBot && !PopupManager::Instance().IsAnyPopupOpen())
        mBot->Tick();
    mDriver.Tick();
    ++mTicks;
}

bool ShotDirector::RunUntil(const std::function<bool()>& done, double seconds, bool play)
{
    const auto limit = std::uint64_t(seconds / mDriver.TickSeconds());
    for (std::uint64_t i = 0; i < limit; ++i)
    {
        if (done())
            return true;
        if (play && !mBot && GameStateManager::GetTopLevelState() == GameState::InGame)
        {
            bot::BotConfig config;
            config.TickSeconds = mDriver.TickSeconds();
            config.Seed = mSeed + std::uint64_t(mBotRuns++);
            config.TouchPosition = mDriver.ScreenSize() * 0.5f;
            mBot = std::make_unique<bot::Bot>(mApp.Context().GetScene(), mDriver.Queue(), config);
        }
        if (!play)
            StopBot();
        Tick();
    }
    return done();
}

void ShotDirector::StopBot()
{
    if (!mBot)
        return;
    mBot.reset();
    // A touch the bot still holds is let go (a release of a finger not held is ignored).
    mDriver.Queue().PushRelease(0, mDriver.ScreenSize() * 0.5f);
}

void ShotDirector::Tap(engine::Vec2 at)
{
    mDriver.Queue().PushPress(TAP_FINGER, at);
    Tick();
    mDriver.Queue().PushRelease(TAP_FINGER, at);
    Tick();
}

bool ShotDirector::Settle(double seconds)
{
    RunUntil([] { return false; }, seconds, false);
    return true;
}

bool ShotDirector::StartRunFromTitle()
{
    if (GameStateManager::GetTopLevelState() != GameState::Title)
    {
        Log::Error(LOG_SOURCE, "a run starts from the title, but the title is not showing");
        return false;
    }
    // The middle of the screen is the demonstration track, clear of every control.
    Tap(mDriver.ScreenSize() * 0.5f);
    if (GameStateManager::GetTopLevelState() != GameState::InGame)
    {
        Log::Error(LOG_SOURCE, "a tap on the title did not start a run");
        return false;
    }
    return true;
}

bool ShotDirector::PlayUntilPainted(float share)
{
    const LevelProgress& progress = mApp.Context().Progress();
    bool reached = RunUntil(
        [&]
        {
            return GameStateManager::GetTopLevelState() != GameState::InGame ||
                   PopupManager::Instance().IsAnyPopupOpen() || progress.TotalFillPercentage() >= share;
        },
        PLAY_LIMIT_SECONDS, true);
    StopBot();
    if (!reached || progress.TotalFillPercentage() < share)
    {
        Log::Error(LOG_SOURCE,
                   Format("level {0}: the bot painted {1:F0} % before the run stopped, not {2:F0} %",
                          ProfileState::CurrentLevel() + 1, progress.TotalFillPercentage() * 100,
                          share * 100));
        return false;
    }
    return true;
}

bool ShotDirector::DieForRevive()
{
    const int level = ProfileState::CurrentLevel();
    const float minimum = ReviveConfig::GetMinimumReviveScoreForLevel(level);
    if (!PlayUntilPainted(std::min(1.0f, minimum + REVIVE_MARGIN)))
        return false;
    // No more input: the runner runs into whatever comes next.
    PopupManager& popups = PopupManager::Instance();
    RunUntil(
        [&]
        { return popups.IsOpen(Popup::Revive) || GameStateManager::GetTopLevelState() != GameState::InGame; },
        PLAY_LIMIT_SECONDS, false);
    if (!popups.IsOpen(Popup::Revive))
    {
        Log::Error(
            LOG_SOURCE,
            Format("level {0}: the runner left alone did not die into a revive offer (state {1}); pick a "
                   "level with obstacles to the end with --level",
                   level + 1, GameStateName(GameStateManager::GetTopLevelState())));
        return false;
    }
    return true;
}

bool ShotDirector::PlayToWin()
{
    const int level = ProfileState::CurrentLevel();
    PopupManager& popups = PopupManager::Instance();
    RunUntil(
        [&]
        {
            GameState state = GameStateManager::GetTopLevelState();
            return state == GameState::LevelSuccessful || state == GameState::LevelFailed ||
                   state == GameState::Title || popups.IsOpen(Popup::Revive);
        },
        PLAY_LIMIT_SECONDS, true);
    StopBot();
    if (GameStateManager::GetTopLevelState() != GameState::LevelSuccessful)
    {
        Log::Error(LOG_SOURCE, Format("the bot did not win level {0} (state {1}{2}); try another --seed",
                                      level + 1, GameStateName(GameStateManager::GetTopLevelState()),
                                      popups.IsOpen(Popup::Revive) ? ", revive offered" : ""));
        return false;
    }
    return true;
}

bool ShotDirector::PressBack()
{
    mDriver.Queue().PushBackPressed();
    Tick();
    mDriver.Queue().PushBackReleased();
    Tick();
    return true;
}

bool ShotDirector::Click(engine::Button* button, std::string_view what)
{
    if (!button || !button->Owner().ActiveInHierarchy())
    {
        Log::Error(LOG_SOURCE, Format("the {0} is not showing (state {1})", what,
                                      GameStateName(GameStateManager::GetTopLevelState())));
        return false;
    }
    button->OnClick.Raise();
    return true;
}

bool ShotDirector::WaitForState(GameState state, double seconds)
{
    if (RunUntil([state] { return GameStateManager::GetTopLevelState() == state; }, seconds, false))
        return true;
    Log::Error(LOG_SOURCE, Format("state {0} did not come within {1} s (state {2})", GameStateName(state),
                                  seconds, GameStateName(GameStateManager::GetTopLevelState())));
    return false;
}
} // namespace loopway::app
