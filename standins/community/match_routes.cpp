/*
 * Answers the POST requests about matches. A handler first finds the player or match that the
 * request names and checks that it belongs to the account, then has a document built and wraps it
 * with the session's times. A refusal from one of the shared checks leaves the handler at once
 * through `TRY`. Reviews also change the account: they use up the allowance and store scene plans,
 * which the tactics route later gives back.
 */
#include "base/encoding.hpp"
#include "community/documents.hpp"
#include "community/state.hpp"
#include "community/webm.hpp"

#include <algorithm>

namespace quorvine::standin {
namespace {

constexpr std::size_t recent_matches = 20;
constexpr std::size_t most_scenes_per_match = 3;

/// A match, and the place in it of the Riot ID that the request names.
struct OwnMatch {
    // Refers to the entry in the server's state, so it must not outlive that entry.
    const Match& match;
    std::size_t self;
};

Checked<std::string> puuid_of_rid(const Call& call) {
    // A `rid` that is missing or not a number equals no entry and so ends in the same refusal as
    // an unknown one.
    for (const auth::RegisteredRiotId& entry : call.account.profile.riot_ids)
        if (call.body["rid"].as_u64() == entry.rid)
            return entry.puuid;
    return refuse(403, "not_registered");
}

Checked<const Match*> find_match(const Call& call) {
    const auto found = call.state.matches.find(call.text("match_id"));
    if (found == call.state.matches.end())
        return refuse(404, "match_not_found");
    // Points into the state's own map; nothing is copied.
    return &found->second;
}

Checked<OwnMatch> find_own_match(const Call& call) {
    // The Riot ID is checked before the match, so a request that is wrong in both gets
    // `not_registered`.
    const std::string puuid = TRY(puuid_of_rid(call));
    const Match* match = TRY(find_match(call));
    const std::optional<std::size_t> self = match->find_player(puuid);
    if (!self)
        return refuse(403, "not_participant");
    return OwnMatch{*match, *self};
}

/// Newest first.
std::vector<const Match*> matches_of(const Call& call, std::string_view puuid) {
    std::vector<const Match*> matches;
    for (const auto& [id, match] : call.state.matches)
        if (match.find_player(puuid))
            matches.push_back(&match);
    // Matches that started in the same second keep the order they have in the map, so repeated
    // requests list them alike.
    std::ranges::stable_sort(matches, std::greater(), &Match::started_at);
    return matches;
}

Response relay(const Call& call, json::Value data) {
    return json_response(auth::OstrelData{std::move(data), call.state.now(), call.session.expires_at});
}

Answer show_match(Call& call) {
    const Match* match = TRY(find_match(call));
    // This route doesn't read `rid`: it's enough that one of the account's Riot IDs played in the
    // match.
    if (std::ranges::none_of(call.account.profile.riot_ids,
                             [&](const auto& entry) { return match->find_player(entry.puuid).has_value(); }))
        return refuse(403, "not_participant");
    return relay(call, match_document(*match));
}

Answer show_rank_history(Call& call) {
    const std::string puuid = TRY(puuid_of_rid(call));
    return relay(call, rank_history(matches_of(call, puuid), puuid));
}

Answer list_stored_matches(Call& call) {
    const std::string puuid = TRY(puuid_of_rid(call));
    json::Array rows;
    // The place can be taken without a test because `matches_of` keeps only matches that have this
    // player.
    for (const Match* match : matches_of(call, puuid))
        rows.push_back(stored_match_row(*match, *match->find_player(puuid)));
    return relay(call, std::move(rows));
}

Answer list_recent_matches(Call& call) {
    const std::string puuid = TRY(puuid_of_rid(call));
    auth::HistoryResult history{.fetched_at = call.state.now(), .expires_at = call.session.expires_at};
    // The list is newest first, so the cap drops the oldest matches.
    for (const Match* match : matches_of(call, puuid))
        if (history.matches.size() < recent_matches)
            history.matches.push_back(
                {match->id, match->started_at, match->length_sec, match->map, match->mode, match->mode_id});
    return json_response(history);
}

Answer show_tactics(Call& call) {
    const auto [match, self] = TRY(find_own_match(call));
    json::Value timeline = tactical_timeline(match, self);
    // Looking up a match without plans gives an empty object, so `tactical` is present before the
    // first scene is reviewed too.
    timeline.as_object()->emplace("tactical", call.account.plans[match.id]);
    return relay(call, std::move(timeline));
}

/// A match counts against the allowance once.
Checked<OwnMatch> begin_review(Call& call) {
    auth::ReviewAllowance& allowance = call.account.profile.review;
    if (!allowance.enabled)
        return refuse(503, "review_unavailable");
    if (!call.account.profile.age_confirmed)
        return refuse(403, "age_required");
    // The tests that lead to a refusal all come before the match is counted, so a refused request
    // costs nothing here.
    const OwnMatch own = TRY(find_own_match(call));
    if (own.match.rounds.empty())
        return refuse(422, "review_data_unavailable");
    // Has to stand before the quota test: a match that was counted once can be reviewed again even
    // when nothing remains.
    if (call.account.reviews.contains(own.match.id))
        return own;
    if (allowance.remaining == 0)
        return refuse(429, "review_quota");
    // These three change together. With one review remaining, a new match brings it to 0; the next
    // new match gets 429, while this one still passes.
    call.account.reviews.insert(own.match.id);
    ++allowance.used;
    --allowance.remaining;
    return own;
}

Response finished_review(const Call& call, json::Value review) {
    // The number is known to be there, as `begin_review` has already matched it with a registered
    // Riot ID. Call this only after that.
    const auto rid = static_cast<std::uint32_t>(*call.body["rid"].as_u64());
    return json_response(auth::ReviewDoneBody{"done", rid, std::move(review), call.session.expires_at});
}

Answer review_match(Call& call) {
    const auto [match, self] = TRY(begin_review(call));
    return finished_review(call, match_review(match, self));
}

Answer review_scene(Call& call) {
    // A clip that the browser cannot have recorded is refused before it counts against the allowance.
    const std::optional<std::string> clip = base64_decode(call.text("video"));
    // The order matters: the clip must have been decoded before its size and content can be looked
    // at, and the content is examined only within the size limit.
    if (!clip || clip->size() > largest_clip || !is_vp8_webm(*clip))
        return refuse(400, "invalid_request");
    // From here on the match counts as reviewed, whatever becomes of the scene.
    const auto [match, self] = TRY(begin_review(call));
    const std::string scene = call.text("scene");
    const std::optional<json::Value> plan = scene_plan(match, self, scene);
    if (!plan)
        return refuse(400, "invalid_request");
    json::Object& plans = call.account.plans[match.id];
    // Only a scene without a plan meets the limit. With three scenes planned, asking for one of
    // them again replaces its plan, while a fourth is refused.
    if (!plans.contains(scene) && plans.size() >= most_scenes_per_match)
        return refuse(422, "review_scene_limit");
    plans[scene] = *plan;
    // Gives all the plans of this match so far, not just the new one.
    return finished_review(call, json::Object{{"tactical", plans}});
}

constexpr Route routes[] = {
    {"POST", "/api/match", show_match},
    {"POST", "/api/rank-history", show_rank_history},
    {"POST", "/api/stored-matches", list_stored_matches},
    {"POST", "/api/history", list_recent_matches},
    {"POST", "/api/tactics", show_tactics},
    {"POST", "/api/reviews", review_match},
    {"POST", "/api/reviews/video", review_scene},
};

} // namespace

// The table lives as long as the program, so the span stays valid.
std::span<const Route> match_routes() {
    return routes;
}

} // namespace quorvine::standin
