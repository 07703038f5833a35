/*
 * Converts a decoded NV12 picture to the frame's BGRA pixels in fixed-point arithmetic. The buffer
 * is checked once at the start, and the row code relies on that check instead of testing bounds
 * itself. A picture of the frame's size is converted straight into the frame; any other goes row
 * by row through a bilinear resampler. Both paths use the same row converter, which keeps the
 * spread chroma between rows.
 */
#include "analysis/nv12.hpp"

#include <algorithm>
#include <array>

namespace quorvine::analysis {

using platform::Nv12Picture;
using platform::YuvMatrix;

namespace {

/// Red from V, blue from U, green from U and green from V, where 65536 is 1.0.
std::array<int, 4> base_coefficients(YuvMatrix matrix) {
    switch (matrix) {
    case YuvMatrix::Bt709:
        return {117489, 138438, -13975, -34925};
    case YuvMatrix::Smpte240m:
        return {117579, 136230, -16907, -35559};
    case YuvMatrix::Bt2020:
        return {110013, 140363, -12277, -42626};
    case YuvMatrix::Bt601:
        // Shares the return below the switch, which also serves any value that is not an
        // enumerator.
        break;
    }
    return {104597, 132201, -25675, -53279};
}

std::size_t round_up_to_even(std::size_t count) {
    return count + count % 2;
}

// The order of the tests matters: a positive stride makes the divisions valid, and dividing the
// buffer size instead of multiplying the height avoids overflow. Once the luma plane is known to
// fit, the subtraction at the end cannot wrap.
bool fits_its_buffer(const Nv12Picture& picture) {
    if (picture.stride <= 0 || picture.width == 0 || picture.height == 0 ||
        picture.height > picture.coded_height)
        return false;
    const auto stride = static_cast<std::size_t>(picture.stride);
    if (picture.width > stride || round_up_to_even(picture.width) > stride ||
        picture.coded_height > picture.bytes.size() / stride)
        return false;
    // The last chroma row needs only its pixels, not a full stride. A height of 5 uses three
    // chroma rows: two whole strides and one row of the even width.
    const std::size_t chroma_bytes = (picture.height - 1) / 2 * stride + round_up_to_even(picture.width);
    return chroma_bytes <= picture.bytes.size() - stride * picture.coded_height;
}

// Everything stays within 16 bits, which lets the compiler work on eight pixels at once.
std::int16_t scaled(std::int16_t value, std::int16_t coefficient) {
    // Values come in eighths of a step and 8192 is 1.0, so the product carries a factor of 65536,
    // which the shift removes. Limited-range white, 235, becomes 8 * 235 - 128 = 1752, and 1752 *
    // 9539 >> 16 is 255.
    return static_cast<std::int16_t>((value * coefficient) >> 16);
}

std::uint8_t clamped_sum(std::int16_t luma, std::int16_t chroma) {
    return static_cast<std::uint8_t>(
        std::clamp<std::int16_t>(static_cast<std::int16_t>(luma + chroma), 0, 255));
}

// Keeps a reference to the picture, which has to outlive the converter. Rows may come in any
// order, but neighbours that share chroma are cheapest one after the other.
class RowConverter {
public:
    explicit RowConverter(const Nv12Picture& picture)
        : picture_(picture),
          coefficients_(yuv_coefficients(picture.matrix, picture.full_range)),
          blue_(round_up_to_even(picture.width)),
          green_(blue_.size()),
          red_(blue_.size()) {}

    void convert(std::size_t row, std::uint8_t* __restrict bgra) {
        // The empty optional differs from every row number, so the first call loads the chroma
        // too. Rows 0 and 1 then share chroma row 0, and row 2 replaces it.
        if (std::exchange(chroma_row_, row / 2) != row / 2)
            spread_chroma(plane_row(picture_.coded_height + row / 2));
        const std::uint8_t* luma = plane_row(row);
        const std::int16_t *blue = blue_.data(), *green = green_.data(), *red = red_.data();
        const YuvCoefficients k = coefficients_;
        for (std::size_t x = 0, width = picture_.width; x < width; ++x) {
            const std::int16_t y = scaled(static_cast<std::int16_t>(8 * luma[x] - k.y_offset), k.y_scale);
            bgra[4 * x] = clamped_sum(y, blue[x]);
            bgra[4 * x + 1] = clamped_sum(y, green[x]);
            bgra[4 * x + 2] = clamped_sum(y, red[x]);
            bgra[4 * x + 3] = 255;
        }
    }

private:
    const std::uint8_t* plane_row(std::size_t row) const {
        return picture_.bytes.data() + row * static_cast<std::size_t>(picture_.stride);
    }

    void spread_chroma(const std::uint8_t* __restrict pairs) {
        std::int16_t *blue = blue_.data(), *green = green_.data(), *red = red_.data();
        const YuvCoefficients k = coefficients_;
        // Both pixels of a pair are written, which is why the buffers have an even size: a width
        // of 5 needs 6 elements, the last of which is not read.
        for (std::size_t pair = 0, count = blue_.size() / 2; pair < count; ++pair) {
            const std::size_t x = 2 * pair;
            const auto u = static_cast<std::int16_t>(8 * pairs[x] - 1024);
            const auto v = static_cast<std::int16_t>(8 * pairs[x + 1] - 1024);
            blue[x] = blue[x + 1] = scaled(u, k.b_u);
            green[x] = green[x + 1] = static_cast<std::int16_t>(scaled(u, k.g_u) + scaled(v, k.g_v));
            red[x] = red[x + 1] = scaled(v, k.r_v);
        }
    }

    const Nv12Picture& picture_;
    // Has to stay declared before the buffers' users and, like them, is set up in declaration
    // order; `green_` and `red_` take their size from `blue_`.
    YuvCoefficients coefficients_;
    /// What the chroma adds to each pixel of the two rows that share it.
    std::vector<std::int16_t> blue_, green_, red_;
    std::optional<std::size_t> chroma_row_;
};

struct BilinearTap {
    std::size_t first, second;
    double second_weight;

    double blend(double a, double b) const { return b * second_weight + a * (1 - second_weight); }
};

std::vector<BilinearTap> bilinear_taps(std::size_t input_size, std::size_t output_size) {
    const auto input = static_cast<double>(input_size);
    std::vector<BilinearTap> taps;
    for (double centre = 0.5; taps.size() < output_size; ++centre) {
        // Maps pixel centres, not corners. Enlarging 2 pixels to 4 gives -0.25, 0.25, 0.75 and
        // 1.25, which the clamp turns into 0, 0.25, 0.75 and 1. The lower limit also keeps the
        // cast to an unsigned index valid.
        const double position =
            std::clamp(centre * input / static_cast<double>(output_size) - 0.5, 0.0, input - 1);
        const auto first = static_cast<std::size_t>(position);
        taps.push_back({first, std::min(first + 1, input_size - 1), position - static_cast<double>(first)});
    }
    return taps;
}

// Row by row, so that no picture of the source's size is ever held.
void convert_and_resample(const Nv12Picture& picture, std::uint8_t* bgra) {
    constexpr std::size_t row_size = frame_width * 4;
    RowConverter converter(picture);
    const std::vector<BilinearTap> columns = bilinear_taps(picture.width, frame_width);
    std::vector<std::uint8_t> source(picture.width * 4);
    std::vector<double> top(row_size), bottom(row_size);

    const auto load_row = [&](std::size_t row, double* out) {
        converter.convert(row, source.data());
        for (const BilinearTap tap : columns)
            for (std::size_t channel = 0; channel < 4; ++channel)
                *out++ = tap.blend(source[tap.first * 4 + channel], source[tap.second * 4 + channel]);
    };
    std::optional<std::size_t> bottom_row;
    for (const BilinearTap tap : bilinear_taps(picture.height, frame_height)) {
        // When the previous lower row is now the upper one, the buffers trade places and only one
        // row is converted. After taps on rows 0 and 1, a tap on rows 1 and 2 loads just row 2.
        if (bottom_row == tap.first)
            top.swap(bottom);
        else
            load_row(tap.first, top.data());
        load_row(bottom_row.emplace(tap.second), bottom.data());
        bgra =
            std::transform(top.begin(), top.end(), bottom.begin(), bgra, [tap](double above, double below) {
                // Rounds halves up without a call into the maths library.
                return static_cast<std::uint8_t>((static_cast<int>(2 * tap.blend(above, below)) + 1) / 2);
            });
    }
}

} // namespace

YuvCoefficients yuv_coefficients(YuvMatrix matrix, bool full_range) {
    const auto reduced = [&](int base) {
        // Full-range chroma spans 255 steps instead of 224, so its factors shrink accordingly.
        // Adding 4 before the shift rounds to the nearest: 117489 becomes 14686 in limited range
        // and 12901 in full range.
        return static_cast<std::int16_t>(((full_range ? base * 224 / 255 : base) + 4) >> 3);
    };
    const auto [r_v, b_u, g_u, g_v] = base_coefficients(matrix);
    YuvCoefficients coefficients{9539, 128, reduced(r_v), reduced(b_u), reduced(g_u), reduced(g_v)};
    if (full_range) {
        coefficients.y_scale = 8192;
        coefficients.y_offset = 0;
    }
    return coefficients;
}

// The pixels are written in place, so `frame.bgra` must already have its full size. An invalid
// picture fails before the frame is touched.
Result<void> nv12_to_bgra(const Nv12Picture& picture, VideoFrame& frame) {
    if (!fits_its_buffer(picture))
        return fail(std::string(platform::invalid_picture_message));
    if (picture.width != frame_width || picture.height != frame_height) {
        convert_and_resample(picture, frame.bgra.data());
        return {};
    }
    RowConverter converter(picture);
    for (std::size_t row = 0; row < frame_height; ++row)
        converter.convert(row, &frame.bgra[row * frame_width * 4]);
    return {};
}

} // namespace quorvine::analysis
