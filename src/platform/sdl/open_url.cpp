#include "platform/sdl/open_url.h"

#include "engine/core/log.h"

#include <SDL2/SDL.h>

namespace loopway::platform
{
bool OpenUrl(const std::string& url)
{
    // A setting could hold anything; never hand the shell a file path or a command.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0)
    {
        engine::Log::Error("platform::OpenUrl", "refused to open '" + url + "': not an http(s) address");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0)
    {
        engine::Log::Warning("platform::OpenUrl", "could not open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}
} // namespace loopway::platform
