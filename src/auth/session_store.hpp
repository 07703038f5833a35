#pragma once

#include "auth/auth_error.hpp"
#include "base/secret.hpp"
#include "json/form.hpp"

namespace quorvine::auth {

/// What lets a sign-in outlast a restart. Times are Unix seconds.
struct CommunityStoredSession {
    Secret token;
    std::string user_id;
    std::int64_t expires_at = 0;
    /// The offline grace is counted from here.
    std::int64_t last_server_verified_at = 0;

    bool operator==(const CommunityStoredSession&) const = default;
};
JSON_RECORD_FORM(CommunityStoredSession);

/// Holds at most one session. Every failure is a `LocalFailure`.
class SessionStore {
public:
    virtual ~SessionStore() = default;

    virtual AuthResult<std::optional<CommunityStoredSession>> load() = 0;
    virtual AuthResult<void> save(const CommunityStoredSession& session) = 0;
    /// Success when nothing was stored, too.
    virtual AuthResult<void> clear() = 0;
};

/// Keeps the session in the system's secure store, and nothing in memory.
class CredentialSessionStore final : public SessionStore {
public:
    explicit CredentialSessionStore(std::string target = "quorvine/community-session")
        : target_(std::move(target)) {}

    AuthResult<std::optional<CommunityStoredSession>> load() override;
    AuthResult<void> save(const CommunityStoredSession& session) override;
    AuthResult<void> clear() override;

private:
    std::string target_;
};

} // namespace quorvine::auth
