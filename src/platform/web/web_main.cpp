// The game in a browser page: the same start-up as on a phone (AppInit from the title), in the
// WebShell. The page's glue (page/loopway-page.js) synthesises the sounds in a worker and hands
// them over, unlocks audio with the first touch, and reads the game's state through a small hook.

#include "app/game_environment.h"
#include "app/screenshot_director.h"
#include "audio/audio_clips.h"
#include "audio/audio_clips_codec.h"
#include "engine/core/log.h"
#include "engine/io/resources.h"
#include "engine/prefs/blob_preference_store.h"
#include "engine/prefs/memory_preference_store.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera_component.h"
#include "engine/render/font.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "flow/app_init.h"
#include "flow/game_context.h"
#include "flow/game_run_controller.h"
#include "game/game_state_manager.h"
#include "game/level_data.h"
#include "game/popup_manager.h"
#include "platform/web/local_storage.h"
#include "platform/web/web_shell.h"
#include "progression/profile_state.h"
#include "render/level_colors.h"
#include "simulation/blink_component.h"
#include "simulation/interactive_tutorial_component.h"
#include "simulation/kill_component.h"
#include "simulation/level_progress.h"
#include "simulation/movement_component.h"
#include "simulation/physics_component.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "simulation/spawner_component.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace loopway::web
{
namespace
{
constexpr const char* PREFERENCES_KEY = "loopway.prefs";

std::unique_ptr<platform::WebShell> gShell;
std::unique_ptr<AppInit> gGame;
std::unique_ptr<AudioClips> gClips;
std::unique_ptr<std::uint8_t[]> gClipBuffer; // not zeroed first: the page fills all of it
std::size_t gClipBufferSize = 0;
std::unique_ptr<AudioClipsDecoder> gClipDecoder;
engine::BlobPreferenceStore* gStore = nullptr; // owned by Preferences
bool gRunPaused = false; // the run was paused when the page came back; the page shows it

// clang-format off: JavaScript, which the formatter would break
EM_JS(void, PageVibrate, (), {
    if (navigator.vibrate)
        navigator.vibrate(40);
});
EM_JS(void, PageOpenUrl, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
EM_JS(void, PageQuit, (), {
    // A page cannot close its tab: leave the game as the browser's Back would, past its own entry.
    if (history.length > 2)
        history.go(-2);
});
EM_JS(void, PageShowRunPaused, (), {
    if (Module.onRunPaused)
        Module.onRunPaused();
});
EM_JS(void, PageFatal, (const char* message), {
    if (Module.onFatal)
        Module.onFatal(UTF8ToString(message));
});
// clang-format on

// Keeps the track framed when the canvas changes shape and the UI clear of notches.
class WebLoop : public engine::Cloneable<WebLoop, engine::Behaviour>
{
  public:
    GameContext* Context = nullptr;

    void Update() override
    {
        const engine::Vec2 screen = GetWorld().Input().ScreenSize();
        Context->FitView(screen);
        // Canvases come and go with screens: each new one, and all on a change of the safe area.
        const engine::RectInt safe = gShell->SafeArea();
        std::size_t canvases = 0;
        for (engine::Canvas& canvas : GetWorld().Components<engine::Canvas>())
        {
            (void)canvas;
            ++canvases;
        }
        if (safe == mAppliedSafeArea && canvases == mCanvasCount)
            return;
        mAppliedSafeArea = safe;
        mCanvasCount = canvases;
        for (engine::Canvas& canvas : GetWorld().Components<engine::Canvas>())
            canvas.SetSafeArea({float(safe.X), float(safe.Y)},
                               {float(safe.X + safe.Width), float(safe.Y + safe.Height)});
    }

  private:
    engine::RectInt mAppliedSafeArea{};
    std::size_t mCanvasCount = 0;
};

bool Build(platform::AppLoop& loop)
{
    engine::World& world = loop.GetWorld();
    // The first tick has not run yet: hand the screen size over now so the camera and the level's
    // textures are sized for this canvas.
    loop.Queue().Tick(world.Input());
    if (!LevelData::Instance().IsValid())
        return false; // level_info's fault is already reported
    app::PrepareServices();
    AppInitOptions options;
    options.SceneRenderer = &loop.Scene();
    options.Mixer = &loop.Mixer();
    options.Quit = [] { PageQuit(); };
    options.OpenUrl = [](const std::string& url) { PageOpenUrl(url.c_str()); };
    gGame = std::make_unique<AppInit>(world, std::move(options));
    gGame->Controller().mVibrate = [] { PageVibrate(); };
    world.CreateObject("WebLoop").AddComponent<WebLoop>().Context = &gGame->Context();
    return true;
}

void OnReturn()
{
    // Back from another tab or app: a run waits, paused, until the player is ready again.
    if (!gGame || GameStateManager::GetTopLevelState() != GameState::InGame)
        return;
    gGame->Controller().Pause();
    gRunPaused = true;
    PageShowRunPaused();
}
} // namespace
} // namespace loopway::web

using namespace loopway;

extern "C"
{
    /// The sounds arrive from the page's worker as one buffer (EncodeAudioClips) of some 40 MB. The page
    /// copies it into this staging buffer in slices, then decodes it one clip per call of
    /// loopway_clips_step, each in its own task, so the page never blocks for long.
    EMSCRIPTEN_KEEPALIVE std::uint8_t* loopway_clips_buffer(int size)
    {
        web::gClipDecoder.reset();
        web::gClipBufferSize = std::size_t(size > 0 ? size : 0);
        web::gClipBuffer.reset(new std::uint8_t[web::gClipBufferSize]);
        return web::gClipBuffer.get();
    }

    /// 1: call again; 0: the sounds are in the game; -1: they arrived damaged (the game stays silent).
    EMSCRIPTEN_KEEPALIVE int loopway_clips_step()
    {
        if (!web::gClipDecoder)
            web::gClipDecoder =
                std::make_unique<AudioClipsDecoder>(web::gClipBuffer.get(), web::gClipBufferSize);
        const AudioClipsDecoder::Status status = web::gClipDecoder->Step();
        if (status == AudioClipsDecoder::Status::More)
            return 1;
        if (status == AudioClipsDecoder::Status::Done)
        {
            web::gClips = std::make_unique<AudioClips>(web::gClipDecoder->Take());
            AudioClips::Instance = web::gClips.get();
        }
        else
            engine::Log::Error("WebMain", "the synthesised sounds arrived damaged; the game stays silent");
        web::gClipDecoder.reset();
        web::gClipBuffer.reset();
        web::gClipBufferSize = 0;
        return status == AudioClipsDecoder::Status::Done ? 0 : -1;
    }

    /// The player tapped the page's pause notice: the run goes on.
    EMSCRIPTEN_KEEPALIVE void loopway_resume_run()
    {
        if (web::gGame && web::gRunPaused)
            web::gGame->Controller().Resume();
        web::gRunPaused = false;
    }

    /// The game as a test or the page sees it, as JSON text (valid until the next call).
    EMSCRIPTEN_KEEPALIVE const char* loopway_test_state()
    {
        static std::string text;
        nlohmann::json states = nlohmann::json::array();
        for (GameState state : GameStateManager::States())
            states.push_back(std::string(app::GameStateName(state)));
        PopupManager& popups = PopupManager::Instance();
        const bool ready = web::gGame != nullptr;
        nlohmann::json state = {
            {"ready", ready},
            {"states", states},
            {"state", states.empty() ? nlohmann::json() : states.back()},
            {"popup", popups.IsAnyPopupOpen() ? nlohmann::json(std::string(PopupName(popups.Top())))
                                              : nlohmann::json()},
            {"level", ProfileState::CurrentLevel() + 1},
            {"best", ProfileState::BestLevel() + 1},
            {"painted", ready ? web::gGame->Context().Progress().TotalFillPercentage() : 0.0f},
            {"ticks", web::gShell ? web::gShell->Loop().TicksRun() : 0},
            {"paused", web::gShell && web::gShell->Loop().IsPaused()},
            {"runPaused", web::gRunPaused},
            {"sound", AudioClips::Instance != nullptr},
            {"durableStore", web::gStore && web::gStore->IsDurable()},
            // Programs compiled and linked so far: the batch at start-up, and nothing after it.
            {"shaderBuilds", web::gShell ? web::gShell->Device().TotalStats().ShaderBuilds : 0},
        };
        if (ready && web::gShell)
        {
            // Where the track is on the canvas (pixels, origin top-left) and the level's colours.
            GameContext& context = web::gGame->Context();
            const engine::Camera& camera = context.MainCamera().mCamera;
            const engine::Vec2 screen = web::gShell->Loop().ScreenSize();
            const float ppu = screen.y / (2 * camera.OrthographicSize);
            auto rgb = [](engine::Color c) {
                return nlohmann::json::array(
                    {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)});
            };
            const LevelColors& colors = context.Colors();
            state["track"] = {{"x", screen.x / 2 - camera.Position.x * ppu},
                              {"y", screen.y / 2 + camera.Position.y * ppu},
                              {"radius", context.Shape().Radius() * ppu}};
            state["screen"] = {screen.x, screen.y};
            // The lesson's step, as its prompts tell a player (-1: no lesson running).
            auto& lessons = context.GetScene().GetComponent<InteractiveTutorialComponent>();
            state["lesson"] =
                lessons.GetCount() > 0 ? int(lessons.mStates[InteractiveTutorialComponent::Index{0}]) : -1;
            // What a player sees coming: the angle from the runner to the nearest obstacle ahead of it.
            Scene& scene = context.GetScene();
            auto& players = scene.GetComponent<PlayerComponent>();
            auto& positions = scene.GetComponent<PositionComponent>();
            auto& movement = scene.GetComponent<MovementComponent>();
            auto& physics = scene.GetComponent<PhysicsComponent>();
            if (players.GetComponentCount() != PlayerComponent::Index{0})
            {
                const Entity runner = players.GetOwner(PlayerComponent::Index{0});
                const auto pos = positions.GetComponentIndexOptional(runner);
                const auto mov = movement.GetComponentIndexOptional(runner);
                const auto phy = physics.GetComponentIndexOptional(runner);
                if (pos.IsValid() && mov.IsValid() && phy.IsValid())
                {
                    const float angle = positions.mPositions[pos].x;
                    const float direction = movement.mPerimeterVelocities[mov] < 0 ? -1.0f : 1.0f;
                    float ahead = -1;
                    auto consider = [&](Entity e)
                    {
                        const auto at = positions.GetComponentIndexOptional(e);
                        if (!at.IsValid() || e.Id == runner.Id)
                            return;
                        float gap = std::fmod((positions.mPositions[at].x - angle) * direction, 6.2831853f);
                        if (gap < 0)
                            gap += 6.2831853f;
                        if (ahead < 0 || gap < ahead)
                            ahead = gap;
                    };
                    auto& kills = scene.GetComponent<KillComponent>();
                    for (auto i = KillComponent::Index{0}; i < kills.GetComponentCount(); ++i)
                        consider(kills.GetOwner(i));
                    // A blinking sign is where an obstacle is about to appear.
                    auto& spawners = scene.GetComponent<SpawnerComponent>();
                    auto& blinks = scene.GetComponent<BlinkComponent>();
                    for (auto i = SpawnerComponent::Index{0}; i < spawners.GetComponentCount(); ++i)
                        if (blinks.HasComponent(spawners.GetOwner(i)))
                            consider(spawners.GetOwner(i));
                    state["runner"] = {{"grounded", bool(physics.mIsGrounded[phy])}, {"ahead", ahead}};
                }
            }
            state["colors"] = {{"color1", rgb(colors.Color1())},
                               {"color2", rgb(colors.Color2())},
                               {"line", rgb(colors.LineColor())},
                               {"background", rgb(colors.BackgroundColor())}};
        }
        text = state.dump();
        return text.c_str();
    }
}

int main()
{
    // Everything the page packages sits in its data file, mounted at the root.
    engine::Resources::SetAssetsDirectory("/assets");
    engine::Font::SetDefaultFiles("/fonts/regular.ttf", "/fonts/bold.ttf");
    auto store =
        engine::BlobPreferenceStore::Open(std::make_unique<platform::LocalStorageBlob>(web::PREFERENCES_KEY));
    web::gStore = store.get();
    engine::Preferences::SetStore(std::move(store));

    platform::AppLoopConfig config;
    const std::vector<engine::ShaderSource> shaders = app::GameShaders();
    web::gShell = platform::WebShell::Create(config, shaders);
    if (!web::gShell)
    {
        web::PageFatal("This browser has no WebGL, which the game needs.");
        return 1;
    }
    web::gShell->OnReturn = web::OnReturn;
    platform::GameHooks hooks;
    hooks.Build = web::Build;
    if (!web::gShell->Start(hooks))
    {
        web::PageFatal("The game's data did not load.");
        return 1;
    }
    return 0;
}
