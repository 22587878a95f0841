#pragma once
// The desktop window: SDL2 with an OpenGL ES 2.0 context, vsync, high-DPI drawable size.
// Works without a display through SDL_VIDEODRIVER=offscreen (Mesa EGL), which tests and CI use.
// Input and the frame loop live elsewhere; this owns only the window and its context.

#include <memory>
#include <string>

struct SDL_Window;

namespace loopway::platform
{
struct WindowOptions
{
    std::string Title = "Loopway";
    int Width = 540; // portrait 9:16 by default
    int Height = 960;
    bool Resizable = true;
    bool Hidden = false;
    bool VSync = true;
};

class SdlWindow
{
  public:
    /// Opens the window and makes its context current; null (with one logged error naming the
    /// failing SDL call and SDL's reason) when there is no video device or no GLES 2 context.
    static std::unique_ptr<SdlWindow> Create(const WindowOptions& options = {});
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Size of the drawable in pixels (larger than the window size on high-DPI screens).
    void DrawableSize(int& width, int& height) const;
    /// Size of the window in screen coordinates.
    void WindowSize(int& width, int& height) const;
    void MakeCurrent();
    void SwapBuffers();
    SDL_Window* Handle() const { return mWindow; }

  private:
    SdlWindow() = default;
    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
};
} // namespace loopway::platform
