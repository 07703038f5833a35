/*
 * Prepares parts of a frame for text recognition. crop_frame copies a rectangle row by row, and
 * ink_mask turns such a crop into a one-channel page with black ink.
 */
#include "analysis/image.hpp"

#include <algorithm>

namespace quorvine::analysis {

OcrImage crop_frame(const VideoFrame& frame, Rect rect) {
    const std::size_t x1 = std::min(rect.x1, frame_width);
    const std::size_t y1 = std::min(rect.y1, frame_height);
    // The inner minimum keeps the unsigned subtraction from wrapping: a rectangle wholly to the
    // right of the frame gets width 0, and the loop below then copies nothing.
    OcrImage crop{.width = x1 - std::min(rect.x0, x1), .height = y1 - std::min(rect.y0, y1)};
    crop.pixels.reserve(crop.width * crop.height * 4);
    for (std::size_t y = rect.y0; y < y1 && crop.width > 0; ++y) {
        const std::uint8_t* row = frame.pixel(rect.x0, y);
        crop.pixels.insert(crop.pixels.end(), row, row + crop.width * 4);
    }
    return crop;
}

OcrImage ink_mask(const OcrImage& crop, double threshold, InkRule rule) {
    OcrImage mask{.width = crop.width + 2 * ink_mask_border,
                  .height = crop.height + 2 * ink_mask_border,
                  .channels = 1};
    mask.pixels.assign(mask.width * mask.height, 255);
    for (std::size_t y = 0; y < crop.height; ++y)
        for (std::size_t x = 0; x < crop.width; ++x) {
            // Only the first three bytes of a pixel are looked at, so alpha has no influence.
            const std::uint8_t* bgr = &crop.pixels[(y * crop.width + x) * crop.channels];
            // If the darkest channel passes, all do. A red of 200 with green and blue at 40 passes
            // a threshold of 170 only under AnyChannel.
            if ((rule == InkRule::AllChannels ? darkest_channel(bgr) : *std::max_element(bgr, bgr + 3)) >
                threshold)
                mask.pixels[(y + ink_mask_border) * mask.width + x + ink_mask_border] = 0;
        }
    return mask;
}

} // namespace quorvine::analysis
