#include "platform/sdl/sdl_window.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "platform/sdl/sdl_subsystems.h"

#include <SDL2/SDL.h>

namespace loopway::platform
{
using engine::Format;
using engine::Log;

namespace
{
constexpr const char* LOG_SOURCE = "SdlWindow";

void ReportSdlError(const char* call)
{
    Log::Error(LOG_SOURCE, Format("{0} failed: {1}", call, SDL_GetError()));
}
} // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& options)
{
    if (auto lock = LockSdlSubsystems();
        !SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        ReportSdlError("SDL_InitSubSystem(SDL_INIT_VIDEO)");
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.Resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.Hidden)
        flags |= SDL_WINDOW_HIDDEN;
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    window->mWindow = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.Width, options.Height, flags);
    if (!window->mWindow)
    {
        ReportSdlError("SDL_CreateWindow");
        return nullptr;
    }
    window->mContext = SDL_GL_CreateContext(window->mWindow);
    if (!window->mContext)
    {
        ReportSdlError("SDL_GL_CreateContext (OpenGL ES 2.0)");
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(window->mWindow, window->mContext) != 0)
    {
        ReportSdlError("SDL_GL_MakeCurrent");
        return nullptr;
    }
    // Vsync is a wish: offscreen and some drivers refuse it, and the game still runs.
    if (options.VSync && SDL_GL_SetSwapInterval(1) != 0)
        Log::Info(LOG_SOURCE, Format("vsync unavailable: {0}", SDL_GetError()));
    return window;
}

SdlWindow::~SdlWindow()
{
    if (mContext)
        SDL_GL_DeleteContext(mContext);
    if (mWindow)
        SDL_DestroyWindow(mWindow);
}

void SdlWindow::DrawableSize(int& width, int& height) const
{
    SDL_GL_GetDrawableSize(mWindow, &width, &height);
}

void SdlWindow::WindowSize(int& width, int& height) const
{
    SDL_GetWindowSize(mWindow, &width, &height);
}

void SdlWindow::MakeCurrent()
{
    SDL_GL_MakeCurrent(mWindow, mContext);
}

void SdlWindow::SwapBuffers()
{
    SDL_GL_SwapWindow(mWindow);
}
} // namespace loopway::platform
