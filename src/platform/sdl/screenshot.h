#pragma once
// Saves what a RenderDevice's bound target shows (the window's framebuffer by default) as a PNG.

#include "engine/render/render_device.h"

#include <string>

namespace loopway::platform
{
/// Reads the whole bound target and writes it top row first. False, with one logged error naming
/// the file and the fault, when the pixels cannot be read or the file cannot be written.
bool SaveScreenshot(engine::RenderDevice& device, const std::string& path);
/// Writes RGBA8 pixels whose rows go bottom-up (as GL reads them) to a PNG, flipping them.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> bottomUpRgba);
} // namespace loopway::platform
