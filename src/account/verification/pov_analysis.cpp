/*
 * Runs the video analysis for a recording and stores either its findings or the reason for its
 * failure in the record. Work is held in local values until cancellation is no longer possible,
 * and has_failed_analysis later looks for the stored reason.
 */
#include "account/verification/pov_analysis.hpp"

#include "analysis/kill_stats.hpp"
#include "analysis/match_result.hpp"
#include "analysis/round_summary.hpp"
#include "analysis/scan.hpp"

namespace quorvine::account {
namespace {

constexpr const char* failure_key = "analysis_failed";

} // namespace

bool analyze_recording_for_pov(records::MatchRecord& record, const CancelCheck& cancel) {
    if (!record.recording_path)
        return true;
    const Path video = to_path(*record.recording_path);

    auto scan = analysis::scan_recording(video, cancel);
    if (!scan) {
        // Cancelling leaves no mark, so the recording can be analysed later; a real error is
        // written under failure_key.
        if (std::holds_alternative<analysis::Cancelled>(scan.error()))
            return false;
        record.extra[failure_key] = std::get<Error>(scan.error()).message;
        return true;
    }
    // Failing to read the final result is not fatal: the rounds and events are still stored.
    const auto result = analysis::read_match_result(video, {}, cancel);
    if (result)
        record.result = *result;
    else if (std::holds_alternative<analysis::Cancelled>(result.error()))
        return false;

    // The last round has to be settled before the rounds are summarized, and both derived values
    // are computed before the scan's lists are moved into the record.
    analysis::settle_last_round(scan->rounds, result ? result->outcome : std::nullopt);
    record.stats = analysis::compute_kill_stats(scan->events);
    record.round_summary = analysis::summarize_rounds(scan->rounds);
    record.events = std::move(scan->events);
    record.rounds = std::move(scan->rounds);
    record.buy_phases = std::move(scan->buy_phases);
    return true;
}

bool has_failed_analysis(const records::MatchRecord& record) {
    return record.extra.contains(failure_key);
}

} // namespace quorvine::account
