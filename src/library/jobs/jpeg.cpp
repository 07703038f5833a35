/*
 * Encodes raw RGB rows to a JPEG in memory, using an stb writer private to this source.
 */
#include "library/jobs/jpeg.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace quorvine::library {

std::string encode_jpeg(std::span<const std::uint8_t> rgb, std::size_t width, int quality) {
    constexpr int channels = 3;
    const auto append = [](void* jpeg, void* bytes, int count) {
        static_cast<std::string*>(jpeg)->append(static_cast<const char*>(bytes), count);
    };
    std::string jpeg;
    // The height follows from the data: 30000 bytes at width 100 are 10000 pixels, so 100 rows.
    // `width` must not be 0.
    stbi_write_jpg_to_func(append, &jpeg, static_cast<int>(width),
                           static_cast<int>(rgb.size() / channels / width), channels, rgb.data(), quality);
    return jpeg;
}

} // namespace quorvine::library
