#pragma once
// WebShell: the browser backend. Owns the WebGL context on the page's canvas (through emscripten's
// GLES 2 layer, so the GL device is the desktop's), the renderers and the mixer's output, and runs
// an AppLoop from the browser's requestAnimationFrame. Page events (touch, mouse, keys, resize,
// visibility, focus) are translated into InputRouter calls and pauses; the rules live in the router.
//
// Phone behaviour: the canvas fills the page's viewport at devicePixelRatio resolution and follows
// resizes and orientation changes; a touch is the jump on the press (touch events are taken from
// the page, so no scroll, zoom or emulated mouse follows); Escape and the browser's Back are the
// back button; a hidden page pauses the World and the audio, and releases every held touch.

#include "engine/audio/audio_mixer.h"
#include "engine/render/renderer_2d.h"
#include "engine/render/scene_renderer.h"
#include "platform/gl/gles_render_device.h"
#include "platform/shell/app_loop.h"
#include "platform/shell/input_router.h"

#include <functional>
#include <memory>
#include <span>

namespace loopway::platform
{
class WebShell
{
  public:
    /// Opens WebGL on the canvas "#canvas"; null, with one logged error, when the browser has none.
    /// The game's programs (shaders) are built with the renderer's in one batch right away.
    static std::unique_ptr<WebShell> Create(const AppLoopConfig& config,
                                            std::span<const engine::ShaderSource> shaders = {});
    /// The render device (its statistics tell the page's tests what was built).
    const engine::RenderDevice& Device() const { return *mDevice; }
    ~WebShell();
    WebShell(const WebShell&) = delete;
    WebShell& operator=(const WebShell&) = delete;

    /// Builds the game and hands the loop to the browser; returns at once (the page keeps running).
    bool Start(const GameHooks& hooks);

    AppLoop& Loop() { return *mLoop; }
    engine::AudioMixer& Mixer() { return mMixer; }
    InputRouter& Router() { return *mRouter; }
    /// Called when the page comes back after being hidden (the game shows its pause there).
    std::function<void()> OnReturn;

    /// The one shell of the page (the browser's callbacks reach it through here).
    static WebShell* Instance() { return smInstance; }
    /// The audio callback of the page: mixes `frames` stereo frames, returns the interleaved buffer.
    float* MixAudio(int frames);
    /// Safe-area insets of the page in CSS pixels, as the page's CSS reads them.
    void SetSafeAreaInsets(float top, float right, float bottom, float left);
    /// The part of the canvas clear of notches and rounded corners, in pixels, origin bottom-left.
    engine::RectInt SafeArea() const { return mSafeArea; }
    /// Back from the browser (the history entry the page keeps was popped).
    void BrowserBack();
    void SetHidden(bool hidden);
    void SetFocused(bool focused);
    void UpdateScreen();

  private:
    WebShell() = default;
    static void Frame(void* self);
    void RunFrame();

    engine::AudioMixer mMixer;
    std::unique_ptr<GlesRenderDevice> mDevice;
    std::unique_ptr<engine::Renderer2D> mRenderer;
    std::unique_ptr<engine::SceneRenderer> mScene;
    std::unique_ptr<AppLoop> mLoop;
    std::unique_ptr<InputRouter> mRouter;
    GameHooks mHooks;
    std::vector<float> mAudioBuffer;
    engine::RectInt mSafeArea;
    float mInsets[4] = {0, 0, 0, 0};
    double mLastFrame = 0;
    bool mHidden = false;
    bool mFocused = true;
    bool mFirstFrameDrawn = false;
    int mContext = 0;
    static inline WebShell* smInstance = nullptr;
};
} // namespace loopway::platform
