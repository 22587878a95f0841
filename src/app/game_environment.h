#pragma once
// Set-up every shell of the game shares, desktop and browser alike (environment.h adds the
// desktop's folders and SQLite store).

#include "app/options.h"
#include "engine/render/render_device.h"

#include <vector>

namespace loopway::app
{
/// True for runs the screenshot director drives (--show, --screenshots): they open their store per
/// game, on throw-away data unless --data-dir is given.
bool IsScripted(const Options& options);

/// Makes the null services the game starts with before any screen listens to them. The null store
/// service announces itself ready as it is made; made lazily from inside the store popup's own
/// ready handler, it would re-enter its own construction.
void PrepareServices();

/// With --level N: the store is wrapped so the process starts on level N and never stores the
/// current or best level (see SessionLevelStore). Call once the durable store is set; nothing
/// without --level.
void ApplyLevelSession(const Options& options);

/// The game's own programs, as often as it builds them, for RenderDevice::PrepareShaders to build
/// with the renderer's in one batch as soon as the context exists.
std::vector<engine::ShaderSource> GameShaders();
} // namespace loopway::app
