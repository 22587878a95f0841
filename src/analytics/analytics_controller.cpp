#include "analytics/analytics_controller.h"

#include "progression/mission_holder.h"
#include "progression/mission_state.h"
#include "tutorial/interactive_tutorial_system.h"
#include "ui/level_selector.h"
#include "ui/starter_pack_popup.h"

#include "ecs/entity_utils.h"
#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/time.h"
#include "engine/prefs/preferences.h"
#include "game/game_run.h"
#include "game/level_data.h"
#include "progression/coin_manager.h"
#include "progression/profile_state.h"
#include "progression/revive_event_dispatcher.h"
#include "progression/skin_state.h"
#include "progression/skip_level_controller.h"
#include "services/analytics_service.h"
#include "simulation/kill_system.h"
#include "simulation/level_progress.h"
#include "ui/store_popup.h"
#include "ui/title_screen.h"

#include <cmath>

namespace loopway
{
namespace
{
std::string LevelNumberText(int levelIndex)
{
    return std::to_string(levelIndex + 1);
}

int HardCurrencyBalance()
{
    const CoinManager* coins = CoinManager::TryInstance();
    return coins ? coins->TotalCoins() : 0;
}

std::string CurrentSkinName()
{
    return std::string(SkinUtils::SkinNameFromSkin(SkinState::CurrentSkin()));
}

void Send(const char* eventName, const EventParameters& parameters)
{
    AnalyticsService::Instance().LogEvent(eventName, parameters);
}

template <typename Table, typename Enum> std::string TableText(const Table& table, Enum value)
{
    const auto index = std::size_t(value);
    LOOPWAY_ASSERT(index < table.size(), "AnalyticsController: a value outside its enumeration has no text");
    return std::string(table[index]);
}
} // namespace

AnalyticsController::~AnalyticsController()
{
    Unsubscribe();
}

namespace
{
constexpr std::string_view LEVEL_BUTTON_PREFIX = "levelButton_";
} // namespace

// --- Set-up ------------------------------------------------------------------------------------------

void AnalyticsController::Init(Scene& scene)
{
    GameRun& controller = scene.GetObject<GameRun>();
    SkipLevelController* skipLevel = SkipLevelController::TryInstance();
    Init(AnalyticsSources{scene.GetObject<TitleScreen>().OnTitleScreenActivated, controller.OnLevelStarted,
                          controller.OnGameCancelled, controller.OnLevelSuccessful,
                          scene.GetSystem<KillSystem>().OnPlayerKilled, scene.GetObject<LevelProgress>(),
                          skipLevel ? &skipLevel->OnLevelSkipped : nullptr,
                          scene.HasSystem<InteractiveTutorialSystem>()
                              ? &scene.GetSystem<InteractiveTutorialSystem>().OnTutorialStepReached
                              : nullptr});
}

void AnalyticsController::Init(const AnalyticsSources& sources)
{
    LOOPWAY_ASSERT(!mIsInitialised, "AnalyticsController::Init called twice; start-up initialises it once");
    mIsInitialised = true;
    mLevelProgress = &sources.Progress;

    Subscriptions& s = mSubscriptions;
    s.TitleActivated = &sources.OnTitleScreenActivated;
    s.LevelStarted = &sources.OnLevelStarted;
    s.GameCancelled = &sources.OnGameCancelled;
    s.LevelSuccessful = &sources.OnLevelSuccessful;
    s.PlayerKilled = &sources.OnPlayerKilled;
    s.LevelSkipped = sources.OnLevelSkipped;
    s.TutorialStepReached = sources.OnTutorialStepReached;
    if (s.TutorialStepReached)
        s.TutorialStep =
            s.TutorialStepReached->Add([this](const TutorialStepInfo& info) { OnTutorialStepReached(info); });
    s.StarterPackEntered = StarterPackPopup::OnStarterPackEntered.Add(
        [this] { Send("shopEntered", CreateStarterPackEventParameters()); });
    s.StarterPackClicked = StarterPackPopup::OnStarterPackItemClicked.Add(
        [this]
        {
            EventParameters parameters = CreateStarterPackEventParameters();
            parameters.Add("itemName", "starterPack");
            Send("shopClicked", parameters);
        });

    s.Title = s.TitleActivated->Add([this] { OnTitleScreenActivated(); });
    s.Started =
        s.LevelStarted->Add([this](LevelMode mode, ChallengeType type) { OnLevelStarted(mode, type); });
    s.Cancelled = s.GameCancelled->Add([this] { OnGameCancelled(); });
    s.Successful = s.LevelSuccessful->Add([this](ChallengeType type, int levelIndex)
                                          { OnLevelSuccessful(type, levelIndex); });
    if (s.LevelSkipped)
        s.Skipped = s.LevelSkipped->Add([this](int levelIndex) { OnLevelSkipped(levelIndex); });
    s.Killed = s.PlayerKilled->Add([this](const PlayerDeathInfo& info) { OnPlayerKilled(info); });
    s.RevivePoint = ReviveEventDispatcher::OnRevivePointReached.Add([this](ReviveStatus status)
                                                                    { OnRevivePointReached(status); });
    s.Click = UiEventDispatcher::OnClick.Add([this](const ClickInfo& info) { OnClick(info); });
    s.Popup = UiEventDispatcher::OnPopup.Add([this](const PopupInfo& info) { OnPopup(info); });
    s.RvImpression = RvService::OnRvImpression.Add([this](const RvInfo& info) { OnRvImpression(info); });
    s.RvWatch = RvService::OnRvWatch.Add([this](const RvInfo& info) { OnRvWatch(info); });
    s.StateChanged =
        GameStateManager::OnStateChanged.Add([this](GameState state) { OnGameStateChanged(state); });
    s.SkinUnlocked = SkinState::OnSkinUnlocked.Add([this](Skin skin) { OnSkinUnlocked(skin); });
    s.StoreEntered =
        StorePopup::OnStoreEntered.Add([this](StoreEntryLocation location) { OnStoreEntered(location); });
    s.StoreItemClicked =
        StorePopup::OnStoreItemClicked.Add([this](const std::string& itemName, StoreEntryLocation location)
                                           { OnStoreItemClicked(itemName, location); });

    // Once per installation, before any other event: the level "completed" before the first one.
    if (engine::Preferences::GetInt(WAS_ZERO_LEVEL_UP_REPORTED_KEY, 0) == 0)
    {
        engine::Preferences::SetInt(WAS_ZERO_LEVEL_UP_REPORTED_KEY, 1);
        LogLevelUpEvent(0);
    }
}

void AnalyticsController::OnDestroy()
{
    Unsubscribe();
}

void AnalyticsController::Unsubscribe()
{
    if (!mIsInitialised)
        return;
    mIsInitialised = false;
    Subscriptions& s = mSubscriptions;
    s.TitleActivated->Remove(s.Title);
    s.LevelStarted->Remove(s.Started);
    s.GameCancelled->Remove(s.Cancelled);
    s.LevelSuccessful->Remove(s.Successful);
    if (s.LevelSkipped)
        s.LevelSkipped->Remove(s.Skipped);
    s.PlayerKilled->Remove(s.Killed);
    ReviveEventDispatcher::OnRevivePointReached.Remove(s.RevivePoint);
    UiEventDispatcher::OnClick.Remove(s.Click);
    UiEventDispatcher::OnPopup.Remove(s.Popup);
    RvService::OnRvImpression.Remove(s.RvImpression);
    RvService::OnRvWatch.Remove(s.RvWatch);
    GameStateManager::OnStateChanged.Remove(s.StateChanged);
    SkinState::OnSkinUnlocked.Remove(s.SkinUnlocked);
    StorePopup::OnStoreEntered.Remove(s.StoreEntered);
    StorePopup::OnStoreItemClicked.Remove(s.StoreItemClicked);
    if (s.TutorialStepReached)
        s.TutorialStepReached->Remove(s.TutorialStep);
    StarterPackPopup::OnStarterPackEntered.Remove(s.StarterPackEntered);
    StarterPackPopup::OnStarterPackItemClicked.Remove(s.StarterPackClicked);
    s = Subscriptions{};
}

// --- Shared values -----------------------------------------------------------------------------------

int AnalyticsController::UserScore() const
{
    // Truncated toward zero: 99.9 % painted is 99.
    return int(mLevelProgress->TotalFillPercentage() * 100.0f);
}

int AnalyticsController::RoundHalfToEven(double value)
{
    const double down = std::floor(value);
    const double fraction = value - down;
    double rounded = fraction < 0.5 ? down : down + 1.0;
    if (fraction == 0.5)
        rounded = std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
    return int(rounded);
}

int AnalyticsController::TakeMissionPlayTime()
{
    // A second report of the same segment (a skip after the failure that offered it) repeats its
    // length; taking "now" minus a length would report the whole session instead.
    if (mIsSegmentRunning)
    {
        mMissionPlayTime = engine::Time::TimeSinceStartup() - mMissionPlayTime;
        mIsSegmentRunning = false;
    }
    return RoundHalfToEven(mMissionPlayTime + mPreRevivePlayTime);
}

EventParameters AnalyticsController::CreateMissionEventParameters(int levelIndex) const
{
    EventParameters parameters;
    parameters.Add("isTutorial", EventValue(false));
    parameters.Add("missionID", LevelNumberText(levelIndex));
    // The current level's narrative, also where levelIndex is another level. A level without one
    // reports empty text, so every mission event carries the same keys.
    parameters.Add(
        "missionName",
        LevelData::Instance().GetNarrativeForLevelIndex(ProfileState::CurrentLevel()).value_or(""));
    parameters.Add("missionStartedType", TableText(LEVEL_MODES, mCurrentLevelMode));
    parameters.Add("userScore", UserScore());
    parameters.Add("userLevel", mUserLevelOfLastRun);
    parameters.Add("missionEntryType",
                   engine::Format("{0}{1}", TableText(MISSION_ENTRY_SCREEN, mMissionEntryType),
                                  TableText(MISSION_CONTINUATION, mMissionEntryTypeState)));
    parameters.Add("skinName", CurrentSkinName());
    parameters.Add("hardCurrencyBalance", HardCurrencyBalance());
    parameters.Add("missionType", mChallengeType != ChallengeType::Regular ? "Challenge" : "Regular");
    if (mChallengeType == ChallengeType::Mission)
        AddChallengeParameters(parameters, true);
    return parameters;
}

void AnalyticsController::AddChallengeParameters(EventParameters& parameters, bool levelFirst)
{
    const MissionState* missions = MissionState::TryInstance();
    if (!missions || !missions->HasActiveMission())
        return;
    const MissionHolder* holder = MissionHolder::TryInstance();
    const int step = holder ? holder->GetMission(*missions->ActiveMissionId()).GetCurrentProgress() + 1 : 1;
    if (levelFirst)
    {
        parameters.Add("challengeLevel", missions->MissionIndex());
        parameters.Add("challengeStep", step);
    }
    else
    {
        parameters.Add("challengeStep", step);
        parameters.Add("challengeLevel", missions->MissionIndex());
    }
}

EventParameters AnalyticsController::CreateStarterPackEventParameters() const
{
    EventParameters parameters;
    parameters.Add("shopName", "StarterPack");
    parameters.Add("missionID", LevelNumberText(ProfileState::CurrentLevel()));
    parameters.Add("shopEntryType", "mainScreen");
    parameters.Add("userLevel", ProfileState::BestLevel());
    parameters.Add("hardCurrencyBalance", HardCurrencyBalance());
    return parameters;
}

EventParameters AnalyticsController::CreateShopEventParameters(StoreEntryLocation location) const
{
    EventParameters parameters;
    parameters.Add("shopName", "Store");
    parameters.Add("missionID", LevelNumberText(ProfileState::CurrentLevel()));
    parameters.Add("shopEntryType", ShopUtils::GetShopEntryTypeString(location));
    parameters.Add("userLevel", ProfileState::BestLevel());
    parameters.Add("hardCurrencyBalance", HardCurrencyBalance());
    return parameters;
}

EventParameters AnalyticsController::CreateRvEventParameters(const RvInfo& info, RvEventType type) const
{
    EventParameters parameters;
    parameters.Add("location", info.location);
    parameters.Add("rvOrigin", info.origin);
    parameters.Add("rvType", info.type);
    parameters.Add("userScore", UserScore());
    parameters.Add("userLevel", ProfileState::BestLevel());
    parameters.Add("skinName", CurrentSkinName());
    parameters.Add("hardCurrencyCollected", info.hardCurrencyCollected);
    parameters.Add("hardCurrencyBalance", HardCurrencyBalance());
    if (type == RvEventType::Impression)
        parameters.Add("rvAvailable", info.isRvAvailable ? 1 : 0);
    if (info.missionType)
        parameters.Add("missionType", *info.missionType);
    AddChallengeParameters(parameters, false);
    return parameters;
}

void AnalyticsController::LogUiInteractionEvent(EventParameters parameters)
{
    parameters.Add("userLevel", ProfileState::BestLevel());
    parameters.Add("hardCurrencyBalance", HardCurrencyBalance());
    AddChallengeParameters(parameters, true);
    Send("uiInteraction", parameters);
}

void AnalyticsController::LogLevelUpEvent(int completedLevelNumber)
{
    const int bestLevel = ProfileState::BestLevel();
    EventParameters parameters;
    parameters.Add("levelUpName", engine::Format("mission_{0}_completed", completedLevelNumber));
    parameters.Add("userLevel", completedLevelNumber == bestLevel + 1 ? bestLevel + 1 : bestLevel);
    parameters.Add("userScore", UserScore());
    parameters.Add("skinName", CurrentSkinName());
    parameters.Add("hardCurrencyBalance", HardCurrencyBalance());
    Send("levelUp", parameters);
}

// --- Handlers ----------------------------------------------------------------------------------------

void AnalyticsController::OnTitleScreenActivated()
{
    const bool isFirst = engine::Preferences::GetInt(IS_FIRST_TITLE_SCREEN_ACTIVATION_KEY, 1) != 0;
    EventParameters parameters;
    parameters.Add("firstScreen", isFirst ? 1 : 0);
    Send("mainScreen", parameters);
    engine::Preferences::SetInt(IS_FIRST_TITLE_SCREEN_ACTIVATION_KEY, 0);
    mMissionEntryType = MissionEntryScreen::Gameplay;
    mMissionEntryTypeState = MissionContinuation::None;
}

void AnalyticsController::OnLevelStarted(LevelMode levelMode, ChallengeType challengeType)
{
    mCurrentLevelMode = levelMode;
    mChallengeType = challengeType;
    mUserLevelOfLastRun = ProfileState::BestLevel();

    EventParameters parameters = CreateMissionEventParameters(ProfileState::CurrentLevel());
    const ReviveState* revives = ReviveState::TryInstance();
    parameters.Add("hardCurrencySpent",
                   levelMode == LevelMode::CoinsRevive && revives ? revives->RequiredCoins() : 0);
    Send("missionStarted", parameters);

    // A revive continues the run: the segment reported last is carried over (only that one).
    const double now = engine::Time::TimeSinceStartup();
    const double lastSegment = mIsSegmentRunning ? now - mMissionPlayTime : mMissionPlayTime;
    const bool isRevive = levelMode == LevelMode::Revive || levelMode == LevelMode::CoinsRevive;
    mPreRevivePlayTime = isRevive ? lastSegment : 0.0;
    mMissionPlayTime = now;
    mIsSegmentRunning = true;
}

void AnalyticsController::OnGameCancelled()
{
    EventParameters parameters = CreateMissionEventParameters(ProfileState::CurrentLevel());
    parameters.Add("abandonType", "backToMainMenu");
    parameters.Add("missionPlayTime", TakeMissionPlayTime());
    Send("missionAbandoned", parameters);
}

void AnalyticsController::OnLevelSuccessful(ChallengeType /*challengeType*/, int levelIndex)
{
    LogLevelUpEvent(levelIndex + 1);
    EventParameters parameters = CreateMissionEventParameters(levelIndex);
    parameters.Add("missionPlayTime", TakeMissionPlayTime());
    Send("missionCompleted", parameters);
    mMissionEntryTypeState = MissionContinuation::AutoContinue;
}

void AnalyticsController::OnLevelSkipped(int levelIndex)
{
    // No "levelUp", and the continuation stays as it is.
    EventParameters parameters = CreateMissionEventParameters(levelIndex);
    parameters.Add("missionPlayTime", TakeMissionPlayTime());
    parameters.Add("missionCompletedType", "skip");
    Send("missionCompleted", parameters);
}

void AnalyticsController::OnPlayerKilled(const PlayerDeathInfo& info)
{
    // Reported with the next "missionFailed".
    mLastTerminationReason = std::string(EntityUtils::GetEntityTypeString(info.obstacleType));
    if (info.obstacleIndex != -1)
        mLastTerminationReason += engine::Format("_{0}", info.obstacleIndex);
}

void AnalyticsController::OnRevivePointReached(ReviveStatus status)
{
    EventParameters parameters = CreateMissionEventParameters(ProfileState::CurrentLevel());
    parameters.Add("reviveOffered", TableText(REVIVE_STATES, status));
    parameters.Add("terminationReason", mLastTerminationReason);
    parameters.Add("missionPlayTime", TakeMissionPlayTime());
    Send("missionFailed", parameters);
}

void AnalyticsController::OnClick(const ClickInfo& info)
{
    // A level chosen on the level map closes the map first, which shows the title again (and resets
    // the entry); the click comes after that, so the run it leads to starts from the map.
    if (info.location == LevelSelector::LOCATION && info.buttonName.starts_with(LEVEL_BUTTON_PREFIX))
    {
        mMissionEntryType = MissionEntryScreen::LevelSelection;
        mMissionEntryTypeState = MissionContinuation::None;
    }
    EventParameters parameters;
    parameters.Add("UIAction", "Click");
    parameters.Add("UILocation", info.location);
    parameters.Add("UIName", info.buttonName);
    parameters.Add("UIType", "Button");
    if (info.missionType)
        parameters.Add("missionType", *info.missionType);
    if (info.missionId)
        parameters.Add("missionID", *info.missionId);
    LogUiInteractionEvent(std::move(parameters));
}

void AnalyticsController::OnPopup(const PopupInfo& info)
{
    EventParameters parameters;
    parameters.Add("UIAction", info.openMode == PopupOpenMode::Click ? "Click" : "Auto");
    parameters.Add("UILocation", info.location);
    parameters.Add("UIName", info.location);
    parameters.Add("UIType", "Impression");
    if (info.missionType)
        parameters.Add("missionType", *info.missionType);
    LogUiInteractionEvent(std::move(parameters));
}

void AnalyticsController::OnRvImpression(const RvInfo& info)
{
    Send("rvImpression", CreateRvEventParameters(info, RvEventType::Impression));
}

void AnalyticsController::OnRvWatch(const RvInfo& info)
{
    Send("rvWatched", CreateRvEventParameters(info, RvEventType::Watch));
}

void AnalyticsController::OnGameStateChanged(GameState state)
{
    if (state != GameState::LevelSelection)
        return;
    mMissionEntryType = MissionEntryScreen::LevelSelection;
    mMissionEntryTypeState = MissionContinuation::None;
}

void AnalyticsController::OnSkinUnlocked(Skin skin)
{
    EventParameters parameters;
    parameters.Add("skinName", SkinUtils::SkinNameFromSkin(skin));
    Send("achievement", parameters);
}

void AnalyticsController::OnStoreEntered(StoreEntryLocation location)
{
    Send("shopEntered", CreateShopEventParameters(location));
}

void AnalyticsController::OnStoreItemClicked(const std::string& itemName, StoreEntryLocation location)
{
    EventParameters parameters = CreateShopEventParameters(location);
    parameters.Add("itemName", itemName);
    Send("shopClicked", parameters);
}

void AnalyticsController::OnTutorialStepReached(const TutorialStepInfo& info)
{
    EventParameters parameters;
    parameters.Add("stepType", "mandatory");
    parameters.Add("tutorialName", "FTUE");
    parameters.Add("tutorialStepID", info.stepId);
    parameters.Add("tutorialStepName", info.stepName);
    parameters.Add("userScore", info.score);
    Send("tutorialStep", parameters);
}

void AnalyticsController::LogEngageResponseStatus(int timeOut, const std::string& groupName)
{
    EventParameters parameters;
    parameters.Add("timedOut", timeOut);
    parameters.Add("groupName", groupName);
    Send("engageResponseStatus", parameters);
}
} // namespace loopway
