#include "auth/community_client.hpp"
#include "auth/secret_json.hpp"
#include "base/scope_exit.hpp"
#include "game/ids.hpp"

#include <algorithm>

namespace quorvine::auth {
namespace {

using Statuses = std::initializer_list<std::uint16_t>;

constexpr std::string_view invite_subject = "招待コード";
constexpr std::string_view email_subject = "メールアドレス";

/// A value takes two bytes in a reply and up to a hundred in memory, so the cap on a reply's size alone
/// would let one fill gigabytes. The largest honest replies hold a tenth of this.
constexpr std::ptrdiff_t most_values = 1'000'000;

/// An object of the given keys (the string literals) and values, in that order.
template <class... KeysAndValues>
std::string body_of(const KeysAndValues&... members) {
    json::Writer writer;
    const auto add = [&](const auto& item) {
        if constexpr (std::is_array_v<std::remove_reference_t<decltype(item)>>)
            writer.key(item);
        else
            json::write(writer, item);
    };
    writer.begin_object();
    (add(members), ...);
    writer.end_object();
    return std::move(writer).finish();
}

ApiResult<void> expect_status(const ApiReply& reply, Statuses accepted) {
    if (std::ranges::find(accepted, reply.status) == accepted.end())
        return fail(classify_api_failure(reply));
    return {};
}

bool has_too_many_values(std::string_view body) {
    return std::ranges::count_if(body, [](char c) { return c == ',' || c == '[' || c == '{'; }) > most_values;
}

tl::unexpected<MatchDataError> unreadable(std::string_view reason) {
    return fail(network_or_server_error(fmt::format("サーバーの応答を読めません: {}", reason)));
}

template <class Record>
ApiResult<Record> read_record(ApiReply reply, Statuses accepted = {200}) {
    const ScopeExit wipe([&] { wipe_secret(reply.body); });
    TRY(expect_status(reply, accepted));
    if (has_too_many_values(reply.body))
        return unreadable("too many values");
    Result<Record> record = std::same_as<Record, ExchangeResult> ? parse_secret_json<Record>(reply.body)
                                                                 : json::parse<Record>(reply.body);
    if (!record)
        return unreadable(record.error().message);
    return std::move(*record);
}

template <class Record>
ApiResult<Record> read_admin_record(ApiReply reply, std::string_view subject, Statuses accepted = {200}) {
    const std::uint16_t status = reply.status;
    ApiResult<Record> record = read_record<Record>(std::move(reply), accepted);
    if (!record)
        return fail(adjust_admin_failure(record.error(), status, subject));
    return record;
}

ApiResult<CommunityClient::SessionExpiry> read_session_expiry(const ApiReply& reply) {
    TRY(expect_status(reply, {200, 204}));
    return reply.session_expires_at;
}

ApiResult<void> check_match_id(std::string_view match_id) {
    if (!game::is_canonical_uuid(match_id))
        return fail(invalid_request("試合 ID の形が違います"));
    return {};
}

} // namespace

ApiResult<ExchangeResult> CommunityClient::post_auth_exchange(const Secret& otc,
                                                              const Secret& code_verifier) const {
    return read_record<ExchangeResult>(TRY(send_api_request(
        "POST", "/auth/exchange", std::nullopt, body_of("otc", otc, "code_verifier", code_verifier))));
}

ApiResult<void> CommunityClient::post_auth_logout(const Secret& token) const {
    const ApiReply reply = TRY(send_api_request("POST", "/auth/logout", token));
    return expect_status(reply, {200, 204});
}

ApiResult<MeResult> CommunityClient::get_api_me(const Secret& token, bool touch) const {
    return read_record<MeResult>(
        TRY(send_api_request("GET", touch ? "/api/me?touch=1" : "/api/me?touch=0", token)));
}

ApiResult<void> CommunityClient::delete_api_me(const Secret& token) const {
    const ApiReply reply = TRY(send_api_request("DELETE", "/api/me", token));
    ApiResult<void> deleted = expect_status(reply, {200});
    if (!deleted && is_refusal(deleted.error(), Refusal::Kind::AccountDeleted))
        return {};
    return deleted;
}

ApiResult<CommunityClient::SessionExpiry> CommunityClient::post_api_age_confirm(const Secret& token) const {
    return read_session_expiry(
        TRY(send_api_request("POST", "/api/age-confirm", token, body_of("confirm", true))));
}

ApiResult<RiotIdCandidate> CommunityClient::post_api_riot_ids_search(const Secret& token,
                                                                     std::string_view riot_id) const {
    const std::optional<std::string> normalized = parse_riot_id(riot_id);
    if (!normalized)
        return fail(invalid_request("Riot ID は「名前#タグ」の形で入れてください"));
    return read_record<RiotIdCandidate>(
        TRY(send_api_request("POST", "/api/riot-ids/search", token, body_of("riot_id", *normalized))));
}

ApiResult<ConfirmResult> CommunityClient::post_api_riot_ids_confirm(const Secret& token,
                                                                    std::string_view candidate_id,
                                                                    bool consent) const {
    const std::string body = body_of("candidate_id", candidate_id, "consent", consent);
    return read_record<ConfirmResult>(TRY(send_api_request("POST", "/api/riot-ids/confirm", token, body)));
}

ApiResult<CommunityClient::SessionExpiry> CommunityClient::delete_api_riot_id(const Secret& token,
                                                                              std::uint32_t rid) const {
    return read_session_expiry(TRY(send_api_request("DELETE", fmt::format("/api/riot-ids/{}", rid), token)));
}

ApiResult<OstrelData> CommunityClient::post_api_match(const Secret& token, std::string_view match_id) const {
    TRY(check_match_id(match_id));
    return read_record<OstrelData>(
        TRY(send_api_request("POST", "/api/match", token, body_of("match_id", match_id))));
}

ApiResult<OstrelData> CommunityClient::post_api_rank_history(const Secret& token, std::uint32_t rid) const {
    return read_record<OstrelData>(
        TRY(send_api_request("POST", "/api/rank-history", token, body_of("rid", rid))));
}

ApiResult<OstrelData> CommunityClient::post_api_stored_matches(const Secret& token, std::uint32_t rid) const {
    return read_record<OstrelData>(
        TRY(send_api_request("POST", "/api/stored-matches", token, body_of("rid", rid))));
}

ApiResult<OstrelData> CommunityClient::post_api_tactics(const Secret& token, std::uint32_t rid,
                                                        std::string_view match_id) const {
    return read_record<OstrelData>(
        TRY(send_api_request("POST", "/api/tactics", token, body_of("rid", rid, "match_id", match_id))));
}

ApiResult<HistoryResult> CommunityClient::post_api_history(const Secret& token, std::uint32_t rid) const {
    return read_record<HistoryResult>(
        TRY(send_api_request("POST", "/api/history", token, body_of("rid", rid))));
}

ApiResult<ReviewOutcome> CommunityClient::post_api_reviews(const Secret& token, std::uint32_t rid,
                                                           std::string_view match_id) const {
    return post_review(token, "/api/reviews", match_id, body_of("rid", rid, "match_id", match_id));
}

ApiResult<ReviewOutcome> CommunityClient::post_api_reviews_video(const Secret& token, std::uint32_t rid,
                                                                 std::string_view match_id,
                                                                 std::string_view scene,
                                                                 std::string_view video) const {
    return post_review(token, "/api/reviews/video", match_id,
                       body_of("match_id", match_id, "rid", rid, "scene", scene, "video", video));
}

ApiResult<ReviewOutcome> CommunityClient::post_review(const Secret& token, std::string_view path,
                                                      std::string_view match_id, std::string body) const {
    TRY(check_match_id(match_id));
    ApiReply reply = TRY(send_api_request("POST", path, token, std::move(body)));
    if (reply.status == 202)
        return ReviewAccepted{};
    ReviewDoneBody done = TRY(read_record<ReviewDoneBody>(std::move(reply)));
    if (done.state != "done")
        return fail(network_or_server_error("AI レビューの応答の state が違います: " + done.state));
    return done;
}

ApiResult<AdminInviteList> CommunityClient::get_api_admin_invites(const Secret& token) const {
    return read_admin_record<AdminInviteList>(TRY(send_api_request("GET", "/api/admin/invites", token)),
                                              invite_subject);
}

ApiResult<CreatedInvite> CommunityClient::post_api_admin_invites(const Secret& token, std::uint32_t seats,
                                                                 std::uint32_t hours,
                                                                 std::string_view label) const {
    const std::string body = body_of("hours", hours, "label", label, "seats", seats);
    ApiReply reply = TRY(send_api_request("POST", "/api/admin/invites", token, body));
    return read_admin_record<CreatedInvite>(std::move(reply), invite_subject, {201});
}

ApiResult<RevokedInvite> CommunityClient::post_api_admin_invite_revoke(const Secret& token,
                                                                       std::uint64_t id) const {
    const std::string path = fmt::format("/api/admin/invites/{}/revoke", id);
    return read_admin_record<RevokedInvite>(TRY(send_api_request("POST", path, token, "{}")), invite_subject);
}

ApiResult<AdminAllowedEmailList> CommunityClient::get_api_admin_allowed_emails(const Secret& token) const {
    return read_admin_record<AdminAllowedEmailList>(
        TRY(send_api_request("GET", "/api/admin/allowed-emails", token)), email_subject);
}

ApiResult<AddedAllowedEmail> CommunityClient::post_api_admin_allowed_emails(const Secret& token,
                                                                            std::string_view email,
                                                                            std::string_view label) const {
    const ApiReply reply = TRY(send_api_request("POST", "/api/admin/allowed-emails", token,
                                                body_of("email", email, "label", label)));
    const auto added = TRY(read_admin_record<AddedAllowedEmailBody>(reply, email_subject, {200, 201}));
    return AddedAllowedEmail{added.email, reply.status == 201};
}

ApiResult<void> CommunityClient::delete_api_admin_allowed_email(const Secret& token, std::uint64_t id) const {
    const ApiReply reply =
        TRY(send_api_request("DELETE", fmt::format("/api/admin/allowed-emails/{}", id), token));
    if (reply.status != 204)
        return fail(adjust_admin_failure(classify_api_failure(reply), reply.status, email_subject));
    return {};
}

} // namespace quorvine::auth
