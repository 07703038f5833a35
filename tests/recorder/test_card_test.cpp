#include "support/test_card.hpp"
#include "support/testing.hpp"

#include <functional>
#include <random>

namespace quorvine::test {
namespace {

constexpr std::size_t width = 640, height = 360;

platform::Nv12Picture picture_of(const std::vector<std::uint8_t>& bytes, std::size_t stride = width) {
    return {.bytes = bytes,
            .stride = static_cast<std::int32_t>(stride),
            .width = width,
            .height = height,
            .coded_height = height,
            .matrix = platform::YuvMatrix::Bt709};
}

std::vector<std::uint8_t> card_at(double seconds) {
    return nv12_of_bgra(draw_test_card(width, height, seconds), width, height);
}

// The card reads back at the time that it was drawn at, across its whole sweep and where the sweep starts
// again, and in a picture whose rows are wider than the picture.
TEST(TestCard, ReadsBackTheTimeItWasDrawnAt) {
    for (const double seconds : {0.0, 0.5, 1.0, 3.3, 7.9, 8.25, 30.0}) {
        const std::vector<std::uint8_t> bytes = card_at(seconds);
        EXPECT_LT(card_time_distance(must(read_test_card(picture_of(bytes))), seconds), 0.03) << seconds;
        EXPECT_TRUE(check_test_card(picture_of(bytes), seconds, 0.05)) << seconds;
    }
    const std::vector<std::uint8_t> tight = card_at(2.0);
    std::vector<std::uint8_t> padded(tight.size() / width * (width + 64), 0);
    for (std::size_t row = 0; row < tight.size() / width; ++row)
        std::ranges::copy(std::span(tight).subspan(row * width, width), padded.begin() + row * (width + 64));
    EXPECT_TRUE(check_test_card(picture_of(padded, width + 64), 2.0, 0.05))
        << test::error_of(check_test_card(picture_of(padded, width + 64), 2.0, 0.05));
}

// A picture that the encoder or a reused surface spoiled is not taken for the card at its time.
TEST(TestCard, ABlackAStaleOrAGarbledPictureFails) {
    std::mt19937 noise(7);
    const std::pair<std::string_view, std::function<std::vector<std::uint8_t>()>> cases[] = {
        {"black",
         [] {
             std::vector<std::uint8_t> black(width * height * 3 / 2, 128);
             std::fill_n(black.begin(), width * height, 16);
             return black;
         }},
        {"zeros", [] { return std::vector<std::uint8_t>(width * height * 3 / 2, 0); }},
        {"eight frames earlier", [] { return card_at(2.0 - 8.0 / 30); }},
        {"noise",
         [&] {
             std::vector<std::uint8_t> bytes(width * height * 3 / 2);
             std::ranges::generate(bytes, [&] { return static_cast<std::uint8_t>(noise()); });
             return bytes;
         }},
        {"chroma swapped",
         [] {
             std::vector<std::uint8_t> bytes = card_at(2.0);
             for (std::size_t at = width * height; at + 1 < bytes.size(); at += 2)
                 std::swap(bytes[at], bytes[at + 1]);
             return bytes;
         }},
        {"rows shifted",
         [] {
             std::vector<std::uint8_t> bytes = card_at(2.0);
             std::rotate(bytes.begin(), bytes.begin() + width * height / 3 + width / 2,
                         bytes.begin() + width * height);
             return bytes;
         }},
        {"band washed out",
         [] {
             std::vector<std::uint8_t> bytes = card_at(2.0);
             for (std::size_t at = width * height * 2 / 3; at < width * height; ++at)
                 bytes[at] = std::max<std::uint8_t>(bytes[at], 110);
             return bytes;
         }},
        {"two bars",
         [] {
             std::vector<std::uint8_t> bytes = card_at(2.0);
             const std::vector<std::uint8_t> later = card_at(5.0);
             for (std::size_t at = 0; at < width * height; ++at)
                 bytes[at] = std::max(bytes[at], later[at]);
             return bytes;
         }},
    };
    for (const auto& [name, make] : cases) {
        const std::vector<std::uint8_t> bytes = make();
        EXPECT_FALSE(check_test_card(picture_of(bytes), 2.0, 0.15)) << name;
    }
    EXPECT_FALSE(read_test_card(picture_of(std::vector<std::uint8_t>(width * height, 0))));
}

} // namespace
} // namespace quorvine::test
