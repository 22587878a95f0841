#include "analytics/analytics_controller.h"

#include "progression/mission_holder.h"
#include "progression/mission_state.h"
#include "tutorial/interactive_tutorial_system.h"
#include "ui/level_selector.h"
#include "ui/starter_pack_popup.h"

#include "ecs/entity_utils.h"
#include "ecs/scene.h"
#include "engine/core/assert.h"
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

#include <charconv>
#include <cmath>

namespace loopway
{
namespace
{
void AppendNumber(std::string& out, int number)
{
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// The level's number as players see it (index 0 is "1").
void AddLevelNumber(EventParameters& parameters, std::string_view key, int levelIndex)
{
    AppendNumber(parameters.AddText(key), levelIndex + 1);
}

int HardCurrencyBalance()
{
    const CoinManager* coins = CoinManager::TryInstance();
    return coins ? coins->TotalCoins() : 0;
}

std::string_view CurrentSkinName()
{
    return SkinUtils::SkinNameFromSkin(SkinState::CurrentSkin());
}

template <typename Table, typename Enum> std::string_view TableText(const Table& table, Enum value)
{
    const auto index = std::size_t(value);
    LOOPWAY_ASSERT(index < table.size(), "AnalyticsController: a value outside its enumeration has no text");
    return table[index];
}
} // namespace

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

    engine::EventConnections& s = mSubscriptions;
    if (sources.OnTutorialStepReached)
        s += sources.OnTutorialStepReached->Add([this](const TutorialStepInfo& info)
                                                { OnTutorialStepReached(info); });
    s += StarterPackPopup::OnStarterPackEntered.Add(
        [this]
        {
            AddStarterPackParameters(Begin());
            Send("shopEntered");
        });
    s += StarterPackPopup::OnStarterPackItemClicked.Add(
        [this]
        {
            EventParameters& parameters = Begin();
            AddStarterPackParameters(parameters);
            parameters.Add("itemName", "starterPack");
            Send("shopClicked");
        });

    s += sources.OnTitleScreenActivated.Add([this] { OnTitleScreenActivated(); });
    s += sources.OnLevelStarted.Add([this](LevelMode mode, ChallengeType type)
                                    { OnLevelStarted(mode, type); });
    s += sources.OnGameCancelled.Add([this] { OnGameCancelled(); });
    s += sources.OnLevelSuccessful.Add([this](ChallengeType type, int levelIndex)
                                       { OnLevelSuccessful(type, levelIndex); });
    if (sources.OnLevelSkipped)
        s += sources.OnLevelSkipped->Add([this](int levelIndex) { OnLevelSkipped(levelIndex); });
    s += sources.OnPlayerKilled.Add([this](const PlayerDeathInfo& info) { OnPlayerKilled(info); });
    s += ReviveEventDispatcher::OnRevivePointReached.Add([this](ReviveStatus status)
                                                         { OnRevivePointReached(status); });
    s += UiEventDispatcher::OnClick.Add([this](const ClickInfo& info) { OnClick(info); });
    s += UiEventDispatcher::OnPopup.Add([this](const PopupInfo& info) { OnPopup(info); });
    s += RvService::OnRvImpression.Add([this](const RvInfo& info) { OnRvImpression(info); });
    s += RvService::OnRvWatch.Add([this](const RvInfo& info) { OnRvWatch(info); });
    s += GameStateManager::OnStateChanged.Add([this](GameState state) { OnGameStateChanged(state); });
    s += SkinState::OnSkinUnlocked.Add([this](Skin skin) { OnSkinUnlocked(skin); });
    s += StorePopup::OnStoreEntered.Add([this](StoreEntryLocation location) { OnStoreEntered(location); });
    s += StorePopup::OnStoreItemClicked.Add([this](const std::string& itemName, StoreEntryLocation location)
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
    mSubscriptions.Clear();
    mIsInitialised = false;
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

EventParameters& AnalyticsController::Begin()
{
    mParameters.Clear();
    return mParameters;
}

void AnalyticsController::Send(std::string_view eventName)
{
    mEventName.assign(eventName);
    AnalyticsService::Instance().LogEvent(mEventName, mParameters);
}

void AnalyticsController::AddMissionParameters(EventParameters& parameters, int levelIndex) const
{
    parameters.Add("isTutorial", false);
    AddLevelNumber(parameters, "missionID", levelIndex);
    // The current level's narrative, also where levelIndex is another level. A level without one
    // reports empty text, so every mission event carries the same keys.
    const std::optional<std::string>& narrative =
        LevelData::Instance().GetLevelInfo(ProfileState::CurrentLevel()).narrative;
    parameters.Add("missionName", narrative ? std::string_view(*narrative) : std::string_view());
    parameters.Add("missionStartedType", TableText(LEVEL_MODES, mCurrentLevelMode));
    parameters.Add("userScore", UserScore());
    parameters.Add("userLevel", mUserLevelOfLastRun);
    parameters.AddText("missionEntryType")
        .append(TableText(MISSION_ENTRY_SCREEN, mMissionEntryType))
        .append(TableText(MISSION_CONTINUATION, mMissionEntryTypeState));
    parameters.Add("skinName", CurrentSkinName());
    parameters.Add("hardCurrencyBalance", HardCurrencyBalance());
    parameters.Add("missionType", mChallengeType != ChallengeType::Regular ? "Challenge" : "Regular");
    if (mChallengeType == ChallengeType::Mission)
        AddChallengeParameters(parameters, true);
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

void AnalyticsController::AddStarterPackParameters(EventParameters& parameters) const
{
    parameters.Add("shopName", "StarterPack");
    AddLevelNumber(parameters, "missionID", ProfileState::CurrentLevel());
    parameters.Add("shopEntryType", "mainScreen");
    parameters.Add("userLevel", ProfileState::BestLevel());
    parameters.Add("hardCurrencyBalance", HardCurrencyBalance());
}

void AnalyticsController::AddShopParameters(EventParameters& parameters, StoreEntryLocation location) const
{
    parameters.Add("shopName", "Store");
    AddLevelNumber(parameters, "missionID", ProfileState::CurrentLevel());
    parameters.Add("shopEntryType", ShopUtils::GetShopEntryTypeString(location));
    parameters.Add("userLevel", ProfileState::BestLevel());
    parameters.Add("hardCurrencyBalance", HardCurrencyBalance());
}

void AnalyticsController::AddRvParameters(EventParameters& parameters, const RvInfo& info,
                                          RvEventType type) const
{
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
}

void AnalyticsController::LogUiInteractionEvent()
{
    mParameters.Add("userLevel", ProfileState::BestLevel());
    mParameters.Add("hardCurrencyBalance", HardCurrencyBalance());
    AddChallengeParameters(mParameters, true);
    Send("uiInteraction");
}

void AnalyticsController::LogLevelUpEvent(int completedLevelNumber)
{
    const int bestLevel = ProfileState::BestLevel();
    EventParameters& parameters = Begin();
    std::string& name = parameters.AddText("levelUpName");
    name.append("mission_");
    AppendNumber(name, completedLevelNumber);
    name.append("_completed");
    parameters.Add("userLevel", completedLevelNumber == bestLevel + 1 ? bestLevel + 1 : bestLevel);
    parameters.Add("userScore", UserScore());
    parameters.Add("skinName", CurrentSkinName());
    parameters.Add("hardCurrencyBalance", HardCurrencyBalance());
    Send("levelUp");
}

// --- Handlers ----------------------------------------------------------------------------------------

void AnalyticsController::OnTitleScreenActivated()
{
    const bool isFirst = engine::Preferences::GetInt(IS_FIRST_TITLE_SCREEN_ACTIVATION_KEY, 1) != 0;
    Begin().Add("firstScreen", isFirst ? 1 : 0);
    Send("mainScreen");
    engine::Preferences::SetInt(IS_FIRST_TITLE_SCREEN_ACTIVATION_KEY, 0);
    mMissionEntryType = MissionEntryScreen::Gameplay;
    mMissionEntryTypeState = MissionContinuation::None;
}

void AnalyticsController::OnLevelStarted(LevelMode levelMode, ChallengeType challengeType)
{
    mCurrentLevelMode = levelMode;
    mChallengeType = challengeType;
    mUserLevelOfLastRun = ProfileState::BestLevel();

    EventParameters& parameters = Begin();
    AddMissionParameters(parameters, ProfileState::CurrentLevel());
    const ReviveState* revives = ReviveState::TryInstance();
    parameters.Add("hardCurrencySpent",
                   levelMode == LevelMode::CoinsRevive && revives ? revives->RequiredCoins() : 0);
    Send("missionStarted");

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
    EventParameters& parameters = Begin();
    AddMissionParameters(parameters, ProfileState::CurrentLevel());
    parameters.Add("abandonType", "backToMainMenu");
    parameters.Add("missionPlayTime", TakeMissionPlayTime());
    Send("missionAbandoned");
}

void AnalyticsController::OnLevelSuccessful(ChallengeType /*challengeType*/, int levelIndex)
{
    LogLevelUpEvent(levelIndex + 1);
    EventParameters& parameters = Begin();
    AddMissionParameters(parameters, levelIndex);
    parameters.Add("missionPlayTime", TakeMissionPlayTime());
    Send("missionCompleted");
    mMissionEntryTypeState = MissionContinuation::AutoContinue;
}

void AnalyticsController::OnLevelSkipped(int levelIndex)
{
    // No "levelUp", and the continuation stays as it is.
    EventParameters& parameters = Begin();
    AddMissionParameters(parameters, levelIndex);
    parameters.Add("missionPlayTime", TakeMissionPlayTime());
    parameters.Add("missionCompletedType", "skip");
    Send("missionCompleted");
}

void AnalyticsController::OnPlayerKilled(const PlayerDeathInfo& info)
{
    // Reported with the next "missionFailed".
    mLastTerminationReason.assign(EntityUtils::GetEntityTypeString(info.obstacleType));
    if (info.obstacleIndex != -1)
    {
        mLastTerminationReason += '_';
        AppendNumber(mLastTerminationReason, info.obstacleIndex);
    }
}

void AnalyticsController::OnRevivePointReached(ReviveStatus status)
{
    EventParameters& parameters = Begin();
    AddMissionParameters(parameters, ProfileState::CurrentLevel());
    parameters.Add("reviveOffered", TableText(REVIVE_STATES, status));
    parameters.Add("terminationReason", mLastTerminationReason);
    parameters.Add("missionPlayTime", TakeMissionPlayTime());
    Send("missionFailed");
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
    EventParameters& parameters = Begin();
    parameters.Add("UIAction", "Click");
    parameters.Add("UILocation", info.location);
    parameters.Add("UIName", info.buttonName);
    parameters.Add("UIType", "Button");
    if (info.missionType)
        parameters.Add("missionType", *info.missionType);
    if (info.missionId)
        parameters.Add("missionID", *info.missionId);
    LogUiInteractionEvent();
}

void AnalyticsController::OnPopup(const PopupInfo& info)
{
    EventParameters& parameters = Begin();
    parameters.Add("UIAction", info.openMode == PopupOpenMode::Click ? "Click" : "Auto");
    parameters.Add("UILocation", info.location);
    parameters.Add("UIName", info.location);
    parameters.Add("UIType", "Impression");
    if (info.missionType)
        parameters.Add("missionType", *info.missionType);
    LogUiInteractionEvent();
}

void AnalyticsController::OnRvImpression(const RvInfo& info)
{
    AddRvParameters(Begin(), info, RvEventType::Impression);
    Send("rvImpression");
}

void AnalyticsController::OnRvWatch(const RvInfo& info)
{
    AddRvParameters(Begin(), info, RvEventType::Watch);
    Send("rvWatched");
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
    Begin().Add("skinName", SkinUtils::SkinNameFromSkin(skin));
    Send("achievement");
}

void AnalyticsController::OnStoreEntered(StoreEntryLocation location)
{
    AddShopParameters(Begin(), location);
    Send("shopEntered");
}

void AnalyticsController::OnStoreItemClicked(const std::string& itemName, StoreEntryLocation location)
{
    EventParameters& parameters = Begin();
    AddShopParameters(parameters, location);
    parameters.Add("itemName", itemName);
    Send("shopClicked");
}

void AnalyticsController::OnTutorialStepReached(const TutorialStepInfo& info)
{
    EventParameters& parameters = Begin();
    parameters.Add("stepType", "mandatory");
    parameters.Add("tutorialName", "FTUE");
    parameters.Add("tutorialStepID", info.stepId);
    parameters.Add("tutorialStepName", info.stepName);
    parameters.Add("userScore", info.score);
    Send("tutorialStep");
}

void AnalyticsController::LogEngageResponseStatus(int timeOut, const std::string& groupName)
{
    EventParameters& parameters = Begin();
    parameters.Add("timedOut", timeOut);
    parameters.Add("groupName", groupName);
    Send("engageResponseStatus");
}
} // namespace loopway
