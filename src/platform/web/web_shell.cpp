#include "platform/web/web_shell.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/screen_area.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <vector>

namespace loopway::platform
{
using engine::Format;
using engine::Log;

namespace
{
constexpr const char* LOG_SOURCE = "WebShell";
constexpr const char* CANVAS = "#canvas";
constexpr float CSS_DPI = 96; // what the web calls one CSS inch

// The page's glue (page/loopway-page.js) is told about the first picture and the pauses.
// clang-format off: JavaScript, which the formatter would break
EM_JS(void, PageFirstFrame, (), {
    if (Module.onFirstFrame)
        Module.onFirstFrame();
});
EM_JS(void, PageSetPaused, (int paused), {
    if (Module.onPaused)
        Module.onPaused(!!paused);
});
EM_JS(void, PageKeepBackEntry, (), {
    // One history entry of our own: the browser's Back pops it (and we push it again).
    if (!history.state || !history.state.loopway)
        history.pushState({loopway : true}, "");
});
// clang-format on

WebShell& Shell(void* user)
{
    return *static_cast<WebShell*>(user);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user)
{
    WebShell& shell = Shell(user);
    InputRouter& router = shell.Router();
    for (int i = 0; i < event->numTouches; ++i)
    {
        const EmscriptenTouchPoint& t = event->touches[i];
        if (!t.isChanged)
            continue;
        const engine::Vec2 at = router.FromWindow(float(t.targetX), float(t.targetY));
        switch (type)
        {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            router.FingerDown(0, t.identifier, at);
            break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
            router.FingerMove(0, t.identifier, at);
            break;
        case EMSCRIPTEN_EVENT_TOUCHEND:
            router.FingerUp(0, t.identifier, at);
            break;
        default:
            router.FingerCancel(0, t.identifier);
            break;
        }
    }
    return EM_TRUE; // taken: no scroll, zoom or emulated mouse follows
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user)
{
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE)
        return EM_FALSE;
    InputRouter& router = Shell(user).Router();
    const engine::Vec2 at = router.FromWindow(float(event->targetX), float(event->targetY));
    switch (type)
    {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        router.DesktopDown(InputRouter::MOUSE, at);
        break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        router.DesktopUp(InputRouter::MOUSE, at);
        break;
    default:
        router.DesktopMove(at);
        break;
    }
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* user)
{
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    InputRouter& router = Shell(user).Router();
    if (std::strcmp(event->code, "Escape") == 0)
    {
        if (!event->repeat)
            router.Back(down);
        return EM_TRUE;
    }
    if (std::strcmp(event->code, "Space") == 0)
    {
        if (!event->repeat)
            router.DesktopKey(InputRouter::SPACE, down);
        return EM_TRUE;
    }
    if (std::strcmp(event->code, "Enter") == 0 || std::strcmp(event->code, "NumpadEnter") == 0)
    {
        if (!event->repeat)
            router.DesktopKey(InputRouter::ENTER, down);
        return EM_TRUE;
    }
    return EM_FALSE; // the browser's own keys (reload, zoom, devtools) stay the browser's
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user)
{
    Shell(user).UpdateScreen();
    return EM_FALSE;
}

EM_BOOL OnOrientation(int, const EmscriptenOrientationChangeEvent*, void* user)
{
    Shell(user).UpdateScreen();
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user)
{
    Shell(user).SetHidden(event->hidden != 0);
    return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* user)
{
    Shell(user).SetFocused(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}
} // namespace

std::unique_ptr<WebShell> WebShell::Create(const AppLoopConfig& config,
                                           std::span<const engine::ShaderSource> shaders)
{
    std::unique_ptr<WebShell> shell(new WebShell());
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(CANVAS, &attributes);
    if (context <= 0)
    {
        Log::Error(LOG_SOURCE, Format("no WebGL on this page (error {0})", int(context)));
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    shell->mContext = int(context);

    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(CANVAS, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    shell->mDevice = std::make_unique<GlesRenderDevice>(int(cssWidth * ratio), int(cssHeight * ratio));
    // Every compile, then every link, then the checks: the browser's GPU process builds them side by
    // side instead of one at a time as each is first wanted (see RenderDevice::PrepareShaders).
    std::vector<engine::ShaderSource> all(shaders.begin(), shaders.end());
    for (const engine::ShaderSource& s : engine::Renderer2D::BuiltInShaders())
        all.push_back(s);
    shell->mDevice->PrepareShaders(all);
    shell->mRenderer = std::make_unique<engine::Renderer2D>(*shell->mDevice);
    if (!shell->mRenderer->IsReady())
    {
        Log::Error(LOG_SOURCE, "the built-in shaders did not build on this browser's WebGL");
        return nullptr;
    }
    shell->mScene = std::make_unique<engine::SceneRenderer>(*shell->mRenderer);
    shell->mLoop = std::make_unique<AppLoop>(config, *shell->mDevice, *shell->mScene, shell->mMixer);
    shell->mRouter = std::make_unique<InputRouter>(shell->mLoop->Queue());
    shell->UpdateScreen();
    Log::Info(LOG_SOURCE, Format("{0}, {1}x{2} pixels", shell->mDevice->Description(),
                                 int(shell->mLoop->ScreenSize().x), int(shell->mLoop->ScreenSize().y)));

    void* self = shell.get();
    emscripten_set_touchstart_callback(CANVAS, self, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(CANVAS, self, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(CANVAS, self, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(CANVAS, self, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(CANVAS, self, EM_TRUE, OnMouse);
    // Released or moved anywhere on the page: a drag that leaves the canvas still ends.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, OnResize);
    emscripten_set_orientationchange_callback(self, EM_FALSE, OnOrientation);
    emscripten_set_visibilitychange_callback(self, EM_FALSE, OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, OnFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, OnFocus);
    PageKeepBackEntry();
    smInstance = shell.get();
    return shell;
}

WebShell::~WebShell()
{
    if (smInstance == this)
        smInstance = nullptr;
    mRouter.reset();
    mLoop.reset();
    mScene.reset();
    mRenderer.reset();
    mDevice.reset();
    if (mContext > 0)
        emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(mContext));
}

void WebShell::UpdateScreen()
{
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(CANVAS, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = cssWidth * ratio > 1 ? int(cssWidth * ratio + 0.5) : 1;
    const int height = cssHeight * ratio > 1 ? int(cssHeight * ratio + 0.5) : 1;
    emscripten_set_canvas_element_size(CANVAS, width, height);
    mLoop->SetScreen(width, height, float(CSS_DPI * ratio));
    // A phone turned sideways keeps the portrait layout in a centred column, as the desktop does.
    const engine::ScreenArea area = engine::PortraitArea(width, height);
    mRenderer->SetWindowArea({area.X, area.Y, area.Width, area.Height});
    mRouter->SetScreen(width, height, int(cssWidth + 0.5), int(cssHeight + 0.5), float(CSS_DPI * ratio));
    const float scale = float(ratio);
    const int top = int(mInsets[0] * scale), bottom = int(mInsets[2] * scale);
    // The side insets (a notch in landscape) fall on the bars beside a narrower column.
    const int right = area.Width < width ? 0 : int(mInsets[1] * scale);
    const int left = area.Width < width ? 0 : int(mInsets[3] * scale);
    mSafeArea = {left, bottom, std::max(1, area.Width - left - right),
                 std::max(1, area.Height - top - bottom)};
}

void WebShell::SetSafeAreaInsets(float top, float right, float bottom, float left)
{
    mInsets[0] = top;
    mInsets[1] = right;
    mInsets[2] = bottom;
    mInsets[3] = left;
    UpdateScreen();
}

void WebShell::SetHidden(bool hidden)
{
    if (hidden == mHidden)
        return;
    mHidden = hidden;
    if (hidden)
        mRouter->ReleaseAll();
    if (mLoop->SetPaused(mHidden))
        PageSetPaused(mHidden ? 1 : 0);
    if (!hidden && OnReturn)
        OnReturn();
}

void WebShell::SetFocused(bool focused)
{
    // Focus moving to the browser's own UI does not hide the game; it only lets go of the touches,
    // since their releases may never arrive.
    mFocused = focused;
    if (!focused)
        mRouter->ReleaseAll();
}

void WebShell::BrowserBack()
{
    mRouter->Back(true);
    mRouter->Back(false);
    PageKeepBackEntry();
}

float* WebShell::MixAudio(int frames)
{
    const std::size_t samples = std::size_t(frames) * engine::AudioMixer::CHANNELS;
    if (mAudioBuffer.size() < samples)
        mAudioBuffer.resize(samples);
    if (mHidden)
        std::fill(mAudioBuffer.begin(), mAudioBuffer.begin() + std::ptrdiff_t(samples), 0.0f);
    else
        mMixer.Mix(mAudioBuffer.data(), frames);
    return mAudioBuffer.data();
}

bool WebShell::Start(const GameHooks& hooks)
{
    mHooks = hooks;
    if (!mLoop->Build(mHooks))
        return false;
    mLastFrame = emscripten_get_now();
    emscripten_set_main_loop_arg(&WebShell::Frame, this, 0, EM_FALSE);
    return true;
}

void WebShell::Frame(void* self)
{
    static_cast<WebShell*>(self)->RunFrame();
}

void WebShell::RunFrame()
{
    const double now = emscripten_get_now();
    const double elapsed = (now - mLastFrame) / 1000.0;
    mLastFrame = now;
    mLoop->Advance(mHooks, elapsed);
    mLoop->Draw(mLoop->Alpha());
    if (!mFirstFrameDrawn)
    {
        mFirstFrameDrawn = true;
        PageFirstFrame();
    }
}
} // namespace loopway::platform

extern "C"
{
    // The page's audio callback and Back (page/loopway-page.js).
    EMSCRIPTEN_KEEPALIVE float* loopway_mix_audio(int frames)
    {
        auto* shell = loopway::platform::WebShell::Instance();
        return shell ? shell->MixAudio(frames) : nullptr;
    }
    EMSCRIPTEN_KEEPALIVE void loopway_browser_back()
    {
        if (auto* shell = loopway::platform::WebShell::Instance())
            shell->BrowserBack();
    }
    EMSCRIPTEN_KEEPALIVE void loopway_safe_area(float top, float right, float bottom, float left)
    {
        if (auto* shell = loopway::platform::WebShell::Instance())
            shell->SetSafeAreaInsets(top, right, bottom, left);
    }
}
