#pragma once

#include "analysis/image.hpp"

namespace quorvine::analysis {

struct KillfeedTemplate {
    OcrImage grey;
    double sum = 0;
    /// The sum of the squared deviations from the mean.
    double sum_sq_dev = 0;
};

struct KillfeedTemplates {
    /// The two forms of the mark beside the recording player's own name.
    KillfeedTemplate marker_a, marker_b;
    KillfeedTemplate headshot;
};

/// A template that does not decode is a defect of the build, and ends the process.
const KillfeedTemplates& killfeed_templates();

struct TemplateMatch {
    std::size_t column = 0;
    double score = 0;
};

/// A grey picture of one kill-feed entry, prepared for searching.
class EntryCrop {
public:
    explicit EntryCrop(OcrImage grey);

    /// The first best normalised cross-correlation within the columns from `x0` up to `x1`.
    TemplateMatch match_template(const KillfeedTemplate& wanted, std::size_t x0, std::size_t x1) const;

private:
    /// A summed-area table, with a row and a column of zeros in front.
    using Sums = std::vector<std::uint64_t>;

    double sum_over(const Sums& sums, Rect window) const;

    OcrImage grey_;
    Sums values_;
    Sums squares_;
};

} // namespace quorvine::analysis
