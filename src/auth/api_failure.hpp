#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <variant>

namespace quorvine::auth {

/// The failures that the match-data workflows tell apart.
struct MatchDataError {
    enum class Kind {
        SessionInvalid,
        NotParticipant,
        MatchNotFound,
        ShardUnknown,
        UpstreamRateLimited,
        UpstreamAuthError,
        NetworkOrServerError,
        InvalidRequest,
        /// The match cache on this machine could not be read or written: the disk failed, not the service.
        CacheUnusable,
    };

    Kind kind{};
    /// Of `NetworkOrServerError`, `InvalidRequest` and `CacheUnusable`.
    std::string message;
    /// Of `UpstreamRateLimited`, in seconds.
    std::optional<std::uint32_t> retry_after;

    bool operator==(const MatchDataError&) const = default;
};

MatchDataError network_or_server_error(std::string message);
MatchDataError invalid_request(std::string message);
std::string match_data_error_text(const MatchDataError& error);

/// An answer by which the service declines a call for a reason that we know.
struct Refusal {
    enum class Kind {
        Unauthorized,
        AccountDeleted,
        InviteInvalid,
        CandidateInvalid,
        NotRegistered,
        NotParticipant,
        AgeRequired,
        ConsentRequired,
        Forbidden,
        AccountNotFound,
        MatchNotFound,
        MatchPending,
        RiotIdLimit,
        RateLimited,
        ReviewQuota,
        ReviewOwnerRemoved,
        ReviewDataUnavailable,
        ReviewSceneLimit,
        BadGateway,
        ReviewUnavailable,
        Maintenance,
    };

    Kind kind{};
    /// Of `MatchPending`, `RateLimited`, `ReviewUnavailable` and `Maintenance`, in seconds.
    std::optional<std::uint32_t> retry_after;

    bool operator==(const Refusal&) const = default;
};

/// Why one call of the service failed.
using ApiFailure = std::variant<MatchDataError, Refusal>;

template <class T>
using ApiResult = Result<T, ApiFailure>;

bool is_refusal(const ApiFailure& failure, Refusal::Kind kind);

/// One answer of the service, whatever its status.
struct ApiReply {
    std::uint16_t status = 0;
    std::string body;
    std::optional<std::uint32_t> retry_after;
    std::optional<std::uint32_t> session_expires_at;
};

/// For a reply whose status the endpoint does not take for success.
ApiFailure classify_api_failure(const ApiReply& reply);
MatchDataError to_match_data_error(const ApiFailure& failure);
/// Replaces the service's own words, which may quote an invite code or an address, by ours on `subject`.
ApiFailure adjust_admin_failure(ApiFailure failure, std::uint16_t status, std::string_view subject);

} // namespace quorvine::auth
