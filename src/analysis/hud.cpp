/*
 * Reads the round timer from a frame and, during a possible buy phase, the scores and the side
 * label, each from a fixed rectangle. For digits the crop is turned into black ink on white, cut
 * to the ink, repeated side by side and recognised, and a third of the text is the result. Several
 * binarizations are tried until the text has the expected form. The side label goes to the
 * recogniser as it was cropped.
 */
#include "analysis/hud.hpp"

#include "analysis/ocr_text.hpp"
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"

#include <algorithm>

namespace quorvine::analysis {

namespace {

// All rectangles are in pixels of the 1280 by 720 frame and lie inside it, so no crop is empty.
constexpr Rect timer_rect{600, 14, 686, 48};
constexpr Rect ally_score_rect{510, 14, 584, 48};
constexpr Rect enemy_score_rect{698, 14, 772, 48};
constexpr Rect side_label_rect{60, 8, 330, 34};
// 2:20. A larger value is taken for a misreading.
constexpr std::uint32_t longest_timer_sec = 140;
// Serves both to build the strip and to divide the recognised text, so the two stay in step.
constexpr std::size_t strip_copies = 3;

struct Binarization {
    /// Absent for one that suits the crop.
    std::optional<double> threshold;
    InkRule rule = InkRule::AllChannels;
};

// The last attempt is for the red timer of a round's final seconds.
constexpr Binarization timer_attempts[] = {{}, {225}, {170, InkRule::AnyChannel}};
// Tried in this order until one gives a score of at most two digits.
constexpr Binarization score_attempts[] = {{190}, {}, {225}};

/// Just below the brightest 8 % of the crop, which is about what the digits cover.
double automatic_threshold(const OcrImage& crop) {
    std::vector<std::uint8_t> values;
    for (std::size_t offset = 0; offset < crop.pixels.size(); offset += crop.channels)
        values.push_back(darkest_channel(&crop.pixels[offset]));
    std::ranges::sort(values);
    // The position usually falls between two sorted values, so the percentile is interpolated.
    // With 51 values it is 46, and with 52 it is 46.92, which lies 92 % of the way from value 46
    // to value 47.
    const double position = static_cast<double>(values.size() - 1) * 0.92;
    const double below = values[static_cast<std::size_t>(position)];
    const double above = values[static_cast<std::size_t>(std::ceil(position))];
    // The floor of 160 keeps a dark crop without digits from turning its own background into ink.
    return std::max(below + (position - std::trunc(position)) * (above - below) - 8, 160.0);
}

OcrImage binarize_crop(const OcrImage& crop, const Binarization& how) {
    return ink_mask(crop, how.threshold ? *how.threshold : automatic_threshold(crop), how.rule);
}

// Starts with inverted bounds, so the first ink pixel sets all four. The right edge stays 0 when
// there is no ink. Rows are visited downwards, so the bottom edge needs no maximum.
std::optional<Rect> ink_bounds(const OcrImage& mask) {
    Rect bounds{mask.width, mask.height, 0, 0};
    for (std::size_t y = 0; y < mask.height; ++y)
        for (std::size_t x = 0; x < mask.width; ++x)
            if (mask.pixels[y * mask.width + x] < 128)
                bounds = {std::min(bounds.x0, x), std::min(bounds.y0, y), std::max(bounds.x1, x + 1), y + 1};
    return bounds.x1 > 0 ? std::optional(bounds) : std::nullopt;
}

// Cuts out the ink with a small margin and puts the copies next to each other. The mask's white
// border is at least as wide as the margin, so the subtractions can't go below zero or the rows
// beyond the mask.
OcrImage repeat_ink(const OcrImage& mask, Rect ink) {
    constexpr std::size_t margin = 4;
    static_assert(margin <= ink_mask_border);
    const std::size_t width = ink.x1 - ink.x0 + 2 * margin;
    OcrImage strip{.width = strip_copies * width, .height = ink.y1 - ink.y0 + 2 * margin, .channels = 1};
    for (std::size_t y = ink.y0 - margin; y < ink.y1 + margin; ++y) {
        // Each mask row is appended once per copy, which fills the strip row by row.
        const std::uint8_t* row = &mask.pixels[y * mask.width + ink.x0 - margin];
        for (std::size_t copy = 0; copy < strip_copies; ++copy)
            strip.pixels.insert(strip.pixels.end(), row, row + width);
    }
    return strip;
}

// Recognisers overlook a lone digit or two, but read them when they stand there three times.
std::string ocr_digits(const OcrImage& mask, OcrEngines& engines) {
    const auto ink = ink_bounds(mask);
    if (!ink)
        return {};
    const std::string text =
        normalize_digit_text(joined_text(engines.recognize_text(repeat_ink(mask, *ink), OcrLang::EnUs, 3.0)));
    // "121212" has 6 characters and yields "12". A length that isn't a multiple of three, such as
    // "12121", means that a character was lost or added, and the result is empty.
    const std::size_t length = count_characters(text);
    return std::string(first_characters(text, length % strip_copies == 0 ? length / strip_copies : 0));
}

std::optional<std::uint32_t> read_round_timer(const VideoFrame& frame, OcrEngines& engines) {
    const OcrImage crop = crop_frame(frame, timer_rect);
    for (const Binarization& attempt : timer_attempts) {
        std::string text = ocr_digits(binarize_crop(crop, attempt), engines);
        // The colon may be read or missed: "1:23" and "123" are both accepted.
        if (text.size() == 4 && text[1] == ':')
            text.erase(1, 1);
        if (text.size() != 3 || !is_all_digits(text))
            continue;
        const std::uint32_t digits = *parse_integer<std::uint32_t>(text);
        // 123 becomes 1 * 60 + 23 = 83 seconds.
        const std::uint32_t seconds = digits / 100 * 60 + digits % 100;
        // A well-formed but too large value ends the reading; the remaining attempts are not made.
        return seconds <= longest_timer_sec ? std::optional(seconds) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> read_score_digits(const VideoFrame& frame, Rect rect, OcrEngines& engines) {
    const OcrImage crop = crop_frame(frame, rect);
    for (const Binarization& attempt : score_attempts) {
        const std::string text = ocr_digits(binarize_crop(crop, attempt), engines);
        if (text.size() <= 2 && is_all_digits(text))
            return parse_integer<std::uint32_t>(text);
    }
    return std::nullopt;
}

// Spaces are removed first, because the recogniser may put them between the characters of a word.
// The second spelling of the defence label has a full-size character in place of the small one,
// which is easily confused.
std::optional<std::string> read_side_label(const VideoFrame& frame, OcrEngines& engines) {
    const auto lines = engines.recognize_text(crop_frame(frame, side_label_rect), OcrLang::Ja, 2.0);
    const std::string text = replace_all(joined_text(lines), " ", "");
    if (contains(text, "アタック"))
        return "attack";
    if (contains(text, "ディフェンス") || contains(text, "デイフェンス"))
        return "defense";
    return std::nullopt;
}

} // namespace

HudSample read_hud(const VideoFrame& frame, OcrEngines& engines) {
    HudSample sample{frame.t, read_round_timer(frame, engines)};
    // An unreadable timer fails this test too, so the scores and the side then stay absent without
    // further recognition.
    if (sample.may_be_buy_phase()) {
        sample.ally = read_score_digits(frame, ally_score_rect, engines);
        sample.enemy = read_score_digits(frame, enemy_score_rect, engines);
        sample.side = read_side_label(frame, engines);
    }
    return sample;
}

} // namespace quorvine::analysis
