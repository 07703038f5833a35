/*
 * Runs the daily downloads for at most one Riot ID per call and words their errors for the user.
 * The session gives the Riot IDs in order; the first one that is due is synced, and the time at
 * which its sync ended is kept so that Riot IDs other than the selected one wait a while before
 * the next sync.
 */
#include "account/sync/daily_sync.hpp"

#include "account/sync/account_downloads.hpp"

namespace quorvine::account {
namespace {

using enum auth::MatchDataError::Kind;

constexpr std::chrono::seconds pause_between_riot_ids{65};

SyncRan sync_riot_id(const AccountDownloads& downloads, bool selected, ToldOnce& stored_matches_failure,
                     ToldOnce& rank_history_failure) {
    SyncRan ran{.selected = selected};
    const auto note = [&](const MatchDataResult<void>& fetched, std::string_view what, ToldOnce& told) {
        if (fetched) {
            told.settle();
            return;
        }
        told.tell("{}を取れない: {}", what, auth::match_data_error_text(fetched.error()));
        ran.error = ran.error.value_or(fetched.error());
        // Plain assignment is enough: once the session is invalid the rank history is not fetched,
        // so no later result can clear the flag.
        ran.session_invalid = fetched.error().kind == SessionInvalid;
    };
    note(downloads.fetch_stored_matches(), "保存済みの成績", stored_matches_failure);
    if (!ran.session_invalid)
        note(downloads.fetch_rank_history(), "ランク履歴", rank_history_failure);
    return ran;
}

} // namespace

DailySyncOutcome DailySync::daily_sync(const CommunityServices& services, const DateTime& now) {
    const std::optional<auth::CommitGuard> session = services.community.begin_commit();
    if (!session)
        return SyncNotSignedIn{};

    for (const auth::RegisteredRiotId& riot_id : ordered_riot_ids(*session)) {
        const bool selected = riot_id.rid == session->selected;
        // This ends the whole pass, so the selected Riot ID is exempt from the pause only if it
        // comes before the others. A call that ends here reports SyncNotDue.
        if (!selected && is_pausing(session->user_id))
            break;
        const AccountDownloads downloads(services, session->user_id, riot_id.puuid, now);
        if (downloads.is_daily_fetch_due()) {
            const SyncRan ran =
                sync_riot_id(downloads, selected, stored_matches_failure_, rank_history_failure_);
            // Set after the downloads, even when they failed, so the pause counts from their end:
            // after an end at 100 s, another Riot ID waits until 165 s.
            last_attempt_.set(Attempt{session->user_id, clock_()});
            return ran;
        }
    }
    return SyncNotDue{};
}

bool DailySync::is_pausing(const std::string& user_id) const {
    const std::optional<Attempt> last = last_attempt_.copy();
    return last && last->user_id == user_id && clock_() - last->ended < pause_between_riot_ids;
}

std::string sync_problem_message(const auth::MatchDataError& error) {
    switch (error.kind) {
    case SessionInvalid:
        return "ログインの期限が切れました。もう一度ログインしてください。";
    case NotParticipant:
    case MatchNotFound:
    case InvalidRequest:
        return "試合データを取得できませんでした。設定の Riot ID を確かめてください。";
    case UpstreamRateLimited:
        // An error may carry no waiting time; the sentence without a number covers that case.
        if (error.retry_after)
            return fmt::format("試合データの取得が混み合っています（約 {} 秒後に再試行できます）。",
                               *error.retry_after);
        return "試合データの取得が混み合っています。しばらく待ってから自動で再試行します。";
    case CacheUnusable:
        return fmt::format("{}。ディスクの空き容量と状態を確かめてください。", error.message);
    case ShardUnknown:
    case UpstreamAuthError:
    case NetworkOrServerError:
        break;
    }
    return "試合データをサーバーから取得できませんでした。接続を確かめてしばらくお待ちください。";
}

} // namespace quorvine::account
