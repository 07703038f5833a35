/*
 * Fetches match data for one game account and turns the replies into records. The list requests
 * first resolve the account's registered rid. They and the single-match request then go through
 * call, which heeds the cooldown, uses the current session and reports success or failure to the
 * community manager. Lists lose their unusable rows, whereas a single match fails as a whole if
 * any part checked here is wrong.
 */
#include "account/match_data_requester.hpp"

#include "account/relayed/history_rows.hpp"
#include "account/relayed/match_document.hpp"
#include "base/text.hpp"
#include "game/ids.hpp"

#include <algorithm>

namespace quorvine::account {
namespace {

using auth::CommunityClient;

auth::MatchDataError session_invalid() {
    return {auth::MatchDataError::Kind::SessionInvalid};
}

auth::MatchDataError malformed_reply() {
    return auth::network_or_server_error("サーバーの試合データ形式が不正です");
}

// Null passes as an empty list, while any other value that is not an array fails as malformed. A
// row is skipped if parse_row yields nothing or its match ID is not a canonical UUID.
template <class Row>
MatchDataResult<std::vector<Row>> parse_rows(const json::Value& data,
                                             std::optional<Row> (*parse_row)(const json::Value&)) {
    if (!data.as_array() && !data.is_null())
        return fail(malformed_reply());
    std::vector<Row> rows;
    for (const json::Value& item : data.items())
        if (std::optional<Row> row = parse_row(item); row && game::is_canonical_uuid(row->match_id))
            rows.push_back(std::move(*row));
    return rows;
}

// Accepts 1 to 100 ASCII letters, digits, hyphens or underscores.
bool has_plain_puuid(const records::PlayerData& player) {
    constexpr std::size_t longest_puuid = 100;
    const auto is_allowed = [](char c) { return is_ascii_alphanumeric(c) || c == '-' || c == '_'; };
    return !player.puuid.empty() && player.puuid.size() <= longest_puuid &&
           std::ranges::all_of(player.puuid, is_allowed);
}

} // namespace

// Takes the client method as a member pointer, so that each kind of request shares the same
// cooldown, session and error handling.
template <class Reply, class Argument>
MatchDataResult<Reply>
MatchDataRequester::call(auth::ApiResult<Reply> (CommunityClient::*endpoint)(const Secret&, Argument) const,
                         Argument argument) const {
    // Comes first, so that nothing is sent while the cooldown runs.
    TRY(cooldown_.check());
    const std::optional<auth::AuthorizedSession> session = community_.authorized_session();
    if (!session)
        return fail(session_invalid());

    auth::ApiResult<Reply> reply = (community_.client().*endpoint)(session->token, argument);
    if (!reply) {
        // The epoch is that of the session used for the call, which tells the manager which
        // sign-in the error belongs to even if another has replaced it meanwhile.
        community_.apply_api_error(session->epoch, reply.error());
        // The mapping has a side effect: it may start or extend the cooldown that the next call
        // meets in check.
        return fail(cooldown_.map_match_data_error(reply.error()));
    }
    community_.note_session_verified(session->epoch, reply->expires_at);
    return std::move(*reply);
}

MatchDataResult<std::vector<records::RankPoint>> MatchDataRequester::request_rank_history() const {
    const std::uint32_t rid = TRY(registered_rid());
    const auth::OstrelData reply = TRY(call(&CommunityClient::post_api_rank_history, rid));
    return parse_rows(reply.data, parse_api_rank_point);
}

MatchDataResult<std::vector<records::StoredMatch>> MatchDataRequester::request_stored_matches() const {
    const std::uint32_t rid = TRY(registered_rid());
    const auth::OstrelData reply = TRY(call(&CommunityClient::post_api_stored_matches, rid));
    std::vector<records::StoredMatch> rows = TRY(parse_rows(reply.data, parse_api_stored_matches));
    // Keeps only the rows of this account's own player, compared by exact puuid.
    std::erase_if(rows, [&](const records::StoredMatch& row) { return row.puuid != puuid_; });
    return rows;
}

MatchDataResult<std::vector<auth::HistoryEntry>> MatchDataRequester::request_match_history() const {
    const std::uint32_t rid = TRY(registered_rid());
    std::vector<auth::HistoryEntry> rows = TRY(call(&CommunityClient::post_api_history, rid)).matches;
    // This reply arrives already typed, so it skips parse_rows and needs only the match ID test.
    std::erase_if(rows, [](const auth::HistoryEntry& row) { return !game::is_canonical_uuid(row.match_id); });
    return rows;
}

MatchDataResult<records::MatchData> MatchDataRequester::check_participation(std::string_view match_id) const {
    // A malformed ID is refused here and costs no request.
    if (!game::is_canonical_uuid(match_id))
        return fail(auth::invalid_request("試合 ID の形式が不正です"));
    const auth::OstrelData reply = TRY(call(&CommunityClient::post_api_match, match_id));
    std::optional<records::MatchData> match = parse_api_match(reply.data);
    // The reply must be about the match asked for. The test for no players is needed because
    // all_of is true for an empty list.
    if (!match || match->match_id != match_id || match->players.empty() ||
        !std::ranges::all_of(match->players, has_plain_puuid))
        return fail(malformed_reply());
    return std::move(*match);
}

// Tells apart two reasons for having no rid: without a signed-in user the session is invalid,
// while a signed-in user simply has not registered this account. Callers pass the error on before
// any request is made.
MatchDataResult<std::uint32_t> MatchDataRequester::registered_rid() const {
    if (const std::optional<std::uint32_t> rid = community_.find_registered_riot_id(puuid_))
        return *rid;
    if (!std::holds_alternative<auth::SignedIn>(community_.account_status()))
        return fail(session_invalid());
    return fail(auth::to_match_data_error(auth::Refusal{auth::Refusal::Kind::NotRegistered}));
}

} // namespace quorvine::account
