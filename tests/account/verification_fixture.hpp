/*
 * Sets up one recording and the painted match it belongs to, and runs verification on them. The
 * constructor writes the record to disk, so a test that changes the member must call save_record()
 * before run() can see it. The results are read back from the stored attribution file.
 */
#pragma once

#include "account/verification/verification.hpp"
#include "account/workflow_fixture.hpp"
#include "library/matches/match_records.hpp"
#include "painted_match/painted_match.hpp"
#include "records/attribution_queries.hpp"

namespace quorvine::account {

/// The recording "r", already analysed, which began five seconds before its match.
class VerificationTest : public WorkflowTest {
protected:
    VerificationTest() { save_record(); }

    void save_record() { test::must(library::write_match_record(library, "r", record)); }

    Result<VerifyOutcome> run() {
        return verify_account_recordings(services, abort, now.unix_seconds, mode_filter);
    }

    records::AttributionEntry entry() const { return library::load_attribution_file(user_dir).entries["r"]; }
    records::AccountAttribution account() const { return entry().accounts[self.puuid]; }
    std::optional<double> offset() const {
        return records::committed_pov_offset(entry(), self.puuid, user_dir.authority);
    }

    // Declared before the match and the record, whose initialisers use it; members are initialised
    // in the order of declaration.
    const DateTime start = now - std::chrono::hours(1);
    standin::Match match = standin::painted_match(painter::short_match(), self, standin::uuid_from("match"),
                                                  start.unix_seconds + 5);
    records::MatchRecord record{
        .source = "public",
        .match_id = match.id,
        .record_started_at = format_rfc3339(start),
        .record_stopped_at = format_rfc3339(start + std::chrono::seconds(60)),
        .match_map = "/Game/Maps/Ascent/Ascent",
        .events = {{{17, "kill"}, {19, "kill"}, {38.8, "kill"}, {40.5, "death"}}},
    };
    // Read anew by each run(), so a test may replace it between runs.
    CancelCheck abort = never_cancelled;
    ModeFilterHook mode_filter;
};

} // namespace quorvine::account
