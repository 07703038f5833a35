/*
 * Finds kill feed entries in one frame by their colour, then reads those that concern the player.
 * Rows with enough red or teal pixels are joined into runs, and each run has to pass cheap colour
 * counts before the costlier template matching. Within an entry, columns count from the left edge
 * of `band`, so that the colour boundary, the marker centre and the crop can be compared directly,
 * while rows stay frame rows. Counting banners shares only the row search, over a narrower area.
 */
#include "analysis/killfeed.hpp"

#include "analysis/template_match.hpp"

#include <algorithm>
#include <array>
#include <numeric>

namespace quorvine::analysis {

namespace {

constexpr Rect band{820, 30, 1280, 280};
constexpr std::size_t band_width = band.x1 - band.x0;
constexpr std::size_t min_coloured_per_row = 51;
/// The part of the feed that every entry covers, however short its names are.
constexpr Rect banner_core{1080, 55, 1250, 240};
constexpr std::size_t min_coloured_per_core_row = 60;
// Half of the core's 170 columns, taken as a mean over the run: 20 rows need 1700 coloured pixels
// together, though a single row joins the run with 60.
constexpr std::size_t min_mean_coloured_in_core = 85;

constexpr std::size_t min_entry_height = 12;
constexpr std::size_t min_segment_width = 12;
constexpr std::size_t min_highlight_pixels = 8;
constexpr std::size_t right_edge_width = 18;
constexpr double min_score = 0.6;

// Without branches, so that the compiler classifies many pixels at once.
bool is_red(const std::uint8_t* bgr) {
    return (bgr[0] <= 119) & (bgr[1] <= 119) & (bgr[2] >= 171);
}

bool is_teal(const std::uint8_t* bgr) {
    return (bgr[0] >= 111) & (bgr[1] >= 141) & (bgr[2] <= 139);
}

// Disjoint from the other two colours, since red allows at most 119 of green and teal at most 139
// of red, where yellow needs 191 of both. Highlight pixels therefore add nothing to the coloured
// counts.
bool is_yellow(const std::uint8_t* bgr) {
    return (bgr[0] <= 129) & (bgr[1] >= 191) & (bgr[2] >= 191);
}

// Frame rows from `top` up to, but not including, `bottom`.
struct ColouredRows {
    std::size_t top = 0;
    std::size_t bottom = 0;
    std::size_t coloured_pixels = 0;

    std::size_t height() const { return bottom - top; }
};

/// The runs of red or teal rows that are tall enough to be an entry.
std::vector<ColouredRows> find_coloured_rows(const VideoFrame& frame, Rect area, std::size_t min_per_row) {
    std::vector<ColouredRows> runs;
    for (std::size_t y = area.y0; y < area.y1; ++y) {
        const std::uint8_t* row = frame.pixel(area.x0, y);
        std::uint16_t coloured = 0;
        for (std::size_t x = 0; x < area.x1 - area.x0; ++x)
            coloured += is_red(row + 4 * x) + is_teal(row + 4 * x);
        if (coloured < min_per_row)
            continue;
        // A single row below the threshold splits a run, because `bottom` then lags behind `y`. A
        // new run starts with no height and gets its first row from the increment that follows.
        if (runs.empty() || runs.back().bottom != y)
            runs.push_back({y, y});
        ++runs.back().bottom;
        runs.back().coloured_pixels += coloured;
    }
    std::erase_if(runs, [](const ColouredRows& run) { return run.height() < min_entry_height; });
    return runs;
}

using ColumnCounts = std::array<std::uint16_t, band_width>;

template <auto is_wanted>
ColumnCounts count_per_column(const VideoFrame& frame, const ColouredRows& rows) {
    ColumnCounts counts{};
    for (std::size_t y = rows.top; y < rows.bottom; ++y) {
        const std::uint8_t* row = frame.pixel(band.x0, y);
        for (std::size_t x = 0; x < band_width; ++x)
            counts[x] += is_wanted(row + 4 * x);
    }
    return counts;
}

enum class Colour { None, Red, Teal };

std::array<Colour, band_width> column_colours(const VideoFrame& frame, const ColouredRows& rows) {
    const ColumnCounts red = count_per_column<is_red>(frame, rows);
    const ColumnCounts teal = count_per_column<is_teal>(frame, rows);
    // More than two fifths of the rows, in whole numbers: of 30 rows, 12 are too few and 13
    // suffice. Both colours can prevail in one column; red then wins a tie.
    const auto prevails = [&](std::size_t count) { return 5 * count > 2 * rows.height(); };
    std::array<Colour, band_width> colours{};
    for (std::size_t x = 0; x < band_width; ++x) {
        if (prevails(red[x]) && red[x] >= teal[x])
            colours[x] = Colour::Red;
        else if (prevails(teal[x]))
            colours[x] = Colour::Teal;
    }
    return colours;
}

/// The column at which the killer's half ends and the victim's begins.
std::optional<std::size_t> find_colour_boundary(const std::array<Colour, band_width>& colours) {
    std::optional<std::size_t> boundary;
    Colour killer_colour = Colour::None;
    for (std::size_t start = 0, end = 0; start < band_width; start = end) {
        const Colour colour = colours[start];
        while (end < band_width && colours[end] == colour)
            ++end;
        if (colour == Colour::None || end - start < min_segment_width)
            continue;
        // The answer is where the second colour starts, not where the first ends: red in columns
        // 100 to 180 and teal from 190 give 190. Without a second colour the end of the last wide
        // run stands, here 180.
        if (boundary && colour != killer_colour)
            return start;
        killer_colour = colour;
        boundary = end;
    }
    return boundary;
}

/// With two more rows on each side, and with the outer rows repeated until every template has room.
EntryCrop crop_entry(const VideoFrame& frame, const ColouredRows& rows, const KillfeedTemplates& templates) {
    // `rows.top` is at least `band.y0`, so the subtraction cannot wrap. `last` is inclusive: a run
    // of rows 100 to 111 is cropped from 98 to 113.
    const std::size_t first = std::max(rows.top - 2, band.y0);
    const std::size_t last = std::min(rows.bottom + 1, band.y1 - 1);
    const std::size_t tallest = std::max(
        {templates.marker_a.grey.height, templates.marker_b.grey.height, templates.headshot.grey.height});
    const std::size_t own_rows = last - first + 1;
    OcrImage grey{.width = band_width, .height = std::max(own_rows, tallest + 2), .channels = 1};
    const std::size_t padding_above = (grey.height - own_rows) / 2;
    grey.pixels.reserve(grey.width * grey.height);
    for (std::size_t row = 0; row < grey.height; ++row) {
        // The source row stands still during the padding above, then advances, and is held at
        // `last` below. With 16 own rows and a height of 20, output rows 0 to 2 repeat the first
        // row and 17 to 19 the last.
        const std::size_t y = std::min(first + row - std::min(row, padding_above), last);
        for (std::size_t x = band.x0; x < band.x1; ++x)
            grey.pixels.push_back(darkest_channel(frame.pixel(x, y)));
    }
    return EntryCrop(std::move(grey));
}

// Either marker will do, and the better score decides. The centre is halved as a double, so that
// column 100 and a width of 15 give 107.5.
std::optional<double> find_marker_centre(const EntryCrop& crop, const KillfeedTemplates& templates) {
    double best_score = 0, centre = 0;
    for (const KillfeedTemplate* marker : {&templates.marker_a, &templates.marker_b})
        if (const TemplateMatch match = crop.match_template(*marker, 0, band_width);
            match.score > best_score) {
            best_score = match.score;
            centre = static_cast<double>(2 * match.column + marker->grey.width) / 2;
        }
    return best_score >= min_score ? std::optional(centre) : std::nullopt;
}

bool has_headshot_icon(const EntryCrop& crop, const KillfeedTemplate& icon, std::size_t boundary) {
    // Searches from 50 columns before the boundary to 8 after it, cut to the band: a boundary of
    // 30 gives 0 to 38. Subtracting the smaller value keeps the unsigned result from wrapping.
    const std::size_t x0 = boundary - std::min<std::size_t>(boundary, 50);
    const std::size_t x1 = std::min(boundary + 8, band_width);
    return x1 - x0 > icon.grey.width && crop.match_template(icon, x0, x1).score >= min_score;
}

std::optional<KillfeedMark> read_entry(const VideoFrame& frame, const ColouredRows& rows) {
    const ColumnCounts yellow = count_per_column<is_yellow>(frame, rows);
    if (std::accumulate(yellow.begin(), yellow.end(), std::size_t{0}) < min_highlight_pixels)
        return std::nullopt;
    const auto boundary = find_colour_boundary(column_colours(frame, rows));
    if (!boundary)
        return std::nullopt;
    const KillfeedTemplates& templates = killfeed_templates();
    const EntryCrop crop = crop_entry(frame, rows, templates);
    const auto marker_centre = find_marker_centre(crop, templates);
    if (!marker_centre)
        return std::nullopt;

    // The highlight surrounds the player's own half, so it has to agree with the marker.
    const bool victim_side = *marker_centre >= static_cast<double>(*boundary);
    // One of the last 18 columns needs two yellow rows, so a lone stray pixel does not light the
    // edge.
    const bool right_edge_lit = *std::max_element(yellow.end() - right_edge_width, yellow.end()) >= 2;
    if (victim_side != right_edge_lit)
        return std::nullopt;
    return KillfeedMark{rows.top, victim_side, has_headshot_icon(crop, templates.headshot, *boundary)};
}

} // namespace

// Runs are found from the top row down, which gives the marks their order.
std::vector<KillfeedMark> scan_killfeed_frame(const VideoFrame& frame) {
    std::vector<KillfeedMark> marks;
    for (const ColouredRows& rows : find_coloured_rows(frame, band, min_coloured_per_row))
        if (const auto mark = read_entry(frame, rows))
            marks.push_back(*mark);
    return marks;
}

std::size_t count_killfeed_banners(const VideoFrame& frame) {
    const auto is_banner = [](const ColouredRows& rows) {
        return rows.coloured_pixels >= min_mean_coloured_in_core * rows.height();
    };
    return static_cast<std::size_t>(
        std::ranges::count_if(find_coloured_rows(frame, banner_core, min_coloured_per_core_row), is_banner));
}

} // namespace quorvine::analysis
