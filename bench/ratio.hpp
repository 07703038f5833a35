#pragma once

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>

namespace quorvine::bench {

/// The seconds that the quickest of several runs took, which is the figure least moved by other load.
inline double best_seconds(int runs, const std::function<void()>& work) {
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

/// `target` is for the reader, such as "at most 1.25".
inline void report_ratio(std::string_view what, double ours, double reference, std::string_view target) {
    fmt::print("{}: {:.2f} ({:.4g} / {:.4g}; target {})\n", what, ours / reference, ours, reference, target);
}

} // namespace quorvine::bench
