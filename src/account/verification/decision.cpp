/*
 * Turns the outcome of a match search into the attribution entry to be saved and the kind of
 * decision that goes with it. Without a match, decide_without_match writes one shared answer or
 * retry time into the accounts. With a match, with_participation has to run first, because
 * decide_point_of_view checks just the accounts that it marked as participants.
 */
#include "account/verification/decision.hpp"

#include "account/verification/pov_analysis.hpp"
#include "analysis/pov.hpp"
#include "base/numbers.hpp"
#include "records/attribution_queries.hpp"

namespace quorvine::account {
namespace {

using enum VerifyDecision::Kind;

constexpr std::uint32_t most_searches = 24;
constexpr std::int64_t search_delays_seconds[] = {30, 120, 600, 3600};
constexpr std::uint32_t failure_delay_seconds = 60;

/// In the order of `MatchDataError::Kind`.
constexpr std::string_view failure_codes[] = {
    "session_invalid",         "not_participant",       "match_not_found",
    "shard_unknown",           "upstream_rate_limited", "upstream_auth_error",
    "network_or_server_error", "invalid_request",       "cache_unusable",
};
// Ties the length of the table to the position of the last kind. The order is not checked, so a
// new kind must get its code at the same position.
static_assert(std::size(failure_codes) ==
              static_cast<std::size_t>(auth::MatchDataError::Kind::CacheUnusable) + 1);

/// One more than the highest count among the accounts that are in this state.
template <class State>
std::uint32_t next_try(const records::AttributionEntry& entry) {
    // Tries are counted per state: accounts at 2 and 1 tries give 3, and an entry with no account
    // in this state starts again at 1.
    std::uint32_t tries = 0;
    for (const auto& [puuid, account] : entry.accounts)
        if (const auto* state = std::get_if<State>(&account.participation))
            tries = std::max(tries, state->tries);
    return saturating_add(tries, 1);
}

records::TransientError retry_after_failure(const records::AttributionEntry& entry,
                                            const TransientFailure& failure, std::int64_t now) {
    return {
        .match_id = failure.match_id,
        .code = std::string(failure_codes[static_cast<std::size_t>(failure.error.kind)]),
        .tries = next_try<records::TransientError>(entry),
        .next_retry_at = saturating_add(now, failure.error.retry_after.value_or(failure_delay_seconds)),
    };
}

records::ParticipationCheck answer_without_match(const records::AttributionEntry& entry,
                                                 const SearchResult& search, std::int64_t now) {
    // A definite "did not play" outranks "not found" and needs no further search.
    if (search.not_participant_id)
        return records::NotParticipant{*search.not_participant_id, now};
    const std::string match_id = search.not_found_id.value_or(entry.match_link.log_match_id.value_or(""));
    const std::uint32_t tries = next_try<records::MatchNotFound>(entry);
    // The 24th unsuccessful search is the last; up to the 23rd a retry time is set.
    if (tries >= most_searches)
        return records::NotFoundExhausted{match_id, tries};
    // Tries 1, 2 and 3 wait 30, 120 and 600 seconds, and from the 4th on the wait stays at 3600.
    // next_try gives at least 1, so subtracting one cannot go below the first element.
    const std::int64_t delay =
        search_delays_seconds[std::min<std::size_t>(tries, std::size(search_delays_seconds)) - 1];
    return records::MatchNotFound{match_id, tries, saturating_add(now, delay)};
}

/// In a recording begun in mid-match the clocks tell roughly where the match starts.
std::optional<double> prior_offset_sec(const records::MatchRecord& record, const records::MatchData& match) {
    const std::optional<std::int64_t> start = recording_start_of(record);
    if (json::member(record.extra, "mid_match").as_bool() != true || !start || !match.game_start)
        return std::nullopt;
    // Negative when the match began before the recording: a game start at 1000 and a recording
    // start at 1300 give -300.
    return static_cast<double>(saturating_sub(*match.game_start, *start));
}

records::PovCheck point_of_view(const records::MatchData& match, const std::string& puuid,
                                const records::MatchRecord& record) {
    // Without events because the video could not be read, there is nothing to compare, so the
    // answer is given at once. A record that merely lacks events goes on to the check with an
    // empty list.
    if (!record.events && has_failed_analysis(record))
        return records::PovInsufficientEvidence{
            records::InsufficientEvidenceReason::UnreadableVideo,
            std::min(analysis::api_player_events(match, puuid).size(), analysis::max_pov_targets)};
    return analysis::check_pov(match, puuid, record.events.value_or(std::vector<records::Event>()),
                               prior_offset_sec(record, match));
}

} // namespace

VerifyDecision decide_without_match(const VerificationRun& run, records::AttributionEntry entry,
                                    const SearchResult& search) {
    // Accounts of Riot IDs outside this run are dropped, while try_emplace below leaves existing
    // ones as they are. Their try counts must survive until next_try has read them.
    std::erase_if(entry.accounts,
                  [&](const auto& account) { return std::ranges::count(run.puuids, account.first) == 0; });
    for (const std::string& puuid : run.puuids)
        entry.accounts.try_emplace(puuid);

    // The retry is built once, before the loop overwrites the states it counts. All accounts
    // therefore share one try count and one retry time.
    if (search.failure) {
        const records::TransientError retry = retry_after_failure(entry, *search.failure, run.now);
        for (auto& [puuid, account] : entry.accounts)
            account.participation = retry;
        return {Waiting, std::move(entry)};
    }
    // Several matches fit, so the accounts are left without a new answer. Having an account at all
    // is what keeps is_entry_due from asking again for these Riot IDs.
    if (entry.match_link.status == records::MatchLinkStatus::PendingReview)
        return {Waiting, std::move(entry)};

    const records::ParticipationCheck answer = answer_without_match(entry, search, run.now);
    // Replaces the whole account, so a point of view from an earlier check goes too.
    for (auto& [puuid, account] : entry.accounts)
        account = {answer};
    return {std::holds_alternative<records::MatchNotFound>(answer) ? Waiting : Settled, std::move(entry)};
}

records::AttributionEntry with_participation(const VerificationRun& run, records::AttributionEntry entry,
                                             const records::MatchData& match) {
    // Starting from no accounts discards old try counts and points of view, which may belong to a
    // different match.
    entry.accounts.clear();
    for (const std::string& puuid : run.puuids) {
        if (records::find_player(match, puuid))
            entry.accounts[puuid].participation = records::Participant{match.match_id, run.now};
        else
            entry.accounts[puuid].participation = records::NotParticipant{match.match_id, run.now};
    }
    return entry;
}

VerifyDecision decide_point_of_view(records::AttributionEntry entry, const records::MatchData& match,
                                    const records::MatchRecord& record) {
    for (auto& [puuid, account] : entry.accounts)
        if (std::holds_alternative<records::Participant>(account.participation))
            account.pov = point_of_view(match, puuid, record);
    // Evaluated before the entry is moved into the decision. One verified account is enough.
    const bool is_verified = records::first_verified_account_any(entry, entry.authority).has_value();
    return {is_verified ? Verified : Settled, std::move(entry)};
}

} // namespace quorvine::account
