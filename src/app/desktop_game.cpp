#include "app/desktop_game.h"

#include "audio/audio_player.h"
#include "content/audio/audio_clips.h"
#include "engine/render/camera_component.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "flow/app_init.h"
#include "flow/game_context.h"
#include "level/level_data.h"
#include "platform/sdl/open_url.h"

#include <chrono>
#include <future>
#include <memory>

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
    DesktopLoop(const DesktopLoop& other) : Cloneable(other), Context(other.Context) {}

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
        }
        engine::Vec2 screen = GetWorld().Input().ScreenSize();
        Context->MainCamera().mCamera.OrthographicSize = GameContext::CameraSize(screen.x, screen.y);
    }

    void OnDestroy() override
    {
        if (AudioClips::Instance == Clips.get())
            AudioClips::Instance = nullptr;
        // A worker still synthesising is waited for here, not left running past the game.
        if (PendingClips.valid())
            PendingClips.wait();
    }
};

struct DesktopState
{
    std::unique_ptr<AppInit> Game;
    engine::SceneObject* Driver = nullptr;
};
} // namespace

platform::GameHooks GameHooks(const Options&)
{
    auto state = std::make_shared<DesktopState>();
    platform::GameHooks hooks;
    hooks.Build = [state](platform::SdlApp& app) {
        engine::World& world = app.GetWorld();
        // The first tick has not run yet: hand the screen size over now so the camera and the
        // level's textures are sized for this window.
        app.Queue().Tick(world.Input());
        if (!LevelData::Instance().IsValid())
            return false; // level_info's fault is already reported
        AppInitOptions options;
        options.SceneRenderer = &app.Scene();
        options.Mixer = &app.Mixer();
        options.Quit = [&app] { app.RequestQuit(); };
        options.OpenUrl = [](const std::string& url) { platform::OpenUrl(url); };
        state->Game = std::make_unique<AppInit>(world, std::move(options));

        engine::SceneObject& driver = world.CreateObject("DesktopLoop");
        state->Driver = &driver;
        auto& loop = driver.AddComponent<DesktopLoop>();
        loop.Context = &state->Game->Context();
        loop.PendingClips = std::async(std::launch::async, [] { return BuildAudioClips(); });
        return true;
    };
    hooks.Teardown = [state](platform::SdlApp& app) {
        // The loop first, then the whole game, while the World lives.
        app.GetWorld().Destroy(state->Driver);
        state->Game.reset();
    };
    return hooks;
}
} // namespace loopway::app
