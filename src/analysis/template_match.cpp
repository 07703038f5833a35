/*
 * Searches a grey kill-feed entry for small templates by normalised cross-correlation. Each
 * template is decoded once and kept with its sum and spread. An entry builds two summed-area
 * tables, from which the same figures for any window take four look-ups each. What remains for
 * each position is the dot product, which is computed for a whole row of windows at a time.
 */
#include "analysis/template_match.hpp"

#include "base/embedded.hpp"
#include "base/log.hpp"

#include <cmath>

namespace quorvine::analysis {

EmbeddedFiles killfeed_template_files();

namespace {

KillfeedTemplate decode_template(std::string_view name) {
    auto grey = decode_grey_png(find_embedded(killfeed_template_files(), name).value_or(""));
    if (!grey) {
        log_line("{}: {}", grey.error(), name);
        std::abort();
    }
    double sum = 0, squares = 0;
    for (const double value : grey->pixels) {
        sum += value;
        squares += value * value;
    }
    // The number of pixels is taken before the picture is moved away in the next statement. The
    // spread is the sum of squares less the squared sum over the number: pixels 1, 2 and 3 give 14
    // - 36 / 3 = 2.
    const auto count = static_cast<double>(grey->pixels.size());
    return {std::move(*grey), sum, squares - sum * sum / count};
}

/// The dot product of the template with each window along one row. The innermost loop runs over the
/// windows, which lets the compiler work on many at once.
void dot_products(const OcrImage& wanted, const std::uint8_t* first_window, std::size_t stride,
                  std::span<std::uint32_t> products) {
    std::ranges::fill(products, 0);
    for (std::size_t y = 0; y < wanted.height; ++y)
        for (std::size_t x = 0; x < wanted.width; ++x) {
            // The largest product, 255 * 255 = 65025, fits into 16 bits, which keeps the inner
            // loop narrow. The 32-bit totals hold for templates of up to 66051 pixels.
            const std::uint16_t weight = wanted.pixels[y * wanted.width + x];
            const std::uint8_t* pixels = first_window + y * stride + x;
            for (std::size_t window = 0; window < products.size(); ++window)
                products[window] += static_cast<std::uint16_t>(weight * pixels[window]);
        }
}

} // namespace

const KillfeedTemplates& killfeed_templates() {
    static const KillfeedTemplates templates{decode_template("marker-a.png"), decode_template("marker-b.png"),
                                             decode_template("headshot.png")};
    return templates;
}

EntryCrop::EntryCrop(OcrImage grey)
    : grey_(std::move(grey)), values_((grey_.width + 1) * (grey_.height + 1)), squares_(values_.size()) {
    // Each entry is the one above it plus the running sum of its row, and the first row and column
    // stay zero. The pixels 1 2 over 3 4 give the rows 0 0 0, 0 1 3 and 0 4 10.
    const std::size_t stride = grey_.width + 1;
    for (std::size_t y = 0; y < grey_.height; ++y) {
        std::uint64_t row_values = 0, row_squares = 0;
        for (std::size_t x = 0; x < grey_.width; ++x) {
            const std::uint64_t value = grey_.pixels[y * grey_.width + x];
            const std::size_t above = y * stride + x + 1;
            values_[above + stride] = values_[above] + (row_values += value);
            squares_[above + stride] = squares_[above] + (row_squares += value * value);
        }
    }
}

TemplateMatch EntryCrop::match_template(const KillfeedTemplate& wanted, std::size_t x0,
                                        std::size_t x1) const {
    const std::size_t width = wanted.grey.width, height = wanted.grey.height;
    TemplateMatch best;
    // Returns a score of 0 if the template is wider than the range, which would make the number of
    // windows below wrap, or is uniform and so correlates with nothing. `x1` must not exceed the
    // width of the entry.
    if (x0 + width > x1 || wanted.sum_sq_dev <= 0)
        return best;
    const auto count = static_cast<double>(width * height);
    // One total for each left edge: columns 10 to 50 and a width of 16 give 25 windows, starting
    // at 10 to 34.
    std::vector<std::uint32_t> products(x1 - width - x0 + 1);
    for (std::size_t y = 0; y + height <= grey_.height; ++y) {
        dot_products(wanted.grey, &grey_.pixels[y * grey_.width + x0], grey_.width, products);
        for (std::size_t x = x0; x + width <= x1; ++x) {
            const Rect window{x, y, x + width, y + height};
            const double sum = sum_over(values_, window);
            const double sum_sq_dev = sum_over(squares_, window) - sum * sum / count;
            // A uniform window has no spread, and the score would divide by zero.
            if (sum_sq_dev <= 0)
                continue;
            const double covariance = products[x - x0] - sum * wanted.sum / count;
            // Only a strictly higher score replaces the best, so a tie goes to the upper row and
            // then to the left column. A window that correlates negatively never beats the initial
            // 0.
            if (const double score = covariance / std::sqrt(sum_sq_dev * wanted.sum_sq_dev);
                score > best.score)
                best = {x, score};
        }
    }
    return best;
}

double EntryCrop::sum_over(const Sums& sums, Rect window) const {
    const auto at = [&](std::size_t x, std::size_t y) { return sums[y * (grey_.width + 1) + x]; };
    // The additions come first, so no intermediate unsigned value falls below zero. For the 4 in
    // the example of the constructor this is 10 + 1 - 4 - 3.
    return static_cast<double>(at(window.x1, window.y1) + at(window.x0, window.y0) -
                               at(window.x0, window.y1) - at(window.x1, window.y0));
}

} // namespace quorvine::analysis
