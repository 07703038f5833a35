/*
 * Keeps one session in memory behind the session store's interface. Both members are public, so a
 * test can set up or inspect directly what the overridden calls work on.
 */
#pragma once

#include "auth/session_store.hpp"
#include "base/guarded.hpp"

#include <atomic>

namespace quorvine::standin {

/// For tests that are not about the system's secure store.
class MemorySessionStore final : public auth::SessionStore {
public:
    // Empty when nothing is saved, which `load` reports as a success.
    Guarded<std::optional<auth::CommunityStoredSession>> session;
    /// Makes every operation fail.
    std::atomic<bool> is_broken = false;

    auth::AuthResult<std::optional<auth::CommunityStoredSession>> load() override {
        TRY(check());
        return session.copy();
    }

    auth::AuthResult<void> save(const auth::CommunityStoredSession& saved) override {
        TRY(check());
        session.set(saved);
        return {};
    }

    auth::AuthResult<void> clear() override {
        TRY(check());
        session.set(std::nullopt);
        return {};
    }

private:
    auth::AuthResult<void> check() const {
        // Read before the session is touched, so a failing `save` or `clear` leaves it as it was.
        if (is_broken)
            return fail(auth::LocalFailure{"the store is broken"});
        return {};
    }
};

} // namespace quorvine::standin
