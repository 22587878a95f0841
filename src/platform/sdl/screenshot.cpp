/*
 * Turns rendered pixels into a PNG file in two stages: SaveScreenshot reads the bound target into
 * a buffer and hands it to WritePng, which encodes the whole picture in memory before it opens the
 * file. A bad size or a failed encode therefore leaves a file already at that path untouched. Each
 * failure logs one error and returns false.
 */
#include "platform/sdl/screenshot.h"

#include "engine/core/format.h"
#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

// The one definition of stb_image_write in the program.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace loopway::platform
{
using namespace loopway::engine;

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> bottomUpRgba)
{
    // The signs are tested first because a negative size cast to size_t would become huge. A 2x3
    // picture needs exactly 2 * 3 * 4 = 24 bytes.
    if (width <= 0 || height <= 0 || bottomUpRgba.size() != size_t(width) * size_t(height) * 4)
    {
        Log::Error("Screenshot", Format("'{0}': {1}x{2} pixels do not match {3} bytes", path, width, height,
                                        bottomUpRgba.size()));
        return false;
    }
    // A negative stride walks the rows from the last one up: top row first, as PNG wants.
    const int stride = width * 4;
    // For 2x3 pixels the stride is 8: the last row starts at byte 16, and the encoder steps back
    // to 8, then 0.
    const std::uint8_t* lastRow = bottomUpRgba.data() + size_t(height - 1) * size_t(stride);
    std::vector<std::uint8_t> png;
    // Without captures the lambda converts to the plain function pointer stb takes, so the vector
    // travels through the context pointer.
    auto append = [](void* context, void* data, int size)
    {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, lastRow, -stride))
    {
        Log::Error("Screenshot", Format("cannot encode '{0}'", path));
        return false;
    }
    // The encoder's own file writer ignores failed writes: a full disk would pass for a saved picture.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        Log::Error("Screenshot", Format("cannot write '{0}': {1}", path, std::strerror(errno)));
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size() && std::fflush(file) == 0;
    // Saved before fclose, which may overwrite errno; the message uses this value when the write
    // or flush failed, and the later one when only the close did.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        Log::Error("Screenshot",
                   Format("cannot write '{0}': {1}", path, std::strerror(written ? errno : writeError)));
        return false;
    }
    return true;
}

bool SaveScreenshot(RenderDevice& device, const std::string& path)
{
    RectInt bounds = device.TargetBounds(device.CurrentRenderTarget());
    if (bounds.IsEmpty())
    {
        Log::Error("Screenshot", Format("'{0}': the target has no pixels", path));
        return false;
    }
    std::vector<std::uint8_t> pixels(size_t(bounds.Width) * size_t(bounds.Height) * 4);
    if (!device.ReadPixels(bounds, pixels))
    {
        Log::Error("Screenshot",
                   Format("'{0}': the {1} device could not read the pixels back", path, device.Name()));
        return false;
    }
    return WritePng(path, bounds.Width, bounds.Height, pixels);
}
} // namespace loopway::platform
