#pragma once

#include "account/services.hpp"
#include "base/date_time.hpp"
#include "base/told_once.hpp"

namespace quorvine::account {

struct SyncNotSignedIn {};
struct SyncNotDue {};

struct SyncRan {
    /// The first failure of the two downloads.
    std::optional<auth::MatchDataError> error;
    /// It was the selected Riot ID's turn.
    bool selected = false;
    bool session_invalid = false;
};

using DailySyncOutcome = std::variant<SyncNotSignedIn, SyncNotDue, SyncRan>;

/// Downloads each Riot ID's stored matches and rank history once a day.
class DailySync {
public:
    explicit DailySync(MonotonicClock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

    /// Handles at most one Riot ID: the selected one whenever it is due, the others with pauses between.
    DailySyncOutcome daily_sync(const CommunityServices& services, const DateTime& now);

    /// Ends the pause.
    void reset_daily_sync() { last_attempt_.set({}); }

private:
    struct Attempt {
        std::string user_id;
        std::chrono::steady_clock::time_point ended;
    };

    bool is_pausing(const std::string& user_id) const;

    MonotonicClock clock_;
    Guarded<std::optional<Attempt>> last_attempt_;
    // A disk that refuses the cache's saves fails each pass's sync in the same words.
    ToldOnce stored_matches_failure_;
    ToldOnce rank_history_failure_;
};

/// The sentence that the user sees for a failed sync.
std::string sync_problem_message(const auth::MatchDataError& error);

} // namespace quorvine::account
