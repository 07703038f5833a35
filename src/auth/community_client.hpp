#pragma once

#include "auth/admin_replies.hpp"
#include "auth/auth_error.hpp"
#include "auth/replies.hpp"
#include "platform/https.hpp"

#include <functional>

namespace quorvine::auth {

using HttpTransport = std::function<Result<platform::HttpsReply>(const platform::HttpsRequest&)>;

struct ClientConfig {
    std::string base_url;
    // Each is sent only when it is well-formed.
    std::string app_version;
    std::string os_version;
    /// Empty for the system's certificates.
    Path ca_file;
    HttpTransport transport = platform::https_exchange;
};

/// "name#tag" without the blanks around its parts. Nothing unless the name has 3 to 16 characters and the
/// tag 3 to 5.
std::optional<std::string> parse_riot_id(std::string_view text);

/// The community service's API; see docs/community-api.md. It never changes, so any thread may use it.
/// Every call blocks, and none is retried.
class CommunityClient {
public:
    /// Unix seconds, when the service sent them.
    using SessionExpiry = std::optional<std::uint32_t>;

    /// Fails with `ServiceUrlInvalid`.
    static AuthResult<CommunityClient> create(ClientConfig config);

    /// Never ends in "/".
    std::string base_url() const { return base_.text(); }

    ApiResult<ExchangeResult> post_auth_exchange(const Secret& otc, const Secret& code_verifier) const;
    ApiResult<void> post_auth_logout(const Secret& token) const;
    ApiResult<MeResult> get_api_me(const Secret& token, bool touch) const;
    /// An account that is already gone is success.
    ApiResult<void> delete_api_me(const Secret& token) const;
    ApiResult<SessionExpiry> post_api_age_confirm(const Secret& token) const;

    ApiResult<RiotIdCandidate> post_api_riot_ids_search(const Secret& token, std::string_view riot_id) const;
    ApiResult<ConfirmResult> post_api_riot_ids_confirm(const Secret& token, std::string_view candidate_id,
                                                       bool consent) const;
    ApiResult<SessionExpiry> delete_api_riot_id(const Secret& token, std::uint32_t rid) const;

    ApiResult<OstrelData> post_api_match(const Secret& token, std::string_view match_id) const;
    ApiResult<OstrelData> post_api_rank_history(const Secret& token, std::uint32_t rid) const;
    ApiResult<OstrelData> post_api_stored_matches(const Secret& token, std::uint32_t rid) const;
    ApiResult<OstrelData> post_api_tactics(const Secret& token, std::uint32_t rid,
                                           std::string_view match_id) const;
    ApiResult<HistoryResult> post_api_history(const Secret& token, std::uint32_t rid) const;

    ApiResult<ReviewOutcome> post_api_reviews(const Secret& token, std::uint32_t rid,
                                              std::string_view match_id) const;
    ApiResult<ReviewOutcome> post_api_reviews_video(const Secret& token, std::uint32_t rid,
                                                    std::string_view match_id, std::string_view scene,
                                                    std::string_view video) const;

    ApiResult<AdminInviteList> get_api_admin_invites(const Secret& token) const;
    ApiResult<CreatedInvite> post_api_admin_invites(const Secret& token, std::uint32_t seats,
                                                    std::uint32_t hours, std::string_view label) const;
    ApiResult<RevokedInvite> post_api_admin_invite_revoke(const Secret& token, std::uint64_t id) const;
    ApiResult<AdminAllowedEmailList> get_api_admin_allowed_emails(const Secret& token) const;
    ApiResult<AddedAllowedEmail> post_api_admin_allowed_emails(const Secret& token, std::string_view email,
                                                               std::string_view label) const;
    ApiResult<void> delete_api_admin_allowed_email(const Secret& token, std::uint64_t id) const;

private:
    CommunityClient(http::HttpsUrl base, ClientConfig config)
        : base_(std::move(base)), config_(std::move(config)) {}

    /// Any status is a reply.
    ApiResult<ApiReply> send_api_request(std::string_view method, std::string_view path,
                                         std::optional<Secret> token,
                                         std::optional<std::string> body = {}) const;
    ApiResult<ReviewOutcome> post_review(const Secret& token, std::string_view path,
                                         std::string_view match_id, std::string body) const;

    http::HttpsUrl base_;
    ClientConfig config_;
};

} // namespace quorvine::auth
