/*
 * Reads the outcome with its two scores from a result banner, and a player's K/D/A from a
 * scoreboard, by text recognition. For the banner, the place of the recognised outcome word fixes
 * two small crops in which the scores are read. The scoreboard is read whole: cells that look like
 * K/D/A are gathered first, and one is then chosen by its position relative to a line that holds
 * the name.
 */
#include "analysis/result_screen.hpp"

#include "analysis/ocr_text.hpp"
#include "base/numbers.hpp"
#include "base/text.hpp"

#include <algorithm>

namespace quorvine::analysis {

namespace {

constexpr Rect banner_band{0, 60, frame_width, 200};
constexpr TextPair outcomes_by_word[] = {{"VICTORY", "win"}, {"DEFEAT", "lose"}, {"DRAW", "draw"}};

std::optional<std::string> outcome_of(const OcrWord& word) {
    // The likeness needed is 0.8, so VICTORY survives one wrong letter (12 of 14 characters in
    // common, 0.86), but DRAW does not (6 of 8, 0.75).
    for (const auto& [shown, outcome] : outcomes_by_word)
        if (is_similar(ascii_upper(word.text), shown))
            return std::string(outcome);
    return std::nullopt;
}

std::optional<std::uint32_t> read_number_in_rect(const VideoFrame& frame, Rect rect, OcrEngines& engines) {
    const OcrImage crop = crop_frame(frame, rect);
    if (crop.pixels.empty())
        return std::nullopt;
    const OcrImage mask = ink_mask(crop, 150, InkRule::AnyChannel);
    // A larger scale is tried only when the smaller ones gave no number, and the first number
    // found ends the search.
    for (const double scale : {4.0, 6.0, 8.0})
        for (const OcrLine& line : engines.recognize_text(mask, OcrLang::EnUs, scale))
            if (const auto number = find_number(line.text))
                return number;
    return std::nullopt;
}

/// The given columns of the frame at the height of a word of the banner.
Rect level_with(const OcrWord& word, double x0, double x1) {
    // The left edge can be negative, as for a word at x = 100 whose left score would begin at -40,
    // and a plain cast of that to an unsigned type would be undefined.
    const auto pixel = [](double position) { return saturating_cast<std::size_t>(position); };
    // Word positions count from the corner of the band, so its top is added; its left edge is 0
    // and needs no such step. A word at y = 30 with a height of 50 gives the rows 82 to 148.
    const double top = word.y + banner_band.y0;
    return {pixel(x0), pixel(top - 8), pixel(x1), pixel(top + word.height + 8)};
}

struct Point {
    double x = 0;
    double y = 0;
};

Point centre_of(const OcrLine& line) {
    // The line must have at least one word.
    double left = line.words.front().x, right = left, middles = 0;
    for (const OcrWord& word : line.words) {
        left = std::min(left, word.x);
        right = std::max(right, word.x + word.width);
        middles += word.y + word.height / 2;
    }
    return {(left + right) / 2, middles / static_cast<double>(line.words.size())};
}

struct KdaCell {
    Point centre;
    std::string text;
};

std::optional<std::string> nearest_cell(Point name, std::span<const KdaCell> cells) {
    std::vector<std::pair<double, std::string>> below, beside;
    for (const auto& [centre, text] : cells) {
        const double dx = centre.x - name.x, dy = centre.y - name.y;
        if (0 < dy && dy < 110 && std::abs(dx) < 60)
            below.emplace_back(dy, text);
        if (0 < dx && std::abs(dy) < 12)
            beside.emplace_back(dx, text);
    }
    // A cell below wins even over a nearer one to the right. For a name at (300, 400), a cell at
    // (320, 460) is below and beats one at (350, 405). Within a list the smallest distance wins,
    // since pairs compare by their first member.
    const auto& candidates = below.empty() ? beside : below;
    return candidates.empty() ? std::nullopt : std::optional(std::ranges::min(candidates).second);
}

} // namespace

records::ResultRead read_result_banner(const VideoFrame& frame, OcrEngines& engines) {
    for (const OcrLine& line : engines.recognize_text(crop_frame(frame, banner_band), OcrLang::EnUs, 2.0))
        for (const OcrWord& word : line.words)
            if (auto outcome = outcome_of(word)) {
                // The first word that passes for an outcome settles the banner. A score that
                // cannot be read stays absent and does not discard the outcome.
                const double right = word.x + word.width;
                return {std::move(outcome),
                        read_number_in_rect(frame, level_with(word, word.x - 140, word.x - 4), engines),
                        read_number_in_rect(frame, level_with(word, right + 4, right + 140), engines)};
            }
    return {};
}

std::optional<std::string> read_scoreboard_kda(const VideoFrame& frame, std::string_view player_name,
                                               OcrEngines& engines) {
    const auto lines =
        engines.recognize_text(crop_frame(frame, {0, 0, frame_width, frame_height}), OcrLang::Ja, 2.0);
    // The cells are complete before any name is looked for, because a cell may come before or
    // after its name in the recognised lines.
    std::vector<KdaCell> cells;
    for (const OcrLine& line : lines)
        if (auto kda = find_kda(line.text))
            cells.push_back({centre_of(line), std::move(*kda)});

    const std::string name_key = match_key(player_name);
    // A line that matches the name but has no cell near it does not end the search, as the name
    // may show again elsewhere.
    for (const OcrLine& line : lines)
        if (const std::string key = match_key(line.text);
            is_similar(key, name_key) || contains(key, name_key))
            if (auto kda = nearest_cell(centre_of(line), cells))
                return kda;
    return std::nullopt;
}

} // namespace quorvine::analysis
