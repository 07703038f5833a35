/*
 * Scales an image in two passes, first across the rows and then down the columns. Both passes use
 * resample, which takes from lanczos3_taps one set of weights per output position and applies it
 * to every run of samples. The bytes between the passes are already rounded to 8 bits.
 */
#include "analysis/image.hpp"
#include "base/numbers.hpp"

#include <algorithm>
#include <numbers>
#include <numeric>

namespace quorvine::analysis {

namespace {

/// The weights of the input samples from `first` on that make one output sample.
struct Taps {
    // Index of an input sample along the filtered axis, not a byte offset.
    std::size_t first = 0;
    std::vector<double> weights;
};

// The limit at zero is 1; the formula itself would divide zero by zero.
double sinc(double x) {
    return x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// Shrinking 4 samples to 2 gives a ratio of 2. Output 0 is centred at 1 and reaches 6 to each
// side, which the bounds cut to inputs 0 to 3.
std::vector<Taps> lanczos3_taps(std::size_t input_size, std::size_t output_size) {
    const double ratio = static_cast<double>(input_size) / static_cast<double>(output_size);
    // When shrinking, the filter widens with the ratio so that no input is skipped. When
    // enlarging, it keeps its reach of 3 samples.
    const double filter_scale = std::max(ratio, 1.0);
    const auto index_at = [&](double position) {
        // A negative position saturates to 0 and a high one stops at the input size, so a window
        // never leaves the image.
        return std::min(saturating_cast<std::size_t>(std::floor(position + 0.5)), input_size);
    };
    std::vector<Taps> all(output_size);
    for (std::size_t output = 0; output < output_size; ++output) {
        const double centre = (static_cast<double>(output) + 0.5) * ratio;
        auto& [first, weights] = all[output];
        first = index_at(centre - 3 * filter_scale);
        for (std::size_t input = first; input < index_at(centre + 3 * filter_scale); ++input) {
            const double x = (static_cast<double>(input) - centre + 0.5) / filter_scale;
            weights.push_back(std::abs(x) < 3 ? sinc(x) * sinc(x / 3) : 0);
        }
        // Windows cut off at an edge don't add up to one. Without the division the borders would
        // change in brightness.
        const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
        for (double& weight : weights)
            weight /= sum;
    }
    return all;
}

/// Filters along one axis. The bytes are `blocks` runs of `input_size` samples of `sample_size` bytes.
std::vector<std::uint8_t> resample(const std::vector<std::uint8_t>& input, std::size_t blocks,
                                   std::size_t sample_size, std::size_t input_size, std::size_t output_size) {
    const std::vector<Taps> all_taps = lanczos3_taps(input_size, output_size);
    std::vector<std::uint8_t> output;
    output.reserve(blocks * output_size * sample_size);
    for (std::size_t block = 0; block < blocks; ++block)
        for (const Taps& taps : all_taps) {
            const std::uint8_t* window = input.data() + (block * input_size + taps.first) * sample_size;
            // Each byte of a sample is filtered on its own, so channels don't mix.
            for (std::size_t byte = 0; byte < sample_size; ++byte) {
                double sum = 0;
                for (std::size_t tap = 0; tap < taps.weights.size(); ++tap)
                    sum += taps.weights[tap] * window[tap * sample_size + byte];
                // Lanczos weights can be negative, so a sum may leave the range of a byte near
                // sharp edges and is clamped before the cast.
                output.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(sum, 0.0, 255.0))));
            }
        }
    return output;
}

} // namespace

OcrImage resize(const OcrImage& image, std::size_t width, std::size_t height) {
    if (width == image.width && height == image.height)
        return image;
    // Here each row is a block and each pixel a sample.
    const auto widened = resample(image.pixels, image.height, image.channels, image.width, width);
    // For the vertical pass the whole image is one block and a full row is one sample, so the same
    // code combines rows. The sample size must use the new width, as the rows are already widened.
    return {resample(widened, 1, width * image.channels, image.height, height), width, height,
            image.channels};
}

} // namespace quorvine::analysis
