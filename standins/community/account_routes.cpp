/*
 * Answers the requests of a signed-in account: its profile, logout, deletion, age confirmation and
 * Riot IDs. The handlers work on the account, session and shared state that the Call carries, and
 * account_routes exposes them as a table of methods and paths. Adding a Riot ID takes two
 * requests: a search stores a candidate under a random id, and a confirmation with that id and the
 * user's consent registers it.
 */
#include "base/text.hpp"
#include "community/state.hpp"

namespace quorvine::standin {
namespace {

constexpr std::size_t most_riot_ids = 5;
constexpr std::int64_t candidate_lifetime_seconds = 600;

Answer log_out(Call& call) {
    // Sessions are keyed by token, so the account's other sessions stay.
    call.state.sessions.erase(call.token);
    return Response{204};
}

Answer show_profile(Call& call) {
    // A copy, so the month and the session's expiry go into the answer without changing the stored
    // account.
    auth::MeResult profile = call.account.profile;
    // Relies on the text starting with year and month, as in "2031-04", which is seven characters.
    profile.review.month = format_date_and_time(call.state.clock()).substr(0, 7);
    profile.expires_at = call.session.expires_at;
    return json_response(profile);
}

Answer delete_account(Call& call) {
    // Only marks the account; its entry, sessions and Riot IDs are not removed here.
    call.account.is_deleted = true;
    return json_response(json::Object{});
}

Answer confirm_age(Call& call) {
    if (call.body["confirm"].as_bool() != true)
        return refuse(400, "invalid_request");
    call.account.profile.age_confirmed = true;
    return Response{204};
}

Answer search_riot_id(Call& call) {
    // The request is lowered before the lookup, so the keys of `players` must be in lower case to
    // be found.
    const auto found = call.state.players.find(ascii_lower(call.text("riot_id")));
    if (found == call.state.players.end())
        return refuse(404, "account_not_found");
    const std::string id = random_token();
    // The player is copied under the new id, which is what confirm_riot_id takes it out by. In the
    // answer below, a tier of 3 gives 40 + 3 * 7 = 61.
    const Player& player = call.state.candidates[id] = found->second;
    return json_response(auth::RiotIdCandidate{id, player.name, player.tag, "ap", 40 + player.tier * 7,
                                               call.state.now() + candidate_lifetime_seconds,
                                               call.session.expires_at});
}

Answer confirm_riot_id(Call& call) {
    // Checked before the candidate is taken out, so a refusal for lack of consent leaves the id
    // usable.
    if (call.body["consent"].as_bool() != true)
        return refuse(403, "consent_required");
    // extract removes the candidate, so an id works once. Even if the limit below then refuses it,
    // a new search is needed.
    const auto candidate = call.state.candidates.extract(call.text("candidate_id"));
    if (!candidate)
        return refuse(400, "candidate_invalid");
    // Comes before the limit, so confirming a player who is already registered returns the
    // existing entry even when the account holds five. A sixth different player gets 409.
    for (const auth::RegisteredRiotId& registered : call.account.profile.riot_ids)
        if (registered.puuid == candidate.mapped().puuid)
            return json_response(auth::ConfirmResult{registered, call.session.expires_at});
    if (call.account.profile.riot_ids.size() >= most_riot_ids)
        return refuse(409, "riot_id_limit");
    return json_response(auth::ConfirmResult{call.state.register_riot_id(call.account, candidate.mapped()),
                                             call.session.expires_at});
}

Answer remove_riot_id(Call& call) {
    // Looks only in the caller's own list, so another account's entry is answered like an unknown
    // one, with 403.
    if (std::erase_if(call.account.profile.riot_ids,
                      [&](const auto& entry) { return entry.rid == call.number; }) == 0)
        return refuse(403, "not_registered");
    return Response{204};
}

// Static storage keeps the span that account_routes returns valid for the whole run.
constexpr Route routes[] = {
    {"POST", "/auth/logout", log_out},
    {"GET", "/api/me", show_profile},
    {"DELETE", "/api/me", delete_account},
    {"POST", "/api/age-confirm", confirm_age},
    {"POST", "/api/riot-ids/search", search_riot_id},
    {"POST", "/api/riot-ids/confirm", confirm_riot_id},
    {"DELETE", "/api/riot-ids/*", remove_riot_id},
};

} // namespace

std::span<const Route> account_routes() {
    return routes;
}

} // namespace quorvine::standin
