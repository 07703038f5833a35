/*
 * Goes through the recordings in list order until one is due and may be verified, and takes that
 * one to an outcome. The session is copied into a VerificationRun, which hands the user, the time,
 * the stop test and the mode filter to each step. From there the path leads over the owners and
 * attribution files to the match search, then to the decision on participation and point of view,
 * and ends in save_decision. A refused save ends the pass as Stopped, while failures travel up
 * through TRY.
 */
#include "account/verification/verification.hpp"

#include "account/verification/due_rules.hpp"
#include "account/verification/pov_analysis.hpp"
#include "account/verification/saving.hpp"
#include "library/accounts/ownership.hpp"
#include "library/matches/match_records.hpp"
#include "library/matches/mode_filter_state.hpp"
#include "library/matches/record_facts.hpp"

namespace quorvine::account {
namespace {

// The common end of every path that reaches a decision. The save comes first, so the mode filter
// never acts on a recording whose decision was refused.
Result<VerifyOutcome> conclude(const VerificationRun& run, const RecordingToVerify& recording,
                               const VerifyDecision& decision, const records::MatchData* match) {
    if (!TRY(save_decision(run, recording, decision, match)))
        return VerifyOutcome::Stopped;
    // The filter receives *match, so a Verified decision must come with a match. A stop request
    // here skips only the filter: the decision is already saved and the outcome stays Handled.
    if (decision.kind == VerifyDecision::Kind::Verified && run.mode_filter &&
        library::is_mode_filter_pending(recording.record) && !run.verify_should_stop())
        run.mode_filter(recording.id, *match, run.stop_test());
    return VerifyOutcome::Handled;
}

/// Spares the analysis of a recording that is surely the user's and of an unwanted mode.
bool may_filter_early(const VerificationRun& run, const RecordingToVerify& recording,
                      const records::MatchData& match) {
    // The match must be the one the record itself names. One found only by the search is not
    // certain enough before the video has been checked.
    return run.mode_filter && library::is_mode_filter_pending(recording.record) &&
           recording.record.match_id == match.match_id &&
           library::owner_allows(library::load_owners_file(run.services.library.community_dir), recording.id,
                                 recording.captured_by, run.user_id);
}

// Goes from the cheapest check to the dearest: participation, then the mode filter, then the video
// analysis. Both `recording.record` and the stored record may change on the way.
Result<VerifyOutcome> verify_against_match(const VerificationRun& run, RecordingToVerify& recording,
                                           const records::AttributionEntry& entry,
                                           const records::MatchData& match) {
    // When none of the user's Riot IDs is in the match, no view in the video could be theirs, so
    // the entry is settled without an analysis.
    if (std::ranges::none_of(run.puuids,
                             [&](const std::string& puuid) { return records::find_player(match, puuid); }))
        return conclude(run, recording, {VerifyDecision::Kind::Settled, entry}, &match);

    if (may_filter_early(run, recording, match)) {
        // False can mean a discarded recording or an interrupted filter, and the stop test tells
        // the two apart.
        if (!run.mode_filter(recording.id, match, run.stop_test()))
            return run.verify_should_stop() ? VerifyOutcome::Stopped : VerifyOutcome::Handled;
        // The hook gets only the id, so what it changed in the stored record is seen only by
        // reading it again. Writing the old copy back further down would undo such changes. A
        // record that is gone leaves nothing to verify.
        std::optional<records::MatchRecord> kept =
            library::find_match_record(run.services.library, recording.id);
        if (!kept)
            return VerifyOutcome::Handled;
        recording.record = std::move(*kept);
    }

    if (!recording.record.events && !has_failed_analysis(recording.record)) {
        // The analysis takes minutes. What is known so far is saved first.
        if (!TRY(save_decision(run, recording, {VerifyDecision::Kind::Waiting, entry}, &match)) ||
            !analyze_recording_for_pov(recording.record, run.stop_test()))
            return VerifyOutcome::Stopped;
        // Written before the final decision, so that the result of the analysis is kept even when
        // that save is refused.
        TRY(library::write_match_record(run.services.library, recording.id, recording.record));
    }
    return conclude(run, recording, decide_point_of_view(entry, match, recording.record), &match);
}

Result<VerifyOutcome> verify_recording(const VerificationRun& run, RecordingToVerify recording,
                                       records::AttributionEntry entry) {
    // An id already in the entry takes precedence; the record's own id only fills a gap.
    if (!entry.match_link.log_match_id)
        entry.match_link.log_match_id = recording.record.match_id;
    // The error type is Stopped, so a search without a value was interrupted. A search that found
    // nothing still has a value, with an empty match.
    const Result<SearchResult, Stopped> search = search_match(run, recording.record, entry);
    if (!search)
        return VerifyOutcome::Stopped;
    // Taken over before the paths part, so that both decisions start from the updated link.
    entry.match_link = search->link;

    if (!search->match)
        return conclude(run, recording, decide_without_match(run, std::move(entry), *search), nullptr);
    return verify_against_match(run, recording, with_participation(run, std::move(entry), *search->match),
                                *search->match);
}

// Handles at most one recording per call. With a, b and c listed, a not due and b due and
// permitted, b is verified and c waits for the next call.
Result<VerifyOutcome> verify_first_due(const VerificationRun& run) {
    const library::Library& library = run.services.library;
    // Taken for empty, an unreadable file would make every recording due and overwrite its entry.
    const records::OwnersFile owners = TRY(library::load_owners_file_for_update(library.community_dir));
    const records::AttributionFile attributions =
        TRY(library::load_attribution_file_for_update(run.user_dir));

    for (const std::string& id : library::list_match_ids(library)) {
        // The entry comes first, since it settles nearly every recording without a file being read.
        const auto known = attributions.entries.find(id);
        // A recording without an entry counts as due and later starts with an entry that holds
        // only its id.
        const bool is_known = known != attributions.entries.end();
        if (is_known && !is_entry_due(run, known->second, owners))
            continue;
        // Asked only once a candidate is found, so a run over settled entries ends as NothingDue
        // even when a stop was requested.
        if (run.verify_should_stop())
            return VerifyOutcome::Stopped;

        // A record that cannot be loaded or was discarded by the mode filter is passed over, and
        // the search goes on with the next id.
        std::optional<records::MatchRecord> record = library::load_visible_match_record(library, id);
        if (!record || library::is_mode_filter_discard(*record))
            continue;
        const std::optional<core::CapturedBy> captured_by = library::match_record_captured_by(*record);
        if (library::may_verify_recording(owners, id, captured_by, run.user_id, run.puuids))
            return verify_recording(run, {id, std::move(*record), captured_by},
                                    is_known ? known->second : records::AttributionEntry{id});
    }
    return VerifyOutcome::NothingDue;
}

} // namespace

Result<VerifyOutcome> verify_account_recordings(const CommunityServices& services, const CancelCheck& abort,
                                                std::int64_t now, const ModeFilterHook& mode_filter) {
    // Without a session there is nobody to verify for, which is reported as NothingDue and not as
    // a failure.
    const std::optional<auth::CommitGuard> session = services.community.begin_commit();
    if (!session)
        return VerifyOutcome::NothingDue;

    // User id and account generation come from the same session, so they belong together when a
    // save later checks whether the account has changed.
    VerificationRun run{
        .services = services,
        .user_id = session->user_id,
        .account_generation = session->account_generation,
        .user_dir = library::community_user_dir(services.library, session->user_id),
        .now = now,
        .abort = abort,
        .mode_filter = mode_filter,
    };
    // Filled before the first recording is looked at, because both the permission check and the
    // participation check compare against this list.
    for (const auth::RegisteredRiotId& riot_id : ordered_riot_ids(*session))
        run.puuids.push_back(riot_id.puuid);
    return verify_first_due(run);
}

} // namespace quorvine::account
