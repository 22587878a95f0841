#include "app/desktop_game.h"

#include "app/environment.h"
#include "app/screenshot_director.h"
#include "app/sdk_setup.h"

#include "audio/audio_player.h"
#include "content/audio/clip_cache.h"
#include "content/audio/clip_loader.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera_component.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "flow/app_init.h"
#include "flow/game_context.h"
#include "flow/game_run_controller.h"
#include "game/coin_config.h"
#include "game/game_state_manager.h"
#include "game/level_data.h"
#include "platform/sdl/open_url.h"
#include "platform/sdl/sdl_rumble.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "progression/mission_config.h"
#include "progression/profile_state.h"
#include "progression/rate_us_state.h"
#include "progression/revive_config.h"
#include "progression/skin_state.h"
#include "ui/back_button_handler.h"
#include "ui/presentation/animation_event_relays.h"
#include "ui/starter_pack.h"

#include <memory>
#include <vector>

namespace loopway::app
{
namespace
{
// Keeps the track framed when the window changes shape and hands the sounds over once made.
class DesktopLoop : public engine::Cloneable<DesktopLoop, engine::Behaviour>
{
  public:
    GameContext* Context = nullptr;

    DesktopLoop() = default;
    // A copy (a clone) shares the game it drives but not the clips being made.
    DesktopLoop(const DesktopLoop& other) : Cloneable(other), Context(other.Context), Init(other.Init) {}

    /// Clips are read from the cache (or synthesised, the first time) on a worker at start-up so the
    /// window opens at once; they are handed over here, on the main thread. The loop owns the
    /// worker: its end stops the synthesis and joins it.
    std::unique_ptr<AudioClipLoader> PendingClips;
    /// Loading starts after the first ticks, once the first picture is on screen: on two cores the
    /// worker would otherwise compete with the renderer's threads for the first frame.
    bool LoadClips = false;
    int Updates = 0;
    /// Draws the skins' pictures at the same moment (the title shows none of them).
    AppInit* Init = nullptr;
    std::unique_ptr<AudioClips> Clips;

    void Update() override
    {
        if (Updates < 4)
            ++Updates;
        if (LoadClips && Updates >= 2)
        {
            LoadClips = false;
            PendingClips = std::make_unique<AudioClipLoader>(ClipCacheDirectory());
        }
        // A little later, so that a quit right at the start does not wait for them.
        if (Init && Updates >= 4)
        {
            Init->DrawSkinPictures();
            Init = nullptr;
        }
        if (PendingClips && PendingClips->Ready())
        {
            ClipCacheResult result = std::move(*PendingClips->Take());
            PendingClips.reset();
            Clips = std::make_unique<AudioClips>(std::move(result.Clips));
            AudioClips::Instance = Clips.get();
            if (!result.FromCache && !result.Stored)
                engine::Log::Warning("DesktopGame",
                                     "Cannot write the sound cache; the sounds are synthesised "
                                     "again next time");
            // The title asked for its music before there was any: give it now.
            AudioPlayer* audio = AudioPlayer::Instance();
            if (audio && GameStateManager::GetTopLevelState() == GameState::Title &&
                !Clips->DeathMusic.empty())
                audio->PlayMusic(Clips->DeathMusic, PlayMode::Looped);
        }
        engine::Vec2 screen = GetWorld().Input().ScreenSize();
        Context->FitView(screen);
    }

    void OnDestroy() override
    {
        if (AudioClips::Instance == Clips.get())
            AudioClips::Instance = nullptr;
        // A worker still synthesising stops after the clip it is making: a quit waits for no more.
        PendingClips.reset();
    }
};

// The director's ticks in the window: the shell's World, fed from the shell's input queue.
class LoopScreenDriver final : public ScreenDriver
{
  public:
    explicit LoopScreenDriver(platform::AppLoop& app) : mApp(app) {}
    void Tick() override
    {
        // As the shell ticks: the frame, then its capture for drawing.
        mApp.GetWorld().RunFrame(float(mApp.TickSeconds()));
        mApp.Scene().CaptureTick(mApp.GetWorld());
    }
    engine::InputQueue& Queue() override { return mApp.Queue(); }
    engine::Vec2 ScreenSize() const override { return mApp.ScreenSize(); }
    double TickSeconds() const override { return mApp.TickSeconds(); }

  private:
    platform::AppLoop& mApp;
};

// Process-wide state a game leaves behind, cleared so the next game starts as a fresh process would.
void ResetGameStatics()
{
    GameStateManager::ClearStateStack();
    ReviveConfig::ResetInstance();
    CoinConfig::ResetInstance();
    MissionConfig::ResetInstance();
    AnimationCompletionEvent::OnAnimationComplete.Clear();
    BackButtonHandler::SetExternalBackButtonHandler(nullptr);
    SkinState::Reset();
    StarterPack::ResetCache();
    RateUsState::ResetSession();
}
} // namespace

struct DesktopGame::State
{
    Options Settings;
    const ShotScreen* Shot = nullptr;
    // Before the game, so it outlives the game's calls into it.
    platform::SdlRumble Rumble;
    std::unique_ptr<ThrowAwayData> Data;
    std::unique_ptr<AppInit> Game;
    engine::SceneObject* Driver = nullptr;
    bool LevelStarted = false;
    bool Built = false; // a game was built before: the process-wide state needs a reset

    void TearDown(platform::AppLoop& app)
    {
        // The loop first, then the whole game, while the World lives; then its data.
        if (Driver)
            app.GetWorld().Destroy(Driver);
        Driver = nullptr;
        // The game takes all its objects with it (a screen series builds many games in one World).
        Game.reset();
        UninstallSdk();
        engine::World& world = app.GetWorld();
        if (!world.IsInFrame())
            world.FreeDestroyed();
        Data.reset();
    }

    bool Build(platform::AppLoop& app)
    {
        TearDown(app);
        if (Built)
            ResetGameStatics();
        Built = true;
        engine::World& world = app.GetWorld();
        // The first tick has not run yet: hand the screen size over now so the camera and the
        // level's textures are sized for this window.
        app.Queue().Tick(world.Input());
        if (!LevelData::Instance().IsValid())
            return false; // level_info's fault is already reported
        if (Settings.Level && *Settings.Level > LevelData::Instance().LevelCount())
        {
            engine::Log::Error("DesktopGame",
                               engine::Format("--level {0}: there are {1} levels", *Settings.Level,
                                              LevelData::Instance().LevelCount()));
            return false;
        }
        if (Shot)
        {
            // Each screen opens its store afresh: throw-away data, or --data-dir as it now stands.
            if (Settings.DataDir.empty())
                Data = std::make_unique<ThrowAwayData>(Settings.DataDir);
            else
                engine::Preferences::SetStore(platform::SqlitePreferenceStore::OpenInUserData());
            Options level = Settings;
            if (!level.Level)
                level.Level = Shot->DefaultLevel;
            ApplyLevelSession(level);
            // Every screen starts from the same draws, whichever screens came before it.
            engine::Random::Seed(Settings.Seed.value_or(1));
        }
        PrepareServices();
        InstallSdk(Settings, world, false, Shot);
        AppInitOptions options;
        options.SceneRenderer = &app.Scene();
        options.Mixer = &app.Mixer();
        options.Quit = [&app] { app.RequestQuit(); };
        options.AnalyticsLogPath = Settings.AnalyticsLog;
        options.OpenUrl = [](const std::string& url) { platform::OpenUrl(url); };
        if (!Shot)
            options.Vibrate = [this] { Rumble.Vibrate(); };
        // Screens drawn for screenshots may show the pictures at once.
        options.DeferSkinPictures = !Shot;
        Game = std::make_unique<AppInit>(world, std::move(options));

        engine::SceneObject& driver = world.CreateObject("DesktopLoop");
        Driver = &driver;
        auto& loop = driver.AddComponent<DesktopLoop>();
        loop.Context = &Game->Context();
        loop.Init = Game.get();
        if (!Shot)
            loop.LoadClips = true;
        LevelStarted = false;
        if (!Shot)
            return true;
        LoopScreenDriver screen(app);
        ShotDirector director(*Game, screen, Settings.Seed.value_or(1));
        return director.Reach(*Shot);
    }

    void AfterTick(platform::AppLoop&)
    {
        // --level N: the level starts as a tap on the title would start it, once the title has had
        // its first frame; the current level is N for this process only (ApplyLevelSession).
        if (Shot || LevelStarted || !Settings.Level || !Game)
            return;
        LevelStarted = true;
        if (GameStateManager::GetTopLevelState() == GameState::Title)
            Game->Controller().StartLevel(ProfileState::CurrentLevel(), LevelMode::New,
                                          ChallengeType::Regular, nullptr);
    }
};

DesktopGame::DesktopGame(const Options& options) : mState(std::make_shared<State>())
{
    mState->Settings = options;
}

DesktopGame::~DesktopGame() = default;

void DesktopGame::SetShot(const ShotScreen* screen)
{
    mState->Shot = screen;
}

platform::GameHooks DesktopGame::Hooks()
{
    platform::GameHooks hooks;
    hooks.Build = [state = mState](platform::AppLoop& app) { return state->Build(app); };
    hooks.AfterTick = [state = mState](platform::AppLoop& app) { state->AfterTick(app); };
    hooks.Teardown = [state = mState](platform::AppLoop& app) { state->TearDown(app); };
    return hooks;
}
} // namespace loopway::app
