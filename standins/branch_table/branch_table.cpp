/*
 * Turns the tests' record of system features into a readable table and a verdict on whether each
 * real branch ran. read_record groups the lines by feature and adds the known features that no
 * test mentioned; state_of reduces each group to one word; branch_table prints the rows and
 * collects the features that fall short. Unreadable lines are counted, not dropped silently, and
 * they spoil the verdict as well.
 */
#include "branch_table/branch_table.hpp"

#include "base/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

namespace quorvine::standin {
namespace {

// The features that the tests of the Windows check ask about. One that no test reported counts against
// the check as much as an absent one: its real branch did not run.
constexpr std::array<std::string_view, 9> known_features = {
    "graphics-capture", "hardware-direct3d", "h264-encoder",  "process-loopback", "ocr-en-US",
    "ocr-ja-JP",        "recycle-bin",       "second-volume", "webview2",
};

// The defaulted comparison lets a set sort runs and merge identical ones, so a test recorded twice
// with the same reason gives one row. With different reasons it gives two.
struct Run {
    bool present;
    std::string test;
    std::string why;

    auto operator<=>(const Run&) const = default;
};

// The map sorts the rows by feature name. An empty set means that no test reported the feature.
struct Record {
    std::map<std::string, std::set<Run>> features;
    std::size_t unreadable_lines = 0;
};

Record read_record(std::string_view text) {
    Record record;
    for (const std::string_view line : split_lines(text)) {
        if (line.empty())
            continue;
        const std::vector<std::string_view> fields = split(line, "\t");
        // A line needs exactly four fields, so a reason that itself contains a tab makes the line
        // unreadable.
        if (fields.size() != 4 || fields[0].empty() || (fields[1] != "present" && fields[1] != "absent")) {
            ++record.unreadable_lines;
            continue;
        }
        record.features[std::string(fields[0])].insert(
            {fields[1] == "present", std::string(fields[2]), std::string(fields[3])});
    }
    // try_emplace leaves reported features alone and gives the others an empty set. Reported
    // features outside the known list stay too, and count towards the verdict and the total.
    for (const std::string_view feature : known_features)
        record.features.try_emplace(std::string(feature));
    return record;
}

std::string_view state_of(const std::set<Run>& runs) {
    const bool any_present = std::ranges::any_of(runs, &Run::present);
    const bool any_absent = std::ranges::any_of(runs, [](const Run& run) { return !run.present; });
    // Both flags are false for an empty set, so without this case an unreported feature would be
    // called ABSENT.
    if (runs.empty())
        return "NOT REPORTED";
    if (any_present && any_absent)
        return "MIXED";
    return any_present ? "present" : "ABSENT";
}

} // namespace

BranchTable branch_table(std::string_view text) {
    const Record record = read_record(text);
    BranchTable table;
    table.text =
        fmt::format("{:<19}{:<15}{}\n", "feature", "system", "tests, in the real branch or the other");
    // The views stay valid because the states are string literals and the names lie in `record`,
    // which is not changed here and outlives this map.
    std::map<std::string_view, std::vector<std::string_view>> short_of;
    for (const auto& [feature, runs] : record.features) {
        const std::string_view state = state_of(runs);
        if (state != "present")
            short_of[state].push_back(feature);
        if (runs.empty()) {
            table.text += fmt::format("{:<19}{:<15}no test that ran asked for it\n", feature, state);
            continue;
        }
        bool first = true;
        // The real branch first, then the other with its reason.
        for (const bool present : {true, false})
            for (const Run& run : runs)
                if (run.present == present) {
                    // Only a feature's first row shows its name and state. Two present runs and
                    // one absent run give three rows, with MIXED on the first alone.
                    const bool opens_row = std::exchange(first, false);
                    table.text +=
                        fmt::format("{:<19}{:<15}{:<7}{}{}\n", opens_row ? feature : "",
                                    opens_row ? state : "", present ? "real" : "other", run.test,
                                    present || run.why.empty() ? "" : fmt::format(" ({})", run.why));
                }
    }
    if (record.unreadable_lines > 0)
        table.text += fmt::format("{} lines of the record could not be read\n", record.unreadable_lines);

    // An empty record fails here, since each known feature is then in `short_of` as NOT REPORTED.
    table.every_branch_real = short_of.empty() && record.unreadable_lines == 0;
    if (table.every_branch_real) {
        table.text +=
            fmt::format("Every branch was the real one: all {} features present.\n", record.features.size());
        return table;
    }
    std::vector<std::string> reasons;
    // The fixed list sets the order of the reasons, and the names within each are already sorted.
    // One absent and two unreported features read "absent ocr-en-US; not reported second-volume,
    // webview2".
    for (const std::string_view state : {"ABSENT", "MIXED", "NOT REPORTED"})
        if (const auto found = short_of.find(state); found != short_of.end())
            reasons.push_back(fmt::format("{} {}", ascii_lower(state), join(found->second, ", ")));
    if (record.unreadable_lines > 0)
        reasons.push_back(fmt::format("{} unreadable lines", record.unreadable_lines));
    table.text += fmt::format("Not every branch was the real one: {}.\n", join(reasons, "; "));
    return table;
}

} // namespace quorvine::standin
