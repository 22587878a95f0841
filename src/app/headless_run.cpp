#include "app/headless_run.h"

#include "app/environment.h"
#include "app/screenshot_director.h"
#include "app/sdk_setup.h"
#include "app/test_players.h"

#include "engine/prefs/preferences.h"
#include "platform/sqlite/sqlite_preference_store.h"

#include "bot/bot.h"
#include "bot/element_watch.h"
#include "ecs/entity_utils.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera_component.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "flow/app_init.h"
#include "flow/game_context.h"
#include "flow/game_run_controller.h"
#include "flow/level_session.h"
#include "game/game_state_manager.h"
#include "game/level_data.h"
#include "game/popup_manager.h"
#include "platform/headless/headless_backend.h"
#include "progression/coin_manager.h"
#include "progression/option_sets.h"
#include "progression/profile_state.h"
#include "services/analytics_service.h"
#include "services/sandbox_sdk/sandbox_sdk.h"
#include "simulation/kill_system.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <optional>

namespace loopway::app
{
namespace
{
// A level nobody wins or loses in ten minutes of game time ends as a timeout.
constexpr double DEFAULT_LEVEL_SECONDS = 600;

int RunLevel(const Options& options, platform::HeadlessBackend& backend, engine::World& world,
             const TestPlayer* player = nullptr)
{
    LevelData& levels = LevelData::Instance();
    if (!levels.IsValid())
        return 1; // level_info's fault is already reported
    int number = *options.Level;
    if (number > levels.LevelCount())
    {
        std::fprintf(stderr, "loopway: --level %d: there are %d levels\n", number, levels.LevelCount());
        return 2;
    }
    // As the whole game starts them: the stored skin and the mission read the option sets.
    LoadOptionSets();
    GameContext context(world);
    auto& session = world.CreateObject("LevelSession").AddComponent<LevelSession>();
    // The session listens to the context's events: it goes first, on every way out, so nothing of
    // it outlives the context on the stack (a refused level returns early).
    struct SessionGuard
    {
        engine::World& World;
        LevelSession& Session;
        ~SessionGuard()
        {
            World.Destroy(&Session.Owner());
            World.FreeDestroyed();
        }
    } guard{world, session};
    session.Init(context);
    if (!session.StartLevel(number - 1))
        return 1; // the level file's fault is already reported
    const engine::EventConnection ended = session.OnEnded.Add([&](SessionOutcome) { backend.RequestStop(); });
    // What killed the runner, for the report: the first kill ends the session.
    std::optional<EntityType> killer;
    auto& kills = context.GetScene().GetSystem<KillSystem>();
    const engine::EventConnection killed = kills.OnPlayerKilled.Add(
        [&](const PlayerDeathInfo& info)
        {
            if (!killer)
                killer = info.obstacleType;
        });

    std::uint64_t limit =
        options.Frames.value_or(std::uint64_t(DEFAULT_LEVEL_SECONDS / backend.Config().TickSeconds));
    std::optional<bot::Bot> bot;
    if (player ? player->IsBot() : options.Autoplay)
    {
        const bool human = player ? player->What == TestPlayer::Kind::Human : options.HumanBot;
        bot::BotConfig botConfig = bot::MakeBotConfig(human ? bot::BotSkill::Human : bot::BotSkill::Perfect,
                                                      options.Seed.value_or(1), backend.Config().TickSeconds);
        botConfig.TouchPosition = backend.Config().ScreenSize * 0.5f;
        bot.emplace(context.GetScene(), backend.Queue(), botConfig);
    }
    // Which elements the runner met while they lived, for the level verifier.
    bot::ElementWatch watch(context.GetScene(), backend.Config().TickSeconds);
    while (backend.FramesRun() < limit)
    {
        // The bot looks at the track before every tick and queues that tick's touch.
        if (bot)
            bot->Tick();
        backend.RunFrames(1);
        watch.Observe();
        if (backend.IsStopRequested())
            break;
    }
    watch.Finish();

    SessionOutcome outcome = session.Outcome();
    nlohmann::json report = {
        {"level", number},
        {"player", player             ? player->Name
                   : options.Autoplay ? (options.HumanBot ? "human" : "perfect")
                                      : "script"},
        {"outcome", outcome == SessionOutcome::Running ? "timeout" : SessionOutcomeName(outcome)},
        {"frames", backend.FramesRun()},
        {"painted", session.Painted()},
        {"seconds", session.Seconds()},
    };
    if (player)
        report["seed"] = options.Seed.value_or(1);
    if (bot)
        report["presses"] = bot->Presses();
    report["elements"] = watch.Elements();
    nlohmann::json missed = nlohmann::json::array();
    for (const auto& m : watch.MissedElements())
        missed.push_back({{"kind", std::string(EntityUtils::GetEntityTypeString(m.Kind))},
                          {"appeared", std::round(m.AppearedSeconds * 100) / 100},
                          {"angle", std::round(m.Angle * 180 / 3.14159265 * 10) / 10}});
    report["missed"] = missed;
    if (outcome == SessionOutcome::Died && killer)
        report["killer"] = std::string(EntityUtils::GetEntityTypeString(*killer));
    std::printf("%s\n", report.dump().c_str());
    return 0;
}
/// The screen pixel at the centre of a UI object.
engine::Vec2 ScreenCentre(engine::Canvas& canvas, engine::SceneObject& object)
{
    canvas.RefreshLayout();
    engine::Vec2 corners[4];
    object.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    return canvas.WorldToScreen((corners[0] + corners[2]) * 0.5f);
}

/// One run from its start (New or Retry) to the post-run screen, as reported.
struct RunRecord
{
    int Level = 0; // one-based
    bool Won = false;
    std::uint64_t StartFrame = 0;
    std::uint64_t EndFrame = 0;
    float Painted = 0;
    int Revives = 0;
};

// Plays the whole game as a player would: a tap on the title starts the current level, the bot
// plays it, a revive offer is declined with the back button, and the post-run screen's start button
// starts the next run. Prints one line per run, then a summary.
int RunGame(const Options& options, platform::HeadlessBackend& backend, engine::World& world)
{
    if (!LevelData::Instance().IsValid())
        return 1; // level_info's fault is already reported
    InstallSdk(options, world, true);
    // The SDK goes after the game, while the World lives.
    struct SdkScope
    {
        ~SdkScope() { UninstallSdk(); }
    } sdkScope;
    AppInit app(
        world, AppInitOptions{nullptr, nullptr, [&backend] { backend.RequestStop(); }, options.AnalyticsLog});
    GameRunController& controller = app.Controller();
    const int runs = *options.Runs;
    const double tick = backend.Config().TickSeconds;
    const std::uint64_t limit =
        options.Frames.value_or(std::uint64_t(DEFAULT_LEVEL_SECONDS / tick) * std::uint64_t(runs));

    std::optional<RunRecord> current;
    std::vector<RunRecord> done;
    bool started = false; // a run is going (between its start and its post-run screen)
    std::optional<bot::Bot> bot;
    engine::EventConnections listening;
    listening += controller.OnLevelStarted.Add(
        [&](LevelMode mode, ChallengeType)
        {
            if (mode == LevelMode::New || mode == LevelMode::Retry)
            {
                current = RunRecord{};
                current->Level = ProfileState::CurrentLevel() + 1;
                current->StartFrame = backend.FramesRun();
            }
            else if (current)
                ++current->Revives;
            if (current)
                current->Won = false;
            started = true;
            bot::BotConfig botConfig =
                bot::MakeBotConfig(options.HumanBot ? bot::BotSkill::Human : bot::BotSkill::Perfect,
                                   options.Seed.value_or(1) + done.size(), tick);
            botConfig.TouchPosition = backend.Config().ScreenSize * 0.5f;
            bot.emplace(app.Context().GetScene(), backend.Queue(), botConfig);
        });
    listening += controller.OnLevelSuccessful.Add(
        [&](ChallengeType, int)
        {
            if (current)
            {
                current->Won = true;
                current->EndFrame = backend.FramesRun();
                current->Painted = std::max(current->Painted, app.Context().Progress().TotalFillPercentage());
            }
        });
    // A level that cannot be built would be asked for again at every tap: the runs stop there.
    std::optional<int> refusedLevel;
    listening += controller.OnLevelStartFailed.Add(
        [&](int levelIndex)
        {
            refusedLevel = levelIndex + 1;
            backend.RequestStop();
        });
    auto& kills = app.Context().GetScene().GetSystem<KillSystem>();
    listening += kills.OnPlayerKilled.Add(
        [&](const PlayerDeathInfo&)
        {
            if (current)
            {
                current->EndFrame = backend.FramesRun();
                current->Painted = std::max(current->Painted, app.Context().Progress().TotalFillPercentage());
            }
        });

    auto finishRun = [&]
    {
        started = false;
        bot.reset();
        if (!current)
            return;
        const RunRecord& r = *current;
        nlohmann::json line = {
            {"run", done.size() + 1},
            {"level", r.Level},
            {"outcome", r.Won ? "won" : "died"},
            {"frames", r.EndFrame - r.StartFrame},
            {"painted", r.Painted},
            {"seconds", double(r.EndFrame - r.StartFrame) * tick},
            {"revives", r.Revives},
        };
        std::printf("%s\n", line.dump().c_str());
        std::fflush(stdout);
        done.push_back(r);
        current.reset();
    };

    // Taps are spaced so a press and its release fall in different frames and screens settle. They
    // use the first touch, the only one the game reads, as a player's finger would.
    constexpr int TAP_INTERVAL = 30;
    std::uint64_t nextTap = 0;
    auto tap = [&](engine::Vec2 at)
    {
        if (backend.FramesRun() < nextTap)
            return;
        backend.Queue().PushPress(0, at);
        backend.RunFrames(1);
        backend.Queue().PushRelease(0, at);
        nextTap = backend.FramesRun() + TAP_INTERVAL;
    };
    auto back = [&]
    {
        if (backend.FramesRun() < nextTap)
            return;
        backend.Queue().PushBackPressed();
        backend.RunFrames(1);
        backend.Queue().PushBackReleased();
        nextTap = backend.FramesRun() + TAP_INTERVAL;
    };
    while (backend.FramesRun() < limit && !backend.IsStopRequested() &&
           !FileAnalyticsService::AnyWriteFailed())
    {
        const GameState state = GameStateManager::GetTopLevelState();
        PopupManager& popups = PopupManager::Instance();
        const SandboxSdk* sdk = VelaMgr::Installed();
        if (sdk && sdk->ShownScreen() != SandboxSdk::Screen::None)
        {
            // The sandbox's ad, sheet or dialog answers itself as its scenario says.
        }
        else if (popups.IsAnyPopupOpen())
        {
            engine::Button* video = app.RevivePopupView().VideoButton;
            // With the SDK the player takes a revive video when one is offered; otherwise the back
            // button answers every popup as a player in a hurry would: no revive (the run ends as
            // it is), announcements and offers closed.
            if (VelaMgr::IsSetUp() && popups.Top() == Popup::Revive && video && video->IsInteractable() &&
                video->Owner().ActiveInHierarchy())
                tap(ScreenCentre(*app.Popups().canvas, video->Owner()));
            else
                back();
        }
        else if (state == GameState::InGame && current && current->Won)
        {
            // The game-completed message waits for a tap; the bot's finger, if down, lifts first.
            bot.reset();
            tap(backend.Config().ScreenSize * 0.5f);
        }
        else if (state == GameState::InGame)
        {
            if (current)
                current->Painted = std::max(current->Painted, app.Context().Progress().TotalFillPercentage());
            if (bot && popups.OpenPopupCount() == 0)
                bot->Tick();
        }
        else
        {
            // The post-run screen, or the title after the last level: the run is over.
            if (started)
                finishRun();
            if (int(done.size()) >= runs)
                break;
            if (state == GameState::Title)
                tap(backend.Config().ScreenSize * 0.5f);
            else if (state == GameState::LevelSuccessful || state == GameState::LevelFailed)
                tap(ScreenCentre(app.ScreensCanvas(), app.PostRun().StartButton->Owner()));
        }
        backend.RunFrames(1);
    }
    if (started)
        finishRun(); // a run cut short by the frame limit is reported as it stood
    listening.Clear();

    int won = 0, revives = 0;
    for (const RunRecord& r : done)
    {
        won += r.Won;
        revives += r.Revives;
    }
    nlohmann::json summary = {
        {"runs", done.size()},
        {"won", won},
        {"died", int(done.size()) - won},
        {"revives", revives},
        {"frames", backend.FramesRun()},
        {"currentLevel", ProfileState::CurrentLevel() + 1},
        {"bestLevel", ProfileState::BestLevel() + 1},
        {"coins", app.Coins().TotalCoins()},
    };
    std::printf("%s\n", summary.dump().c_str());
    if (refusedLevel)
    {
        std::fprintf(stderr, "loopway: level %d cannot be loaded; stopped after %zu of %d runs\n",
                     *refusedLevel, done.size(), runs);
        return 1;
    }
    if (FileAnalyticsService::AnyWriteFailed())
    {
        std::fprintf(
            stderr,
            "loopway: --analytics-log %s: an event could not be written; stopped after %zu of %d runs\n",
            options.AnalyticsLog.c_str(), done.size(), runs);
        return 1;
    }
    return 0;
}
// The director's ticks headless: the backend's fixed frames.
class HeadlessScreenDriver final : public ScreenDriver
{
  public:
    explicit HeadlessScreenDriver(platform::HeadlessBackend& backend) : mBackend(backend) {}
    void Tick() override { mBackend.RunFrames(1); }
    engine::InputQueue& Queue() override { return mBackend.Queue(); }
    engine::Vec2 ScreenSize() const override { return mBackend.Config().ScreenSize; }
    double TickSeconds() const override { return mBackend.Config().TickSeconds; }

  private:
    platform::HeadlessBackend& mBackend;
};

// Drives the whole game to a named screen as --screenshot --show does, without a picture, and
// prints where it ended: {"show":…,"reached":…,"states":[…],"popup":…|null,"level":N,"frames":…}.
int RunShow(const Options& options, platform::HeadlessBackend& backend, engine::World& world)
{
    if (!LevelData::Instance().IsValid())
        return 1; // level_info's fault is already reported
    if (options.Level && *options.Level > LevelData::Instance().LevelCount())
    {
        std::fprintf(stderr, "loopway: --level %d: there are %d levels\n", *options.Level,
                     LevelData::Instance().LevelCount());
        return 2;
    }
    std::optional<ThrowAwayData> data;
    if (options.DataDir.empty())
        data.emplace(options.DataDir);
    else
        engine::Preferences::SetStore(platform::SqlitePreferenceStore::OpenInUserData());
    Options session = options;
    if (!session.Level)
        session.Level = FindShotScreen(options.ShowScreen)->DefaultLevel;
    ApplyLevelSession(session);

    PrepareServices();
    // The same draws as the window's director, so a headless check and a picture agree.
    engine::Random::Seed(options.Seed.value_or(1));
    bool reached = false;
    nlohmann::json report;
    InstallSdk(options, world, true, FindShotScreen(options.ShowScreen));
    {
        struct SdkScope
        {
            ~SdkScope() { UninstallSdk(); }
        } sdkScope;
        AppInit app(world, AppInitOptions{nullptr, nullptr, [&backend] { backend.RequestStop(); }});
        HeadlessScreenDriver driver(backend);
        ShotDirector director(app, driver, options.Seed.value_or(1));
        const int level = ProfileState::CurrentLevel() + 1;
        reached = director.Reach(*FindShotScreen(options.ShowScreen));
        nlohmann::json states = nlohmann::json::array();
        for (GameState state : GameStateManager::States())
            states.push_back(std::string(GameStateName(state)));
        PopupManager& popups = PopupManager::Instance();
        report = {
            {"show", options.ShowScreen},
            {"reached", reached},
            {"states", states},
            {"popup", popups.IsAnyPopupOpen() ? nlohmann::json(std::string(PopupName(popups.Top())))
                                              : nlohmann::json()},
            {"level", level},
            {"frames", backend.FramesRun()},
        };
    }
    world.FreeDestroyed();
    std::printf("%s\n", report.dump().c_str());
    return reached ? 0 : 1;
}
} // namespace

int RunHeadless(const Options& options)
{
    // The command line's combinations and paths were checked before (FindOptionFault).
    std::vector<TestPlayer> players;
    if (!options.PlayersSpec.empty())
    {
        std::string error;
        if (!options.Level || options.Autoplay || !options.ScriptPath.empty() || options.Runs)
        {
            std::fputs("loopway: --players plays one level (--level N) by itself; it takes no --autoplay, "
                       "--script or --runs\n",
                       stderr);
            return 2;
        }
        if (!ParseTestPlayers(options.PlayersSpec, players, error))
        {
            std::fprintf(stderr, "loopway: %s\n", error.c_str());
            return 2;
        }
    }
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    ApplyEnvironment(options);
    if (!players.empty())
    {
        // Each player and seed from a fresh world, as if it were a process of its own; a line is out
        // as soon as its run ends, so a crash later still leaves the runs before it reported.
        const double tick = 1.0 / options.TickRate;
        const double seconds = options.Frames ? double(*options.Frames) * tick : DEFAULT_LEVEL_SECONDS;
        Options run = options;
        for (int k = 0; k < options.Seeds.value_or(1); ++k)
        {
            run.Seed = options.Seed.value_or(1) + std::uint64_t(k);
            for (const TestPlayer& player : players)
            {
                engine::Random::Seed(*run.Seed);
                engine::Time::Reset(static_cast<float>(tick));
                engine::World world;
                platform::HeadlessBackend backend(world, platform::HeadlessConfig{tick});
                if (!player.IsBot())
                    backend.SetScript(player.Script(seconds));
                if (int code = RunLevel(run, backend, world, &player); code != 0)
                    return code;
                std::fflush(stdout);
            }
        }
        return 0;
    }
    if (options.Seed)
        engine::Random::Seed(*options.Seed);

    platform::HeadlessConfig config;
    config.TickSeconds = 1.0 / options.TickRate;
    engine::Time::Reset(static_cast<float>(config.TickSeconds));
    engine::World world;
    platform::HeadlessBackend backend(world, config);
    if (!options.ScriptPath.empty())
    {
        auto script = platform::LoadInputScript(options.ScriptPath);
        if (!script)
            return 1; // the loader logged the file and the fault
        backend.SetScript(std::move(*script));
    }
    if (!options.ShowScreen.empty())
        return RunShow(options, backend, world);
    if (options.Runs)
        return RunGame(options, backend, world);
    if (options.Level)
        return RunLevel(options, backend, world);

    backend.RunFrames(*options.Frames);
    nlohmann::json report = {{"frames", backend.FramesRun()}, {"seconds", backend.SecondsRun()}};
    std::printf("%s\n", report.dump().c_str());
    return 0;
}
} // namespace loopway::app
