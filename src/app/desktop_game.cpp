#include "app/desktop_game.h"

#include "engine/core/sequence.h"
#include "engine/render/camera_component.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "flow/game_context.h"
#include "flow/level_session.h"
#include "level/level_data.h"

#include "audio/audio_player.h"
#include "content/audio/audio_clips.h"
#include "level/gld.h"
#include "simulation/jump_system.h"
#include "simulation/player_component.h"

#include <chrono>
#include <future>
#include <memory>

namespace loopway::app
{
namespace
{
// Keeps the track framed when the window changes shape, quits on back, and moves between levels.
class DesktopLoop : public engine::Cloneable<DesktopLoop, engine::Behaviour>
{
public:
    platform::SdlApp* App = nullptr;
    GameContext* Context = nullptr;
    LevelSession* Session = nullptr;

    DesktopLoop() = default;
    // A copy (a clone) shares the game it drives but not the clips being made.
    DesktopLoop(const DesktopLoop& other) : Cloneable(other), App(other.App), Context(other.Context), Session(other.Session)
    {
    }

    /// Clips are synthesised on a worker at start-up so the window opens at once; the game is silent
    /// for the fraction of a second until they are handed over here, on the main thread.
    std::future<AudioClips> PendingClips;
    std::unique_ptr<AudioClips> Clips;

    void Update() override
    {
        if (PendingClips.valid() && PendingClips.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        {
            Clips = std::make_unique<AudioClips>(PendingClips.get());
            AudioClips::Instance = Clips.get();
            PlayLevelMusic();
        }
        const engine::InputState& input = GetWorld().Input();
        if (input.BackPressed() && App)
            App->RequestQuit();
        engine::Vec2 screen = input.ScreenSize();
        Context->MainCamera().mCamera.OrthographicSize = GameContext::CameraSize(screen.x, screen.y);
    }

    void OnDestroy() override
    {
        if (AudioClips::Instance == Clips.get())
            AudioClips::Instance = nullptr;
    }

    void PlayLevelMusic()
    {
        AudioPlayer* audio = AudioPlayer::Instance();
        if (!audio || !AudioClips::Instance || AudioClips::Instance->Music.empty())
            return;
        const Gld::LevelDefinition* level = LevelData::Instance().GetLevelDefinition(Session->LevelIndex());
        size_t music = level ? size_t(level->GetMusic()) : 1;
        const auto& loops = AudioClips::Instance->Music;
        audio->PlayMusic(loops[music < loops.size() ? music : 0], PlayMode::Looped);
    }

    /// The runner's jumps and landings are heard; obstacles' are not.
    void OnJump(Entity e) { PlayForRunner(e, true); }
    void OnGrounded(Entity e) { PlayForRunner(e, false); }

    void OnEnded(SessionOutcome outcome)
    {
        if (outcome == SessionOutcome::Died)
            if (AudioPlayer* audio = AudioPlayer::Instance(); audio && AudioClips::Instance)
            {
                audio->PlaySound(AudioClips::Instance->Death);
                audio->PlaySound(AudioClips::Instance->DeathVoice);
            }
        int next = Session->LevelIndex() + (outcome == SessionOutcome::Won ? 1 : 0);
        LevelViewRig* view = Context->View();
        if (outcome == SessionOutcome::Won && view && next < LevelData::Instance().LevelCount())
        {
            // The finished circle morphs into the next one, then the next level starts on it.
            StartSequence(Transition(next));
            return;
        }
        if (next >= LevelData::Instance().LevelCount())
            next = 0;
        StartSequence(Restart(next));
    }

private:
    void PlayForRunner(Entity e, bool jump)
    {
        AudioPlayer* audio = AudioPlayer::Instance();
        if (!audio || !AudioClips::Instance)
            return;
        auto& players = Context->GetScene().GetComponent<PlayerComponent>();
        if (!players.GetComponentIndexOptional(e).IsValid())
            return;
        if (jump)
            audio->PlaySound(AudioClips::Instance->Jump);
        else
            audio->PlaySound(AudioClips::Instance->Grounding);
    }

    engine::Sequence Transition(int levelIndex)
    {
        co_await engine::WaitSeconds{1.0f};
        LevelTransition& transition = *Context->View()->Transition;
        if (!mTransitionHandle.IsValid())
            mTransitionHandle = transition.OnTransitionComplete.Add([this] { mTransitionDone = true; });
        mTransitionDone = false;
        transition.RunTransition(Context->GetScene());
        co_await engine::WaitUntil{[this] { return mTransitionDone; }};
        Session->StartLevel(levelIndex);
        PlayLevelMusic();
    }

    bool mTransitionDone = false;
    engine::EventHandle mTransitionHandle;

    engine::Sequence Restart(int levelIndex)
    {
        co_await engine::WaitSeconds{1.5f};
        Session->StartLevel(levelIndex);
        PlayLevelMusic();
    }
};

struct DesktopState
{
    std::unique_ptr<GameContext> Context;
    engine::SceneObject* Driver = nullptr;
};
} // namespace

platform::GameHooks GameHooks(const Options& options)
{
    auto state = std::make_shared<DesktopState>();
    int levelIndex = options.Level.value_or(1) - 1;
    platform::GameHooks hooks;
    hooks.Build = [state, levelIndex](platform::SdlApp& app) {
        engine::World& world = app.GetWorld();
        // The first tick has not run yet: hand the screen size over now so the camera and the
        // level's textures are sized for this window.
        app.Queue().Tick(world.Input());
        if (!LevelData::Instance().IsValid())
            return false; // level_info's fault is already reported
        if (levelIndex >= LevelData::Instance().LevelCount())
            return false;
        GameContextOptions contextOptions;
        contextOptions.SceneRenderer = &app.Scene();
        state->Context = std::make_unique<GameContext>(world, contextOptions);

        engine::SceneObject& driver = world.CreateObject("Game");
        driver.AddComponent<AudioPlayer>(&app.Mixer());
        state->Driver = &driver;
        auto& session = driver.AddComponent<LevelSession>();
        session.Init(*state->Context);
        auto& loop = driver.AddComponent<DesktopLoop>();
        loop.App = &app;
        loop.Context = state->Context.get();
        loop.Session = &session;
        loop.PendingClips = std::async(std::launch::async, [] { return BuildAudioClips(); });
        auto& jumps = state->Context->GetScene().GetSystem<JumpSystem>();
        jumps.OnJump.Add([&loop](Entity e) { loop.OnJump(e); });
        jumps.OnGrounded.Add([&loop](Entity e) { loop.OnGrounded(e); });
        if (LevelViewRig* view = state->Context->View())
            view->Transition->mCurrentLevel = [&session] { return session.LevelIndex(); };
        session.OnEnded.Add([&loop](SessionOutcome outcome) { loop.OnEnded(outcome); });
        return session.StartLevel(levelIndex);
    };
    hooks.Teardown = [state](platform::SdlApp& app) {
        // The session listens to the context: it goes first, then the context, while the World lives.
        app.GetWorld().Destroy(state->Driver);
        state->Context.reset();
    };
    return hooks;
}
} // namespace loopway::app
