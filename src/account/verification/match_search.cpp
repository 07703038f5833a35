/*
 * Searches for the match that a recording shows, in four steps that stop early once a match or a
 * failure is set: the confirmed match, the histories of the Riot IDs, the candidate id outside
 * them, and a scan of the histories. Requests go through ask, which separates a stopped run from
 * an ordinary error. The steps share the candidate id, the collected history and the result, so
 * their order matters.
 */
#include "account/verification/match_search.hpp"

#include "account/match_data_requester.hpp"
#include "game/ids.hpp"
#include "library/accounts/account_data.hpp"

namespace quorvine::account {
namespace {

using enum auth::MatchDataError::Kind;
using Step = Result<void, Stopped>;

// How far from the recording a match of the history may have begun.
constexpr std::int64_t seconds_before_start = 10'800;
constexpr std::int64_t seconds_after_end = 300;

std::optional<std::int64_t> unix_seconds_of(const std::optional<std::string>& text) {
    const std::optional<DateTime> time = parse_rfc3339(text.value_or(""));
    return time ? std::optional(time->unix_seconds) : std::nullopt;
}

// One object serves one search: the result is moved out at the end and candidate_checked_ is not
// reset. The run and the entry are held by reference and must outlive it.
class MatchSearch {
public:
    MatchSearch(const VerificationRun& run, const records::MatchRecord& record,
                const records::AttributionEntry& entry)
        : run_(run),
          entry_(entry),
          map_(record.match_map),
          start_(recording_start_of(record)),
          stop_(unix_seconds_of(record.record_stopped_at)),
          candidate_id_(entry.match_link.confirmed_match_id ? entry.match_link.confirmed_match_id
                                                            : record.match_id),
          result_{.link = entry.match_link} {}

    Result<SearchResult, Stopped> search() {
        // Later steps rely on earlier ones: the scan reads what read_histories collected and falls
        // back on the failure that the candidate left. TRY passes on a stop, while other failures
        // are kept in the result.
        for (const auto step : {&MatchSearch::try_confirmed_match, &MatchSearch::read_histories,
                                &MatchSearch::try_candidate_outside_histories, &MatchSearch::scan_histories})
            if (!is_over())
                TRY((this->*step)());
        return std::move(result_);
    }

private:
    // A failure kept in candidate_failure_ does not count here, so the scan still gets its chance.
    bool is_over() const { return result_.match || result_.failure; }
    bool fits(const records::MatchData& match) const {
        return records::recording_overlaps_match(start_, stop_, map_, match);
    }

    /// Makes a request, unless the run has to stop; an invalid session stops it too.
    template <class Request>
    auto ask(const std::string& puuid, Request request) const
        -> Result<std::invoke_result_t<Request, MatchDataRequester>, Stopped> {
        // Checked before each request, so a cancelled run or a changed account sends no further
        // ones.
        if (run_.verify_should_stop())
            return fail(Stopped{});
        auto answer = request(MatchDataRequester(run_.services, puuid));
        if (!answer && answer.error().kind == SessionInvalid)
            return fail(Stopped{});
        // The outer result says whether the run may go on, the inner one how the request went.
        // Building the outer one in place keeps a failed answer as its value, so TRY unwraps it
        // without leaving the caller.
        return Result<decltype(answer), Stopped>(tl::in_place, std::move(answer));
    }

    auto ask_for_match(const std::string& puuid, const std::string& match_id) const {
        return ask(puuid, [&](const MatchDataRequester& requester) {
            return requester.check_participation(match_id);
        });
    }

    void confirm(records::MatchData match) {
        // The link copies the match id before the match is moved away. The id from the log is
        // kept.
        result_.link = {result_.link.log_match_id, match.match_id, records::MatchLinkStatus::Confirmed};
        result_.match = std::move(match);
    }

    // Looks under the entry's accounts first and then under the run's Riot IDs, so data stored for
    // an account that is not in this run is found as well. A Riot ID in both lists is at worst
    // looked up twice.
    std::optional<records::MatchData> load_stored_match(const std::string& match_id) const {
        std::vector<std::string> puuids;
        for (const auto& [puuid, account] : entry_.accounts)
            puuids.push_back(puuid);
        puuids.insert(puuids.end(), run_.puuids.begin(), run_.puuids.end());
        for (const std::string& puuid : puuids)
            if (std::optional<records::MatchData> match =
                    library::load_match_data(run_.user_dir.dir, puuid, match_id))
                return match;
        return std::nullopt;
    }

    Step try_confirmed_match() {
        const records::MatchLink& link = entry_.match_link;
        if (link.status != records::MatchLinkStatus::Confirmed || !link.confirmed_match_id)
            return {};
        std::optional<records::MatchData> match = load_stored_match(*link.confirmed_match_id);
        // An ordinary error is dropped here on purpose of the order of steps: the confirmed id is
        // also the candidate id, so try_candidate asks for it again and records the error then.
        if (!match)
            match = TRY(ask_for_match(run_.puuids.front(), *link.confirmed_match_id)).ok();
        // The link is already confirmed and stays as it is. A match that does not fit leaves the
        // result empty, and the search goes on.
        if (match && fits(*match))
            result_.match = std::move(match);
        return {};
    }

    /// Asks for the candidate at most once in a search.
    Step try_candidate(const std::string& puuid, std::optional<TransientFailure>& failure) {
        // The exchange has to come last: short-circuiting means that the candidate is marked as
        // checked only when a usable id is really about to be asked for.
        if (!candidate_id_ || !game::is_canonical_uuid(*candidate_id_) ||
            std::exchange(candidate_checked_, true))
            return {};
        MatchDataResult<records::MatchData> match = TRY(ask_for_match(puuid, *candidate_id_));
        if (match) {
            if (fits(*match))
                confirm(std::move(*match));
        } else if (match.error().kind == NotParticipant) {
            result_.not_participant_id = candidate_id_;
        } else if (match.error().kind == MatchNotFound) {
            result_.not_found_id = candidate_id_;
        } else {
            // The caller chooses what this means: read_histories passes the result's failure,
            // which ends the search, and the step after it passes candidate_failure_, which can
            // still be outweighed by the scan.
            failure = {candidate_id_, match.error()};
        }
        return {};
    }

    Step read_histories() {
        for (const std::string& puuid : run_.puuids) {
            const auto rows = TRY(ask(puuid, [](const MatchDataRequester& requester) {
                return requester.request_match_history();
            }));
            if (!rows) {
                // One unreadable history ends the search, since a scan of the remaining ones could
                // miss a match that fits.
                result_.failure = {candidate_id_, rows.error()};
                break;
            }
            // A match in the histories of two Riot IDs is kept once, with the first start time.
            for (const auth::HistoryEntry& row : *rows)
                history_starts_.emplace(row.match_id, row.started_at);
            // Asks with the Riot ID whose history showed the candidate, before the next step would
            // fall back on the first one.
            if (candidate_id_ && history_starts_.contains(*candidate_id_))
                TRY(try_candidate(puuid, result_.failure));
            if (is_over())
                break;
        }
        return {};
    }

    /// Its failure counts only when the scan finds nothing either.
    Step try_candidate_outside_histories() { return try_candidate(run_.puuids.front(), candidate_failure_); }

    // With a start at 20000 and a stop at 22000, match starts from 9200 to 22300 are accepted. A
    // stop that is missing or lies before the start counts as the start, and without a start
    // nothing is filtered out.
    bool is_near_recording(std::int64_t match_start) const {
        return !start_ || (match_start >= *start_ - seconds_before_start &&
                           match_start <= std::max(*start_, stop_.value_or(*start_)) + seconds_after_end);
    }

    Step scan_histories() {
        std::vector<records::MatchData> fitting;
        for (const auto& [match_id, started_at] : history_starts_) {
            if (match_id == candidate_id_ || !is_near_recording(started_at))
                continue;
            MatchDataResult<records::MatchData> match = TRY(ask_for_match(run_.puuids.front(), match_id));
            if (match && fits(*match))
                fitting.push_back(std::move(*match));
            // The three kinds listed rule out this match alone. Other errors leave open whether it
            // fits, so the scan ends without a conclusion: a single fit found so far might not be
            // the only one.
            if (!match && match.error().kind != NotParticipant && match.error().kind != MatchNotFound &&
                match.error().kind != InvalidRequest) {
                result_.failure = {match_id, match.error()};
                return {};
            }
        }
        conclude_scan(std::move(fitting));
        return {};
    }

    // One fit is confirmed. With two or more, their ids are put up for review and no match is set.
    // With none, the candidate's failure, if there was one, becomes the reason, so that the search
    // is retried later.
    void conclude_scan(std::vector<records::MatchData> fitting) {
        if (fitting.empty()) {
            result_.failure = candidate_failure_;
        } else if (fitting.size() == 1) {
            confirm(std::move(fitting.front()));
        } else {
            result_.link = {result_.link.log_match_id, std::nullopt, records::MatchLinkStatus::PendingReview};
            for (const records::MatchData& match : fitting)
                result_.link.candidate_match_ids.push_back(match.match_id);
        }
    }

    const VerificationRun& run_;
    const records::AttributionEntry& entry_;
    std::optional<std::string> map_;
    std::optional<std::int64_t> start_;
    std::optional<std::int64_t> stop_;
    std::optional<std::string> candidate_id_;
    bool candidate_checked_ = false;
    std::optional<TransientFailure> candidate_failure_;
    /// By match id.
    std::map<std::string, std::int64_t> history_starts_;
    SearchResult result_;
};

} // namespace

Result<SearchResult, Stopped> search_match(const VerificationRun& run, const records::MatchRecord& record,
                                           const records::AttributionEntry& entry) {
    return MatchSearch(run, record, entry).search();
}

std::optional<std::int64_t> recording_start_of(const records::MatchRecord& record) {
    return unix_seconds_of(record.record_started_at);
}

} // namespace quorvine::account
