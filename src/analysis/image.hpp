#pragma once

#include "analysis/frame.hpp"
#include "platform/ocr.hpp"

#include <string_view>

namespace quorvine::analysis {

using platform::OcrImage;

/// In frame pixels, without the right and the bottom edge.
struct Rect {
    std::size_t x0, y0, x1, y1;
};

/// What lies outside the frame is cut off.
OcrImage crop_frame(const VideoFrame& frame, Rect rect);

inline std::uint8_t darkest_channel(const std::uint8_t* bgr) {
    return std::min(std::min(bgr[0], bgr[1]), bgr[2]);
}

enum class InkRule { AllChannels, AnyChannel };
inline constexpr std::size_t ink_mask_border = 20;

/// Pixels brighter than the threshold become black ink on a white page with a border.
OcrImage ink_mask(const OcrImage& crop, double threshold, InkRule rule);

/// With a Lanczos-3 filter.
OcrImage resize(const OcrImage& image, std::size_t width, std::size_t height);

/// One channel. Only for images that are part of the program: the decoder is not hardened.
Result<OcrImage> decode_grey_png(std::string_view png);

} // namespace quorvine::analysis
