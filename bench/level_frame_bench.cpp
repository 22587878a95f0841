// A whole frame of a running level at phone resolution (1080×1920) on the GLES 2 device through SDL's
// offscreen driver: the tick (the level's systems, physics), the capture, the interpolated draw of the
// track, runner and obstacles, and the swap. Reports draw calls and texture uploads per frame against
// the 16.7 ms budget of a 60 Hz display. Skips where no GLES 2 context can be made.

#include "engine/render/render_types.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "flow/game_context.h"
#include "flow/level_session.h"
#include "game/level_data.h"
#include "platform/sdl/sdl_app.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
using namespace loopway;

void BM_LevelFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::SdlAppConfig config;
    config.Window = {"loopway bench", 1080, 1920, false, true, false};
    config.Audio = false;
    auto app = platform::SdlApp::Create(config);
    if (!app)
    {
        state.SkipWithError("no GLES 2 context");
        return;
    }
    std::unique_ptr<GameContext> context;
    LevelSession* session = nullptr;
    platform::GameHooks hooks;
    hooks.Build = [&](platform::AppLoop& a)
    {
        a.Queue().Tick(a.GetWorld().Input());
        GameContextOptions options;
        options.SceneRenderer = &a.Scene();
        context = std::make_unique<GameContext>(a.GetWorld(), options);
        session = &a.GetWorld().CreateObject("Session").AddComponent<LevelSession>();
        session->Init(*context);
        // A mid-game level with several kinds of obstacles.
        return LevelData::Instance().IsValid() &&
               session->StartLevel(std::min(79, LevelData::Instance().LevelCount() - 1));
    };
    if (!app->Build(hooks))
    {
        state.SkipWithError("the level did not build");
        return;
    }
    app->RunRefresh(hooks, 240); // two seconds in: signs have blinked and elements are out
    for (auto _ : state)
    {
        if (session->Outcome() != SessionOutcome::Running)
            session->StartLevel(session->LevelIndex());
        app->RunRefresh(hooks, 1, 0.5f);
    }
    const engine::RenderStats& frame = app->Device().FrameStats();
    state.counters["draws"] = double(frame.DrawCalls);
    state.counters["uploads"] = double(frame.TextureUploads);
    state.counters["vertices"] = double(frame.Vertices);
    app->GetWorld().Destroy(&session->Owner());
    context.reset();
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
