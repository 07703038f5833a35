#pragma once

#include "base/result.hpp"
#include "platform/decoder.hpp"

#include <cstdint>
#include <vector>

// A picture that tells what it is and when it was drawn, for a test to record and find again in the file:
// four fields of colour over the upper two thirds, and below them a white bar that crosses a black band
// once every `card_sweep_seconds`. A black, garbled or stale picture reads as something else.
namespace quorvine::test {

inline constexpr double card_sweep_seconds = 8.0;

/// BGRA rows, top row first, of the card as it is at `seconds`.
std::vector<std::uint8_t> draw_test_card(std::size_t width, std::size_t height, double seconds);

/// The same picture in BT.709 studio range, as the recorder's pictures are.
std::vector<std::uint8_t> nv12_of_bgra(std::span<const std::uint8_t> bgra, std::size_t width,
                                       std::size_t height);

/// The card's time within its sweep, from where the bar is; a failure says what else the picture shows.
Result<double> read_test_card(const platform::Nv12Picture& picture);

/// How far apart two times of the card are, the sweep being a circle.
double card_time_distance(double a, double b);

/// The picture is the card as drawn at `seconds`, give or take `tolerance`.
Result<void> check_test_card(const platform::Nv12Picture& picture, double seconds, double tolerance);

} // namespace quorvine::test
