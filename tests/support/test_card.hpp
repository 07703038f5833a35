#pragma once

#include "base/result.hpp"
#include "platform/decoder.hpp"

#include <cstdint>
#include <string>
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

/// The card's time within its sweep, from where the bar is, in a picture that shows the card where it was
/// drawn, give or take a few pixels; a failure says what else the picture shows.
Result<double> read_test_card(const platform::Nv12Picture& picture);

/// How far apart two times of the card are, the sweep being a circle.
double card_time_distance(double a, double b);

/// The picture is the card as drawn at `seconds`, give or take `tolerance`.
Result<void> check_test_card(const platform::Nv12Picture& picture, double seconds, double tolerance);

/// How much older than the moment its frame was handed to the encoder the card in a picture may be, in the
/// middle of a recording: what composition adds. The test's window paints the card anew each time round
/// its loop, at least every 10 ms; the screen's composition shows a painting at its next refresh, and
/// Graphics Capture hands the composed screen over by the refresh after that, 33 ms in all at 60 Hz. Its
/// pool of two frames may have filled just after the recorder last looked, which leaves the newest frame
/// up to one frame of the recording older (33 ms at 30 frames a second), and a reading of the bar that is
/// two columns off adds 27 ms: about 0.1 s. A converter that runs a few frames behind, or draws from an old
/// copy, is later than that.
inline constexpr double card_composition_lead = 0.1;

/// The same for a single picture, which may wait a few refreshes longer while the system is busy.
inline constexpr double card_longest_lead = 0.2;

/// How far a reading of the card's time may be off: a column of the bar's way is 13 ms of its sweep at 640
/// pixels, and scaling and the encoder blur the bar's edges by a column or two.
inline constexpr double card_reading_tolerance = 0.05;

/// Checks a recording of the card, picture by picture, against the moments at which its frames were handed
/// to the encoder. Each picture must be the card, where the window drew it, as it was drawn a little
/// before its frame was handed over, by no more than `card_longest_lead` and in the middle of the recording
/// by no more than `card_composition_lead`, and never after: a surface drawn over before the encoder read
/// it shows a later card.
class CardRecordingCheck {
public:
    /// `handed_at[n]` is the card's time when frame `n` was handed to the encoder, at `fps` frames a second.
    CardRecordingCheck(std::vector<double> handed_at, std::uint32_t fps);

    /// Reads a decoded picture, `t` seconds into the file.
    void look(double t, const platform::Nv12Picture& picture);

    /// What is wrong with the pictures seen, a line each; empty where they are right.
    std::vector<std::string> faults() const;

private:
    struct Seen {
        double t;
        Result<double> shown;
    };

    std::vector<double> handed_at_;
    std::uint32_t fps_;
    std::vector<Seen> seen_;
};

} // namespace quorvine::test
