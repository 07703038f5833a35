/*
 * Carries out what users do to their own account, from signing out and managing Riot IDs to
 * deleting it. Each action calls the community manager under the job permit and hands the outcome,
 * good or bad, to commit_after, which also supplies the error to return. Input refused here
 * returns before either call, so it commits nothing. Only the Riot ID search yields data.
 */
#include "account/actions/action_job.hpp"
#include "account/session/commit.hpp"
#include "json/json.hpp"

namespace quorvine::account {
namespace {

template <class T>
CommunityActionResult answer_without_data(const ActionJob& job, const auth::AuthResult<T>& outcome) {
    TRY(commit_after(job.state, outcome));
    return std::nullopt;
}

// Checks against the Riot IDs the user had when the action began, so an unknown rid never reaches
// the community manager.
Result<void> require_registered(const ActionJob& job, std::uint32_t rid) {
    if (std::ranges::count(job.user.riot_ids, rid, &auth::RiotIdSummary::rid) == 0)
        return refuse(auth::Refusal{auth::Refusal::Kind::NotRegistered});
    return {};
}

} // namespace

CommunityActionResult carry_out(const ActionJob& job, const community::Logout&) {
    return answer_without_data(job, job.state.community.logout_session());
}

CommunityActionResult carry_out(const ActionJob& job, const community::RetryOnline&) {
    return answer_without_data(job, job.state.community.refresh_account(true));
}

CommunityActionResult carry_out(const ActionJob& job, const community::Search& action) {
    const std::optional<std::string> riot_id = auth::parse_riot_id(action.riot_id);
    if (!riot_id)
        return fail(
            "Riot ID は「名前#タグ」の形で入力してください。名前は 3〜16 文字、タグは 3〜5 文字です。");
    const auth::AuthResult<auth::RiotIdCandidate> candidate = job.state.community.search_riot_id(*riot_id);
    // TRY leaves on a failure, which is what allows the candidate to be dereferenced below.
    TRY(commit_after(job.state, candidate));
    return json::to_value(*candidate);
}

CommunityActionResult carry_out(const ActionJob& job, const community::ConfirmRiotId& action) {
    return answer_without_data(job, job.state.community.confirm_riot_id(action.candidate_id, action.consent));
}

CommunityActionResult carry_out(const ActionJob& job, const community::SelectRiotId& action) {
    TRY(require_registered(job, action.rid));
    return answer_without_data(job, job.state.community.select_riot_id(action.rid));
}

CommunityActionResult carry_out(const ActionJob& job, const community::RemoveRiotId& action) {
    TRY(require_registered(job, action.rid));
    return answer_without_data(job, job.state.community.remove_riot_id(action.rid));
}

// A user who keeps the local cache is entered in keep_user_ids before the request. The entry stays
// after a successful deletion, so that the commit can find it.
CommunityActionResult carry_out(const ActionJob& job, const community::DeleteAccount& action) {
    // Noted beforehand, since another thread's commit may be the first to see the deletion.
    if (!action.delete_local_cache)
        job.state.cache.lock()->keep_user_ids.insert(job.user.user_id);
    const auth::AuthResult<std::string> deleted = job.state.community.delete_account();
    // Withdrawn before the commit, so that no mark remains for an account that still exists. The
    // cache is locked only for each single statement, not during the request.
    if (!deleted)
        job.state.cache.lock()->keep_user_ids.erase(job.user.user_id);
    return answer_without_data(job, deleted);
}

CommunityActionResult carry_out(const ActionJob& job, const community::ConfirmAge&) {
    return answer_without_data(job, job.state.community.confirm_age());
}

} // namespace quorvine::account
