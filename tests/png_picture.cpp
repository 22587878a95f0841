#include "png_picture.h"

#include <algorithm>
#include <cstddef>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace loopway::test
{
bool PngPicture::Load(const std::filesystem::path& path)
{
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &Width, &Height, &channels, 4);
    if (!data)
    {
        Width = Height = 0;
        Rgba.clear();
        return false;
    }
    Rgba.assign(data, data + std::size_t(Width) * std::size_t(Height) * 4);
    stbi_image_free(data);
    return true;
}

const unsigned char* PngPicture::Pixel(int x, int row) const
{
    x = std::clamp(x, 0, Width - 1);
    row = std::clamp(row, 0, Height - 1);
    return &Rgba[(std::size_t(row) * std::size_t(Width) + std::size_t(x)) * 4];
}
} // namespace loopway::test
