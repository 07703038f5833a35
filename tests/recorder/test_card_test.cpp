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

/// The picture moved `dx` columns right and `dy` rows down, by even amounts, over black.
std::vector<std::uint8_t> shifted(const std::vector<std::uint8_t>& bytes, int dx, int dy) {
    std::vector<std::uint8_t> moved(bytes.size(), 128);
    std::fill_n(moved.begin(), width * height, 16);
    const auto move_plane = [&](std::size_t offset, std::size_t rows, std::size_t columns, int step,
                                int right, int down) {
        for (std::size_t y = 0; y < rows; ++y)
            for (std::size_t x = 0; x < columns; ++x) {
                const auto from_x = static_cast<std::ptrdiff_t>(x) - right;
                const auto from_y = static_cast<std::ptrdiff_t>(y) - down;
                if (from_x < 0 || from_y < 0 || from_x >= std::ptrdiff_t(columns) ||
                    from_y >= std::ptrdiff_t(rows))
                    continue;
                for (int byte = 0; byte < step; ++byte)
                    moved[offset + (y * columns + x) * step + byte] =
                        bytes[offset + (std::size_t(from_y) * columns + std::size_t(from_x)) * step + byte];
            }
    };
    move_plane(0, height, width, 1, dx, dy);
    move_plane(width * height, height / 2, width / 2, 2, dx / 2, dy / 2);
    return moved;
}

// A recording passes only where each picture is the card where the window drew it, within a few pixels,
// and as the window drew it a little before its frame was handed to the encoder: no more than the screen's
// composition can add, and never after, which is what a surface drawn over before the encoder read it
// shows. Each case stands for a converter that writes its pictures so.
TEST(TestCard, ARecordingPassesOnlyWhereEachPictureIsTheCardWhereAndWhenTheWindowDrewIt) {
    constexpr std::uint32_t fps = 30;
    constexpr int frames = 45;
    using Picture = std::function<std::vector<std::uint8_t>(int frame, double handed)>;
    const auto drawn_before = [](double lead) {
        return [lead](int, double handed) { return card_at(handed - lead); };
    };
    const auto moved = [](int dx, int dy) {
        return [dx, dy](int, double handed) { return shifted(card_at(handed - 0.03), dx, dy); };
    };
    const struct {
        std::string_view name;
        Picture picture;
        bool passes;
    } cases[] = {
        {"as drawn", drawn_before(0.03), true},
        {"one picture a hitch late",
         [](int frame, double handed) { return card_at(handed - (frame == 20 ? 0.15 : 0.03)); }, true},
        {"moved two pixels right and down", moved(2, 2), true},
        {"moved 32 pixels right and 24 down", moved(32, 24), false},
        {"moved 8 pixels right", moved(8, 0), false},
        {"moved 8 pixels left", moved(-8, 0), false},
        {"moved 8 pixels down", moved(0, 8), false},
        {"moved 8 pixels up", moved(0, -8), false},
        {"black",
         [](int, double) {
             std::vector<std::uint8_t> black(width * height * 3 / 2, 128);
             std::fill_n(black.begin(), width * height, 16);
             return black;
         },
         false},
        {"half a second late", drawn_before(0.5), false},
        {"every picture 0.15 s late", drawn_before(0.15), false},
        {"one picture 0.3 s late",
         [](int frame, double handed) { return card_at(handed - (frame == 20 ? 0.3 : 0.03)); }, false},
        {"drawn over four frames later", drawn_before(-4.0 / fps), false},
    };
    for (const auto& row : cases) {
        // The card's clock began a while before the recording, and the frames are handed over on time,
        // give or take a few milliseconds.
        std::vector<double> handed_at;
        for (int frame = 0; frame < frames; ++frame)
            handed_at.push_back(5.3 + static_cast<double>(frame) / fps + 0.004 * (frame % 3));
        CardRecordingCheck check(handed_at, fps);
        for (int frame = 0; frame < frames; ++frame) {
            const std::vector<std::uint8_t> bytes = row.picture(frame, handed_at[std::size_t(frame)]);
            check.look(static_cast<double>(frame) / fps, picture_of(bytes));
        }
        const std::vector<std::string> faults = check.faults();
        EXPECT_EQ(faults.empty(), row.passes) << row.name << (faults.empty() ? "" : ": " + faults.front())
                                              << " (" << faults.size() << " faults)";
    }
    // Nor does a picture at a time for which no frame was handed over, after the last or between two.
    for (const double t : {2.0 / fps, 0.5 / fps}) {
        CardRecordingCheck check({5.3, 5.3 + 1.0 / fps}, fps);
        check.look(t, picture_of(card_at(5.3 - 0.03)));
        EXPECT_THAT(check.faults(), testing::ElementsAre(testing::HasSubstr("no frame was handed over")))
            << t;
    }
}

} // namespace
} // namespace quorvine::test
