/*
 * Draws a moving test card, converts it to NV12, and reads the moment it was drawn back out of a
 * picture. Four colour fields fill the upper two thirds, and the position of a white bar in the
 * black band below encodes the time within a sweep. Drawing and reading share the same layout
 * functions, so a change to one of those moves both sides together. `CardRecordingCheck` collects
 * such readings for a whole recording, and `faults` compares them with the moments at which the
 * frames were handed over.
 */
#include "support/test_card.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvine::test {
namespace {

struct Rgb {
    double red = 0, green = 0, blue = 0;
};

// From left to right. Any two of them differ by at least 160 in some channel, more than twice the
// tolerance, so no colour can pass for two fields.
constexpr std::array<Rgb, 4> fields = {{{220, 40, 40}, {40, 200, 60}, {40, 60, 220}, {230, 210, 40}}};
constexpr double field_tolerance = 48;

// 80 columns for a width of 1280, and 4 for anything narrower than 80.
std::size_t bar_width(std::size_t width) {
    return std::max<std::size_t>(4, width / 16);
}

std::size_t band_top(std::size_t height) {
    return height * 2 / 3;
}

// The part of the current sweep that has passed, from 0 up to but not including 1. The floor keeps
// that true for negative times: -0.25 turns give 0.75.
double phase_of(double seconds) {
    const double turns = seconds / card_sweep_seconds;
    return turns - std::floor(turns);
}

struct Weights {
    double red, blue;
};

// The shares of red and blue in luma; green has the rest. Any matrix other than Bt601 is read as
// BT.709.
Weights weights_of(platform::YuvMatrix matrix) {
    return matrix == platform::YuvMatrix::Bt601 ? Weights{0.299, 0.114} : Weights{0.2126, 0.0722};
}

/// Reads pixels of a picture whose buffer has been checked to hold them.
class Nv12Reader {
public:
    // Only a reference is kept, so the picture has to outlive the reader.
    explicit Nv12Reader(const platform::Nv12Picture& picture)
        : picture_(picture), weights_(weights_of(picture.matrix)) {}

    Rgb at(std::size_t x, std::size_t y) const {
        const auto stride = static_cast<std::size_t>(picture_.stride);
        // The chroma plane starts after `coded_height` rows, which can be more than the visible
        // ones. Each 2 x 2 block shares one blue and red pair: pixel (5, 3) uses bytes 4 and 5 of
        // chroma row 1.
        const std::uint8_t* chroma =
            picture_.bytes.data() + stride * picture_.coded_height + y / 2 * stride + x / 2 * 2;
        // Limited range puts luma at 16 to 235 and spreads chroma over 224 steps. Luma 235 thus
        // becomes (235 - 16) * 255 / 219 = 255.
        const double luma_scale = picture_.full_range ? 1 : 255.0 / 219;
        const double chroma_scale = picture_.full_range ? 1 : 255.0 / 224;
        const double luma_floor = picture_.full_range ? 0 : 16;
        const double luma = (picture_.bytes[y * stride + x] - luma_floor) * luma_scale;
        const double blue_difference = (chroma[0] - 128.0) * chroma_scale;
        const double red_difference = (chroma[1] - 128.0) * chroma_scale;
        const double red = luma + 2 * (1 - weights_.red) * red_difference;
        const double blue = luma + 2 * (1 - weights_.blue) * blue_difference;
        // Luma is the weighted sum of the three channels, so green follows once red and blue are
        // known.
        const double green =
            (luma - weights_.red * red - weights_.blue * blue) / (1 - weights_.red - weights_.blue);
        return {red, green, blue};
    }

    /// The mean colour of the rectangle [x0, x1) x [y0, y1).
    Rgb mean(std::size_t x0, std::size_t x1, std::size_t y0, std::size_t y1) const {
        // The rectangle must not be empty, or the sums are divided by zero.
        Rgb sum;
        for (std::size_t y = y0; y < y1; ++y)
            for (std::size_t x = x0; x < x1; ++x) {
                const Rgb pixel = at(x, y);
                sum.red += pixel.red, sum.green += pixel.green, sum.blue += pixel.blue;
            }
        const auto count = static_cast<double>((x1 - x0) * (y1 - y0));
        return {sum.red / count, sum.green / count, sum.blue / count};
    }

private:
    const platform::Nv12Picture& picture_;
    Weights weights_;
};

bool holds_its_pixels(const platform::Nv12Picture& picture) {
    // The least size keeps the sampled rectangles from being empty: at 16 x 12 a field is read in
    // its columns 1 and 2, and the band in rows 9 and 10.
    if (picture.stride <= 0 || picture.width < 16 || picture.height < 12 ||
        picture.height > picture.coded_height)
        return false;
    const auto stride = static_cast<std::size_t>(picture.stride);
    // An odd height rounds up to one more chroma row: 721 luma rows need 361.
    return picture.width <= stride &&
           picture.bytes.size() >= stride * (picture.coded_height + (picture.height + 1) / 2);
}

bool near(const Rgb& seen, const Rgb& wanted) {
    return std::abs(seen.red - wanted.red) <= field_tolerance &&
           std::abs(seen.green - wanted.green) <= field_tolerance &&
           std::abs(seen.blue - wanted.blue) <= field_tolerance;
}

/// Which part of the card is drawn at a pixel: a field, then the bar, then the black of the band.
std::size_t part_at(std::size_t x, std::size_t y, std::size_t width, std::size_t height,
                    std::size_t bar_left) {
    // At a width of 1280, column 319 gives field 0 and column 320 gives field 1. Below the fields,
    // 4 stands for the bar and 5 for the black.
    if (y < band_top(height))
        return x * fields.size() / width;
    return x >= bar_left && x < bar_left + bar_width(width) ? fields.size() : fields.size() + 1;
}

/// How far the card may lie from where the window drew it: scaling and the encoder blur its edges by a
/// pixel or two, while a converter that writes the picture at an offset moves every edge by as much.
constexpr std::size_t placement = 4;

/// Every pixel farther than `placement` from an edge of the card as drawn with its bar at `bar_left`, and
/// from the picture's border, has the colour drawn there. The parts are all wider than twice that, so a
/// pixel is that far from every edge where the corners of the square around it lie in its own part.
Result<void> check_placement(const Nv12Reader& reader, std::size_t width, std::size_t height,
                             std::size_t bar_left) {
    // The last entry stays zero, which is the black of the band.
    std::array<Rgb, fields.size() + 2> colours{};
    std::ranges::copy(fields, colours.begin());
    colours[fields.size()] = {255, 255, 255};
    const auto part = [&](std::size_t x, std::size_t y) { return part_at(x, y, width, height, bar_left); };
    std::size_t wrong = 0;
    std::string first;
    for (std::size_t y = placement; y + placement < height; ++y)
        for (std::size_t x = placement; x + placement < width; ++x) {
            const std::size_t drawn = part(x, y);
            // With an edge at column 320, the columns 316 to 323 are passed over, and 315 and 324
            // are compared again.
            if (part(x - placement, y - placement) != drawn || part(x + placement, y - placement) != drawn ||
                part(x - placement, y + placement) != drawn || part(x + placement, y + placement) != drawn)
                continue;
            const Rgb seen = reader.at(x, y);
            if (near(seen, colours[drawn]))
                continue;
            // Only the first wrong pixel is described; the others are counted.
            if (wrong++ == 0)
                first = fmt::format("({}, {}) is ({:.0f}, {:.0f}, {:.0f}), not ({:.0f}, {:.0f}, {:.0f})", x,
                                    y, seen.red, seen.green, seen.blue, colours[drawn].red,
                                    colours[drawn].green, colours[drawn].blue);
        }
    if (wrong > 0)
        return fail(fmt::format("the card is not where the window drew it: {} pixels differ, the first at {}",
                                wrong, first));
    return {};
}

} // namespace

// Gives tightly packed rows of four bytes per pixel in the order blue, green, red, alpha. The
// width must be at least 4, the narrowest bar, because `width - bar` is unsigned.
std::vector<std::uint8_t> draw_test_card(std::size_t width, std::size_t height, double seconds) {
    std::vector<std::uint8_t> bgra(width * height * 4, 0);
    const std::size_t bar = bar_width(width);
    // The bar's left edge travels over `width - bar` columns. With 1280 columns and a bar of 80,
    // half a sweep puts it at column 600.
    const auto bar_left =
        static_cast<std::size_t>(std::lround(phase_of(seconds) * static_cast<double>(width - bar)));
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            Rgb colour;
            if (y < band_top(height))
                colour = fields[x * fields.size() / width];
            else if (x >= bar_left && x < bar_left + bar)
                colour = {255, 255, 255};
            std::uint8_t* pixel = &bgra[(y * width + x) * 4];
            pixel[0] = static_cast<std::uint8_t>(colour.blue);
            pixel[1] = static_cast<std::uint8_t>(colour.green);
            pixel[2] = static_cast<std::uint8_t>(colour.red);
            pixel[3] = 255;
        }
    return bgra;
}

// The result is BT.709 in limited range, with a stride equal to the width and the chroma right
// after the last luma row. A reader has to be told the same matrix and range to get the colours
// back.
std::vector<std::uint8_t> nv12_of_bgra(std::span<const std::uint8_t> bgra, std::size_t width,
                                       std::size_t height) {
    const Weights weights = weights_of(platform::YuvMatrix::Bt709);
    // 128 is neutral chroma.
    std::vector<std::uint8_t> nv12(width * height + width * ((height + 1) / 2), 128);
    const auto channel = [&](std::size_t x, std::size_t y, int index) {
        // Clamping repeats the last row for the lower half of a chroma block when the height is
        // odd.
        return bgra[(std::min(y, height - 1) * width + std::min(x, width - 1)) * 4 + index] / 255.0;
    };
    const auto luma = [&](std::size_t x, std::size_t y) {
        return weights.red * channel(x, y, 2) + (1 - weights.red - weights.blue) * channel(x, y, 1) +
               weights.blue * channel(x, y, 0);
    };
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
            nv12[y * width + x] = static_cast<std::uint8_t>(std::lround(16 + 219 * luma(x, y)));
    for (std::size_t y = 0; y < height; y += 2)
        for (std::size_t x = 0; x + 1 < width; x += 2) {
            double blue = 0, red = 0;
            for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                const double y_value = luma(x + dx, y + dy);
                // The divisor brings the difference into -0.5 to 0.5, and the 4 averages the
                // block. Pure blue gives (1 - 0.0722) / 1.8556 = 0.5, stored as 128 + 112 = 240.
                blue += (channel(x + dx, y + dy, 0) - y_value) / (2 * (1 - weights.blue)) / 4;
                red += (channel(x + dx, y + dy, 2) - y_value) / (2 * (1 - weights.red)) / 4;
            }
            std::uint8_t* chroma = &nv12[width * height + y / 2 * width + x];
            chroma[0] = static_cast<std::uint8_t>(std::lround(128 + 224 * blue));
            chroma[1] = static_cast<std::uint8_t>(std::lround(128 + 224 * red));
        }
    return nv12;
}

// Checks the fields first, then finds the bar, and last compares the pixels with a card drawn at
// the bar's position. The result is in seconds of the sweep, so whole sweeps that have passed
// cannot be told from it.
Result<double> read_test_card(const platform::Nv12Picture& picture) {
    if (!holds_its_pixels(picture))
        return fail("the picture's buffer does not hold its pixels");
    const Nv12Reader reader(picture);
    const std::size_t width = picture.width, height = picture.height;
    const std::size_t field_width = width / fields.size(), top = band_top(height);
    for (std::size_t index = 0; index < fields.size(); ++index) {
        // Only the middle half of a field is averaged, away from blurred edges: columns 80 to 239
        // of the first field at a width of 1280.
        const Rgb seen = reader.mean(index * field_width + field_width / 4,
                                     index * field_width + field_width * 3 / 4, top / 4, top * 3 / 4);
        if (!near(seen, fields[index]))
            return fail(fmt::format(
                "colour field {} is ({:.0f}, {:.0f}, {:.0f}), not ({:.0f}, {:.0f}, {:.0f})", index, seen.red,
                seen.green, seen.blue, fields[index].red, fields[index].green, fields[index].blue));
    }

    // The columns of the band's middle rows are black but for the one white bar, whose edges the scaling
    // and the encoder may leave grey for a few columns.
    const std::size_t band = height - top;
    std::vector<double> greys;
    for (std::size_t x = 0; x < width; ++x) {
        const Rgb seen = reader.mean(x, x + 1, top + band / 4, top + band * 3 / 4);
        greys.push_back((seen.red + seen.green + seen.blue) / 3);
    }
    std::vector<std::size_t> white;
    for (std::size_t x = 0; x < width; ++x)
        if (greys[x] > 160)
            white.push_back(x);
    const std::size_t bar = bar_width(width);
    // First and last column span exactly as many columns as were found only if there is no gap
    // between them. Half to twice the drawn width leaves room for blurred edges.
    if (white.empty() || white.back() - white.front() + 1 != white.size() || white.size() < bar / 2 ||
        white.size() > bar * 2)
        return fail(fmt::format("the band has {} white columns, not one bar of {}", white.size(), bar));
    constexpr std::size_t edge = 4;
    for (std::size_t x = 0; x < width; ++x)
        if (greys[x] > 64 && (x + edge < white.front() || x > white.back() + edge))
            return fail(fmt::format("the band is not black at column {}", x));
    // The added 1 counts the last column's own width: white columns 600 to 679 have their centre
    // at 640, and a bar of 80 then starts at 600. Blur that takes equally from both edges leaves
    // the centre where it was.
    const double centre = (static_cast<double>(white.front()) + static_cast<double>(white.back()) + 1) / 2;
    const double left =
        std::clamp(centre - static_cast<double>(bar) / 2, 0.0, static_cast<double>(width - bar));
    // The averages above would miss a card shifted by a few pixels. This check needs the bar's
    // position, so it comes after them.
    TRY(check_placement(reader, width, height, static_cast<std::size_t>(std::lround(left))));
    // Undoes the placement in `draw_test_card`: 600 of 1200 columns is half a sweep. The rightmost
    // position gives a full sweep, the same moment as 0.
    return left / static_cast<double>(width - bar) * card_sweep_seconds;
}

double card_time_distance(double a, double b) {
    // The sweep is a circle, so the shorter way round counts: phases 0.95 and 0.05 lie 0.1 of a
    // sweep apart, not 0.9.
    const double apart = std::abs(phase_of(a) - phase_of(b)) * card_sweep_seconds;
    return std::min(apart, card_sweep_seconds - apart);
}

Result<void> check_test_card(const platform::Nv12Picture& picture, double seconds, double tolerance) {
    const double shown = TRY(read_test_card(picture));
    if (card_time_distance(shown, seconds) > tolerance)
        return fail(fmt::format("the card shows {:.3f} s of its sweep, not {:.3f} s", shown,
                                std::fmod(seconds, card_sweep_seconds)));
    return {};
}

// The index in `handed_at` is the frame's number in the video, which `faults` works out from its
// time and `fps`.
CardRecordingCheck::CardRecordingCheck(std::vector<double> handed_at, std::uint32_t fps)
    : handed_at_(std::move(handed_at)), fps_(fps) {}

void CardRecordingCheck::look(double t, const platform::Nv12Picture& picture) {
    // The card is read at once, so the picture is not needed afterwards. A failed reading is kept
    // too, and `faults` reports it.
    seen_.push_back({t, read_test_card(picture)});
}

namespace {

/// How much older the card that a picture shows is than the moment its frame was handed over, the sweep
/// being a circle: negative where the picture shows a later card.
double lead_of(double handed, double shown) {
    // Brings the difference into half a sweep either way. If a sweep took 4 s, a frame handed over
    // at 0.5 and showing 3.5 would give -3 + 4 = 1, so the card is 1 s old and not 3 s ahead.
    const double lead = std::fmod(handed - shown, card_sweep_seconds) + card_sweep_seconds;
    return std::fmod(lead + card_sweep_seconds / 2, card_sweep_seconds) - card_sweep_seconds / 2;
}

} // namespace

std::vector<std::string> CardRecordingCheck::faults() const {
    std::vector<std::string> wrong;
    std::vector<double> leads;
    for (const Seen& seen : seen_) {
        // A picture that cannot be read, or that matches no frame, is reported and adds nothing to
        // the median.
        if (!seen.shown) {
            wrong.push_back(fmt::format("{:.3f} s: {}", seen.t, seen.shown.error().message));
            continue;
        }
        // At 60 frames a second, 0.5 s is frame 30. A time may miss a whole frame number by a
        // twentieth of a frame.
        const double frame = seen.t * fps_;
        const auto number = static_cast<std::ptrdiff_t>(std::lround(frame));
        if (std::abs(frame - static_cast<double>(number)) > 0.05 || number < 0 ||
            number >= std::ssize(handed_at_)) {
            wrong.push_back(fmt::format("{:.3f} s: no frame was handed over for this time", seen.t));
            continue;
        }
        const double handed = handed_at_[static_cast<std::size_t>(number)];
        const double lead = lead_of(handed, *seen.shown);
        leads.push_back(lead);
        if (lead < -card_reading_tolerance)
            wrong.push_back(
                fmt::format("{:.3f} s: the card shows {:.3f} s of its sweep, {:.3f} s after its "
                            "frame was handed over: the surface was drawn over before it was read",
                            seen.t, *seen.shown, -lead));
        else if (lead > card_longest_lead)
            wrong.push_back(fmt::format("{:.3f} s: the card shows {:.3f} s of its sweep, {:.3f} s before its "
                                        "frame was handed over, longer than {} s",
                                        seen.t, *seen.shown, lead, card_longest_lead));
    }
    if (!leads.empty()) {
        // The median shows a delay common to the recording, which a few late pictures do not sway.
        // For an even count it is the upper of the middle two. The leads are reordered here, so
        // they no longer match the pictures.
        std::ranges::nth_element(leads, leads.begin() + leads.size() / 2);
        if (const double median = leads[leads.size() / 2]; median > card_composition_lead)
            wrong.push_back(fmt::format("the pictures show the card {:.3f} s before their frames were handed "
                                        "over, more than the {} s that composition adds",
                                        median, card_composition_lead));
    }
    return wrong;
}

} // namespace quorvine::test
