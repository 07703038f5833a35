/*
 * Checks the pixel work beneath the analysis: NV12 conversion into the fixed-size BGRA frame,
 * cropping, masking and resizing, and the search for killfeed entries. Conversion tests feed small
 * hand-made buffers and read single pixels back. Killfeed tests paint an entry with the same icon
 * templates that the detector uses, then move one feature at a time across a limit. Many cases
 * come in pairs, one just inside a limit and one just outside.
 */
#include "analysis/killfeed.hpp"
#include "analysis/nv12.hpp"
#include "analysis/template_match.hpp"
#include "painter/brush.hpp"
#include "support/testing.hpp"

namespace quorvine::analysis {
namespace {

using namespace test;
using platform::Nv12Picture;
using platform::YuvMatrix;
using testing::ElementsAre;
using testing::IsEmpty;
using Bytes = std::vector<std::uint8_t>;

// Returns the four bytes of one converted pixel in the order blue, green, red, alpha.
Bytes pixel_of(const Nv12Picture& picture, std::size_t x = 0, std::size_t y = 0) {
    VideoFrame frame;
    must(nv12_to_bgra(picture, frame));
    return {frame.pixel(x, y), frame.pixel(x, y) + 4};
}

TEST(Nv12, ConvertsEachMatrixAndRange) {
    // The factors are fixed-point with 8192 as one. Limited range stretches luma by 255 / 219,
    // hence 9539, while full range keeps 8192.
    EXPECT_EQ(yuv_coefficients(YuvMatrix::Bt709, false),
              (YuvCoefficients{9539, 128, 14686, 17305, -1747, -4366}));
    EXPECT_EQ(yuv_coefficients(YuvMatrix::Smpte240m, true),
              (YuvCoefficients{8192, 0, 12911, 14959, -1856, -3904}));
    EXPECT_EQ(yuv_coefficients(YuvMatrix::Bt2020, true),
              (YuvCoefficients{8192, 0, 12080, 15412, -1348, -4680}));
    const auto convert = [](std::uint8_t y, std::uint8_t u, std::uint8_t v, bool full_range) {
        // A stride of 2 gives the single luma byte one byte of padding, so the chroma pair starts
        // at the third byte.
        const Bytes bytes{y, 0, u, v};
        return pixel_of({bytes, 2, 1, 1, 1, YuvMatrix::Bt601, full_range});
    };
    // Blue comes to about 75.7 - 76.6, just below zero, and must clamp to 0 instead of wrapping to
    // a high value.
    EXPECT_THAT(convert(81, 90, 240, false), ElementsAre(0, 0, 253, 255));
    EXPECT_THAT(convert(235, 128, 128, false), ElementsAre(255, 255, 255, 255));
    EXPECT_THAT(convert(235, 128, 128, true), ElementsAre(235, 235, 235, 255));
}

TEST(Nv12, ResamplesOnlyTheVisibleRows) {
    Bytes bytes(640 * 368 * 3 / 2, 128);
    // Rows 360 to 367 are padding between the visible luma and the chroma plane. They are white,
    // so any leak into the picture would show.
    std::fill(bytes.begin() + 640 * 360, bytes.begin() + 640 * 368, 255);
    bytes[0] = 2;
    const Nv12Picture picture{bytes, 640, 640, 360, 368, YuvMatrix::Bt601, true};
    // The picture doubles in size, and samples are taken at pixel centres. Pixel 1 lies a quarter
    // of the way to the next source pixel: 0.75 * 2 + 0.25 * 128 = 33.5, so 34. Row 2 lies three
    // quarters of the way down: 96.5, so 97. The last row would mix in a quarter of the white
    // padding if it were not held at source row 359.
    EXPECT_EQ(pixel_of(picture, 0, 0)[0], 2);
    EXPECT_EQ(pixel_of(picture, 1, 0)[0], 34);
    EXPECT_EQ(pixel_of(picture, 0, 2)[0], 97);
    EXPECT_THAT(pixel_of(picture, 1279, 719), ElementsAre(128, 128, 128, 255));
}

TEST(Nv12, RefusesAPictureThatOverrunsItsBuffer) {
    // An odd height of 3 still needs two chroma rows, so these 20 bytes are exactly enough.
    const Bytes bytes(4 * 3 + 4 * 2);
    VideoFrame frame;
    EXPECT_TRUE(nv12_to_bgra({bytes, 4, 3, 3, 3}, frame));
    // A stride of 3 is too short because a width of 3 needs two chroma pairs, or four bytes. The
    // last row count times 4 wraps to zero, so a plain size product would let it through.
    const Nv12Picture broken[] = {
        {bytes, 0, 3, 3, 3}, {bytes, -4, 3, 3, 3}, {bytes, 3, 3, 3, 3}, {bytes, 4, 0, 3, 3},
        {bytes, 4, 3, 0, 3}, {bytes, 4, 3, 4, 3},  {bytes, 4, 3, 3, 4}, {bytes, 4, 3, 3, SIZE_MAX / 4 + 1}};
    for (const Nv12Picture& picture : broken)
        EXPECT_EQ(error_of(nv12_to_bgra(picture, frame)), "動画フレームのバッファが無効です");
}

TEST(Image, CropsAtTheFrameEdgeAndMasksBrightPixels) {
    VideoFrame frame;
    // The second byte from the end is the red channel of the bottom right pixel.
    frame.bgra.end()[-2] = 200;
    EXPECT_THAT(crop_frame(frame, {1300, 0, 1400, 800}).pixels, IsEmpty());
    const OcrImage corner = crop_frame(frame, {1200, 700, 1400, 800});
    const OcrImage mask = ink_mask(corner, 199, InkRule::AnyChannel);
    // The crop is clipped to 80 by 20, and the mask adds a border of 20 on every side. The pixel
    // at (79, 19) therefore lands at (99, 39). Ink is 0, and a channel must exceed the threshold,
    // not merely reach it.
    ASSERT_EQ(std::pair(mask.width, mask.height), (std::pair<std::size_t, std::size_t>(120, 60)));
    EXPECT_EQ(mask.pixels[39 * 120 + 99], 0);
    EXPECT_EQ(std::ranges::count(mask.pixels, 0), 1);
    EXPECT_EQ(std::ranges::count(ink_mask(corner, 200, InkRule::AnyChannel).pixels, 0), 0);
    EXPECT_EQ(std::ranges::count(ink_mask(corner, 199, InkRule::AllChannels).pixels, 0), 0);
}

TEST(Image, EnlargesAnEdgeSymmetricallyWithoutWrappingItsOvershoot) {
    const Bytes row = resize({{0, 0, 0, 255, 255, 255}, 6, 1, 1}, 18, 1).pixels;
    EXPECT_EQ(resize({{0, 0, 0, 255, 255, 255}, 1, 6, 1}, 1, 18).pixels, row);
    // The filter overshoots beside the edge, so these neighbours must clamp to 0 and 255.
    EXPECT_THAT(Bytes(row.begin() + 6, row.begin() + 12),
                ElementsAre(0, 0, testing::Gt(60), testing::Lt(195), 255, 255));
    for (std::size_t x = 0; x < row.size(); ++x)
        EXPECT_EQ(row[x] + row[17 - x], 255) << x;
}

struct Entry {
    double top = 100;
    double height = 22;
    double highlight_x = 960;
    std::optional<double> marker_x = 970;
    std::optional<double> headshot_x;
};

VideoFrame frame_with(const Entry& entry) {
    VideoFrame frame;
    const painter::Canvas canvas{frame.bgra, frame_width, frame_height};
    const auto draw = [&](const OcrImage& icon, double x) {
        const auto height = static_cast<double>(icon.height);
        const painter::Area area{x, entry.top + (entry.height - height) / 2, static_cast<double>(icon.width),
                                 height};
        painter::stencil(canvas, area, icon, {255, 255, 255});
    };
    painter::fill(canvas, {960, entry.top, 170, entry.height}, {0, 141, 111});
    painter::fill(canvas, {1130, entry.top, 140, entry.height}, {171, 0, 0});
    // The highlight is one pixel wide and is painted after the banner so that it stays on top.
    painter::fill(canvas, {entry.highlight_x, entry.top, 1, entry.height}, {191, 191, 129});
    if (entry.marker_x)
        draw(killfeed_templates().marker_a.grey, *entry.marker_x);
    if (entry.headshot_x)
        draw(killfeed_templates().headshot.grey, *entry.headshot_x);
    return frame;
}

TEST(Killfeed, NeedsAHighlightAndAMarkerThatAgree) {
    // The highlight and the marker must sit on the same side: left makes a kill, right a death. On
    // the right, x 1262 is accepted and 1261 is not.
    const std::pair<Entry, std::vector<KillfeedMark>> cases[] = {
        {{}, {{100, false, false}}},
        {{.headshot_x = 1096}, {{100, false, true}}},
        {{.headshot_x = 1030}, {{100, false, false}}},
        {{.highlight_x = 1262, .marker_x = 1220}, {{100, true, false}}},
        {{.highlight_x = 1261, .marker_x = 1220}, {}},
        {{.highlight_x = 1262}, {}},
        {{.highlight_x = 100}, {}},
        {{.marker_x = std::nullopt, .headshot_x = 1096}, {}},
        {{.top = 30}, {{30, false, false}}},
        {{.top = 260}, {{260, false, false}}},
        {{.height = 12}, {{100, false, false}}},
        {{.height = 11}, {}},
    };
    for (const auto& item : cases)
        EXPECT_EQ(scan_killfeed_frame(frame_with(item.first)), item.second) << "case " << &item - cases;
}

TEST(Killfeed, CountsTheBannersOfOtherPlayersToo) {
    VideoFrame frame = frame_with({.highlight_x = 100, .marker_x = std::nullopt});
    const painter::Canvas canvas{frame.bgra, frame_width, frame_height};
    // This block is 84 pixels wide and falls short. The next, at 85, counts along with the
    // unhighlighted entry.
    painter::fill(canvas, {1100, 150, 84, 20}, {255, 0, 0});
    painter::fill(canvas, {1100, 228, 85, 40}, {255, 0, 0});
    EXPECT_EQ(count_killfeed_banners(frame), 2U);
}

} // namespace
} // namespace quorvine::analysis
