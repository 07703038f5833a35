/*
 * Times reading a full match's JSON into its record against nlohmann's parse of the same text into
 * a tree, taking the best of 200 runs.
 */
#include "json/json.hpp"
#include "full_match.hpp"
#include "ratio.hpp"
#include "support/testing.hpp"

#include <nlohmann/json.hpp>

using namespace quorvine;

int main() {
    const std::string text = json::to_pretty(bench::full_match());
    const double ours = bench::best_seconds(200, [&] { test::must(records::parse_match_data(text)); });
    const double reference = bench::best_seconds(200, [&] { const auto tree = nlohmann::json::parse(text); });
    bench::report_ratio("match data into its record / nlohmann's tree parse", ours, reference, "at most 1");
}
