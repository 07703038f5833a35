/*
 * Decodes a PNG from memory to one grey channel with stb_image, which is compiled privately into
 * this unit, for PNG only and without file access. The header is read and the dimensions are
 * checked before any pixels are decoded.
 */
#include "analysis/image.hpp"
#include "base/owned.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>

namespace quorvine::analysis {

Result<OcrImage> decode_grey_png(std::string_view png) {
    const auto* bytes = reinterpret_cast<const stbi_uc*>(png.data());
    const auto length = static_cast<int>(png.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels))
        return fail("埋め込んだ見本 PNG");
    // Computed in 64 bits, since the product could overflow an int before it is compared. The 3
    // stands for the bytes per pixel requested below.
    if (std::int64_t{width} * height * 3 > std::numeric_limits<int>::max())
        return fail("見本 PNG の寸法");
    // Three channels are requested whatever the file holds, so the loop can step by 3.
    const Owned<stbi_uc, stbi_image_free> rgb(
        stbi_load_from_memory(bytes, length, &width, &height, &channels, 3));
    if (!rgb)
        return fail("見本 PNG の画素");

    // The grey weights are fractions of 32768, which the shift by 15 divides out; adding 16384
    // rounds to the nearest value.
    OcrImage grey{
        .width = static_cast<std::size_t>(width), .height = static_cast<std::size_t>(height), .channels = 1};
    // The weights add up to one, so an image that is grey already keeps its values.
    for (const stbi_uc* pixel = rgb.get(); grey.pixels.size() < grey.width * grey.height; pixel += 3)
        grey.pixels.push_back(
            static_cast<std::uint8_t>((9798 * pixel[0] + 19235 * pixel[1] + 3735 * pixel[2] + 16384) >> 15));
    return grey;
}

} // namespace quorvine::analysis
