#include "platform/shell/app_loop.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera_component.h"
#include "engine/scene/scene_object.h"

namespace loopway::platform
{
AppLoop::AppLoop(const AppLoopConfig& config, engine::RenderDevice& device, engine::SceneRenderer& scene,
                 engine::AudioMixer& mixer)
    : mConfig(config), mDevice(device), mScene(scene), mMixer(mixer),
      mClock(config.TickSeconds, config.MaxTicksPerRefresh, config.MaxStallSeconds),
      mWorld(std::make_unique<engine::World>())
{
    mWorld->SetStage(engine::StageSlot::Input, &mInputStage);
}

AppLoop::~AppLoop() = default;

void AppLoop::SetScreen(int width, int height, float dpi)
{
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    mScreenSize = {float(width), float(height)};
    mDevice.SetDefaultFramebufferSize(width, height);
    mQueue.SetScreen(mScreenSize, dpi);
}

bool AppLoop::Build(const GameHooks& hooks)
{
    engine::Time::Reset(static_cast<float>(mConfig.TickSeconds));
    if (hooks.Build && !hooks.Build(*this))
    {
        engine::Log::Error("AppLoop", "the game could not build its scene");
        return false;
    }
    // What was built is drawn where it stands until the first tick moves it.
    mScene.CaptureTick(*mWorld);
    return true;
}

void AppLoop::Tick(const GameHooks& hooks)
{
    mWorld->RunFrame(static_cast<float>(mConfig.TickSeconds));
    if (hooks.AfterTick)
        hooks.AfterTick(*this);
    mScene.CaptureTick(*mWorld);
    ++mTicks;
}

void AppLoop::Advance(const GameHooks& hooks, double elapsedSeconds)
{
    if (mResumed)
    {
        mResumed = false;
        mClock.Reset();
        elapsedSeconds = 0;
    }
    if (mWorld->IsPaused())
        return;
    const int ticks = mClock.Advance(elapsedSeconds);
    for (int i = 0; i < ticks && !mQuit; ++i)
    {
        Tick(hooks);
        if (mConfig.TickLimit && mTicks >= *mConfig.TickLimit)
            mQuit = true;
    }
}

float AppLoop::Alpha() const
{
    return mWorld->IsPaused() ? 1.0f : mClock.Alpha();
}

void AppLoop::Draw(float alpha)
{
    mDevice.BeginFrame();
    // The screen is cleared once so that a scene without a full-screen camera shows black, not
    // whatever the last frame left; a screen camera that clears covers all of it anyway, and a
    // second full-screen pass costs a software renderer a whole screen of fill.
    if (!ScreenIsClearedByACamera())
    {
        mDevice.SetRenderTarget({});
        mDevice.SetScissor(std::nullopt);
        mDevice.SetViewport(mDevice.TargetBounds({}));
        mDevice.Clear(engine::Color::Black());
    }
    mScene.Render(*mWorld, alpha);
    mDevice.SetRenderTarget({});
    ++mRefreshes;
}

bool AppLoop::ScreenIsClearedByACamera() const
{
    for (const engine::CameraComponent& c : mWorld->Components<engine::CameraComponent>())
        if (c.Owner().ActiveInHierarchy() && !c.mCamera.RenderOnRequest && !c.mCamera.Target.IsValid() &&
            c.mCamera.ClearMode == engine::CameraClearMode::SolidColor)
            return true;
    return false;
}

bool AppLoop::SetPaused(bool paused)
{
    if (paused == mWorld->IsPaused())
        return false;
    mWorld->SetPaused(paused);
    if (!paused)
        mResumed = true; // the next Advance restarts the clock: paused time is never ticked
    return true;
}
} // namespace loopway::platform
