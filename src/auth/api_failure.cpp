/*
 * Turns unsuccessful replies of the service into typed failures and log texts.
 * `classify_api_failure` looks up the status and the code from the body in `refusal_rules`; a
 * match becomes a `Refusal`, anything else a `MatchDataError`. `to_match_data_error` reduces
 * refusals to what the match-data workflows tell apart and reads the same table backwards, from
 * kind to code. `adjust_admin_failure` then rewords failures of administrator calls.
 */
#include "auth/api_failure.hpp"

#include "json/table.hpp"

#include <algorithm>

namespace quorvine::auth {
namespace {

struct ErrorBody {
    std::string code;
    std::string message;
};
// The message may be missing, since the code alone is enough to find a rule.
JSON_RECORD(ErrorBody, JSON_FIELD(code), JSON_FIELD(message).or_default())

struct ErrorEnvelope {
    ErrorBody error;
};
JSON_RECORD(ErrorEnvelope, JSON_FIELD(error))

struct RefusalRule {
    std::uint16_t status;
    /// Empty for any code.
    std::string_view code;
    Refusal::Kind kind;
    // Where this is false, a wait sent with the reply is dropped.
    bool keeps_retry_after = false;
};

/// The first rule that fits holds.
constexpr RefusalRule refusal_rules[] = {
    {400, "invite_invalid", Refusal::Kind::InviteInvalid},
    {400, "candidate_invalid", Refusal::Kind::CandidateInvalid},
    {401, "account_deleted", Refusal::Kind::AccountDeleted},
    {401, "", Refusal::Kind::Unauthorized},
    {403, "forbidden", Refusal::Kind::Forbidden},
    {403, "age_required", Refusal::Kind::AgeRequired},
    {403, "not_registered", Refusal::Kind::NotRegistered},
    {403, "not_participant", Refusal::Kind::NotParticipant},
    {403, "consent_required", Refusal::Kind::ConsentRequired},
    {404, "match_not_found", Refusal::Kind::MatchNotFound},
    {404, "account_not_found", Refusal::Kind::AccountNotFound},
    {409, "match_pending", Refusal::Kind::MatchPending, true},
    {409, "riot_id_limit", Refusal::Kind::RiotIdLimit},
    {409, "review_owner_removed", Refusal::Kind::ReviewOwnerRemoved},
    {422, "review_scene_limit", Refusal::Kind::ReviewSceneLimit},
    {422, "review_data_unavailable", Refusal::Kind::ReviewDataUnavailable},
    {429, "review_quota", Refusal::Kind::ReviewQuota},
    {429, "", Refusal::Kind::RateLimited, true},
    {502, "", Refusal::Kind::BadGateway},
    {503, "maintenance", Refusal::Kind::Maintenance, true},
    {503, "review_unavailable", Refusal::Kind::ReviewUnavailable, true},
};

} // namespace

MatchDataError network_or_server_error(std::string message) {
    return {MatchDataError::Kind::NetworkOrServerError, std::move(message)};
}

MatchDataError invalid_request(std::string message) {
    return {MatchDataError::Kind::InvalidRequest, std::move(message)};
}

std::string match_data_error_text(const MatchDataError& error) {
    using enum MatchDataError::Kind;
    switch (error.kind) {
    case SessionInvalid:
        return "セッションが無効です（session_invalid）";
    case NotParticipant:
        return "本人が参加していない試合です（not_participant）";
    case MatchNotFound:
        return "試合が見つかりません（match_not_found）";
    case ShardUnknown:
        return "シャードが不明です（shard_unknown）";
    case UpstreamRateLimited:
        // A wait of 30 gives "retry_after=Some(30)", a missing one "retry_after=None".
        return fmt::format("レート制限中です（retry_after={}）",
                           error.retry_after ? fmt::format("Some({})", *error.retry_after) : "None");
    case UpstreamAuthError:
        return "上流 API の認証障害です（upstream_auth_error）";
    case InvalidRequest:
        return "不正な要求です: " + error.message;
    case CacheUnusable:
        return error.message;
    case NetworkOrServerError:
        break;
    }
    return "通信またはサーバー障害です: " + error.message;
}

bool is_refusal(const ApiFailure& failure, Refusal::Kind kind) {
    const auto* refusal = std::get_if<Refusal>(&failure);
    return refusal != nullptr && refusal->kind == kind;
}

ApiFailure classify_api_failure(const ApiReply& reply) {
    // A body that is not such an envelope leaves code and message empty. Rules for any code still
    // fit, so a 502 with an HTML page becomes `BadGateway`.
    ErrorBody error = json::parse<ErrorEnvelope>(reply.body).value_or(ErrorEnvelope{}).error;
    // Within a status, rules with a code must stand before the one for any code: 429 with
    // "review_quota" gives `ReviewQuota`, 429 with another code `RateLimited`. A 403 with an
    // unknown code fits no rule and goes on below.
    for (const RefusalRule& rule : refusal_rules)
        if (rule.status == reply.status && (rule.code.empty() || rule.code == error.code))
            return Refusal{rule.kind, rule.keeps_retry_after ? reply.retry_after : std::nullopt};
    if (error.message.empty())
        error.message = fmt::format("HTTP {}", reply.status);
    if (reply.status == 400)
        return invalid_request(error.message);
    // A 500 without a readable body reads "HTTP 500 (): HTTP 500".
    return network_or_server_error(fmt::format("HTTP {} ({}): {}", reply.status, error.code, error.message));
}

MatchDataError to_match_data_error(const ApiFailure& failure) {
    const auto* refusal = std::get_if<Refusal>(&failure);
    if (!refusal)
        return std::get<MatchDataError>(failure);
    using enum Refusal::Kind;
    switch (refusal->kind) {
    case Unauthorized:
    case AccountDeleted:
        return {MatchDataError::Kind::SessionInvalid};
    case NotParticipant:
        return {MatchDataError::Kind::NotParticipant};
    case MatchNotFound:
        return {MatchDataError::Kind::MatchNotFound};
    // A pending match is reported like a rate limit, since both carry a wait after which the call
    // can be repeated.
    case MatchPending:
    case RateLimited:
        return {.kind = MatchDataError::Kind::UpstreamRateLimited, .retry_after = refusal->retry_after};
    case NotRegistered:
        return network_or_server_error("Riot ID の登録が変わりました");
    case BadGateway:
        return network_or_server_error("試合データを取得できませんでした");
    case Maintenance:
        return network_or_server_error("メンテナンス中です");
    default:
        // The message is the service's code, found by kind: `AgeRequired` gives "age_required".
        // The entry is dereferenced at once, so a kind that gets here must have a rule; a new kind
        // needs a rule or a case of its own.
        return invalid_request(
            std::string(std::ranges::find(refusal_rules, refusal->kind, &RefusalRule::kind)->code));
    }
}

ApiFailure adjust_admin_failure(ApiFailure failure, std::uint16_t status, std::string_view subject) {
    // On these calls a 403 means `Forbidden`, whatever code came with it, even one that fits no
    // rule.
    if (status == 403)
        return Refusal{Refusal::Kind::Forbidden};
    const auto* error = std::get_if<MatchDataError>(&failure);
    if (error && error->kind == MatchDataError::Kind::NetworkOrServerError)
        return network_or_server_error(fmt::format("{}の応答を処理できません (HTTP {})", subject, status));
    if (error && error->kind == MatchDataError::Kind::InvalidRequest)
        return invalid_request(fmt::format("{}の入力が不正です", subject));
    // Refusals pass unchanged, since they hold a kind and a wait but no text from the service.
    return failure;
}

} // namespace quorvine::auth
