#pragma once
// Pictures of the runner in a given state, for looking at the art (tests, the debug scene): a
// clone of the runner template posed at a time into a state, drawn on a ground line into an
// offscreen target and read back.

#include "engine/render/renderer_2d.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace loopway::runner
{
struct PreviewImage
{
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Pixels; // RGBA8, rows bottom-up (as read back)
};

/// One square picture of `state` at `time` seconds into it. Empty when the device keeps no pixels.
PreviewImage RenderRunnerPose(engine::Renderer2D& renderer, const std::string& state, float time, int size);

/// A sheet: one row per state, `frames` pictures across spanning the state's clip. Empty when the
/// device keeps no pixels.
PreviewImage RenderRunnerSheet(engine::Renderer2D& renderer, std::span<const std::string> states, int frames,
                               int cellSize);
} // namespace loopway::runner
