/*
 * Asks the service for a review or for a match's tactical data in the name of the selected Riot
 * ID. Each action checks the user, builds a Caller, and releases the job permit during the slow
 * call. Another job may change the account meanwhile, so take_permit_back compares the scope
 * generation again before the session is noted as verified and data is returned. The tactical
 * timeline also adds a replay found on this machine.
 */
#include "account/actions/action_job.hpp"

namespace quorvine::account {
namespace {

/// What a call in the name of the selected Riot ID needs.
struct Caller {
    auth::AuthorizedSession session;
    std::uint32_t rid = 0;
};

// The Caller holds its session by value, so it stays usable while the permit is released.
Result<Caller> selected_caller(const ActionJob& job) {
    if (!job.user.selected)
        return fail("Riot ID を選んでください。");
    const std::optional<auth::AuthorizedSession> session = job.state.community.authorized_session();
    if (!session)
        return fail("もう一度 Google でログインしてください。");
    return Caller{*session, *job.user.selected};
}

Result<void> take_permit_back(const ActionJob& job) {
    // The lock comes before the comparison, because waiting for it gives another job time to
    // change the account.
    job.permit.lock();
    return job.require_same_account();
}

CommunityActionResult
request_review(const ActionJob& job,
               const std::function<auth::ApiResult<auth::ReviewOutcome>(const Caller&)>& post) {
    // Missing review information counts as disabled, and an offline user is refused whatever the
    // remembered flag says.
    if (job.user.offline_since || !job.user.review || !job.user.review->enabled)
        return refuse(auth::Refusal{auth::Refusal::Kind::ReviewUnavailable});
    if (!job.user.age_confirmed)
        return refuse(auth::Refusal{auth::Refusal::Kind::AgeRequired});
    const Caller caller = TRY(selected_caller(job));

    job.permit.unlock();
    const auth::ApiResult<auth::ReviewOutcome> reply = post(caller);
    // Done before the reply is examined, so that after an account change neither the result nor
    // the refusal meant for the former account is shown.
    TRY(take_permit_back(job));

    if (!reply)
        return refuse(reply.error());
    const auto* done = std::get_if<auth::ReviewDoneBody>(&*reply);
    // Any successful outcome other than a finished review is reported as still processing.
    if (done == nullptr)
        return json::Object{{"state", "processing"}};
    job.state.community.note_session_verified(caller.session.epoch, done->expires_at);
    return json::Object{{"state", "done"}, {"rid", done->rid}, {"review", done->review}};
}

// Adds either replay_json or replay_notice, so a replay that cannot be read does not fail the
// whole action. Runs without the permit; may_continue lets the reader stop once the account
// changes or the machine is no longer idle.
void add_downloaded_replay(const ActionJob& job, const Caller& caller, const std::string& match_id,
                           json::Value& tactics) {
    const std::optional<Path> replay = tools::downloaded_replay_path(job.replays.local_data_folder, match_id);
    if (!replay)
        return;
    // Null becomes an empty object, so that the replay has somewhere to go. Other values that are
    // not objects are left as they are.
    if (tactics.is_null())
        tactics = json::Object{};
    json::Object* members = tactics.as_object();
    if (members == nullptr)
        return;

    const Result<std::string> timeline = job.replays.reader.read_replay_timeline({
        .replay = *replay,
        .match_id = match_id,
        .scope_generation = job.generation,
        .player_count = tactics["players"].items().size(),
        .may_continue = [&] { return job.is_same_account() && job.replays.is_idle(); },
        .fetch_match = [&]() -> std::optional<json::Value> {
            // Requested only if the reader calls for it; a failed call reaches the reader as no
            // match.
            auto match = job.state.community.client().post_api_match(caller.session.token, match_id);
            return match ? std::optional(std::move(match->data)) : std::nullopt;
        },
    });
    if (timeline)
        (*members)["replay_json"] = *timeline;
    else
        (*members)["replay_notice"] = timeline.error().message;
}

} // namespace

CommunityActionResult carry_out(const ActionJob& job, const community::ReviewMatch& action) {
    return request_review(job, [&](const Caller& caller) {
        return job.state.community.client().post_api_reviews(caller.session.token, caller.rid,
                                                             action.match_id);
    });
}

CommunityActionResult carry_out(const ActionJob& job, const community::ReviewVideo& action) {
    return request_review(job, [&](const Caller& caller) {
        return job.state.community.client().post_api_reviews_video(
            caller.session.token, caller.rid, action.match_id, action.scene, action.video);
    });
}

CommunityActionResult carry_out(const ActionJob& job, const community::TacticalTimeline& action) {
    if (job.user.offline_since)
        return fail("試合の配置を読み込むには接続が必要です。");
    const Caller caller = TRY(selected_caller(job));

    job.permit.unlock();
    auth::ApiResult<auth::OstrelData> tactics =
        job.state.community.client().post_api_tactics(caller.session.token, caller.rid, action.match_id);
    // A refusal returns with the permit still released. Its unique_lock tracks that, so nothing is
    // unlocked twice.
    if (!tactics)
        return refuse(tactics.error());
    // Comes before the permit is taken back, so that reading the replay does not hold up other
    // work on the account.
    add_downloaded_replay(job, caller, action.match_id, tactics->data);
    TRY(take_permit_back(job));

    job.state.community.note_session_verified(caller.session.epoch, tactics->expires_at);
    return std::move(tactics->data);
}

} // namespace quorvine::account
