#pragma once
// A PNG read back for picture tests: 8-bit RGBA, top row first, as the file holds it.

#include <filesystem>
#include <vector>

namespace loopway::test
{
struct PngPicture
{
    int Width = 0, Height = 0;
    std::vector<unsigned char> Rgba;

    /// False (and an empty picture) when the file cannot be read as an image.
    bool Load(const std::filesystem::path& path);
    /// The four bytes of one pixel, row 0 at the top; x and row are clamped into the picture.
    const unsigned char* Pixel(int x, int row) const;
};
} // namespace loopway::test
