#pragma once

#include "base/guarded.hpp"
#include "records/authority.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace quorvine::auth {

/// The selected game account of the signed-in user.
struct ScopeIdentity {
    /// The puuid.
    std::string account_id;
    std::optional<std::string> display_name;
    std::optional<std::string> region;
    records::AttributionAuthority authority = records::AttributionAuthority::Community;

    bool operator==(const ScopeIdentity&) const = default;
};

struct LoggedOut {
    bool operator==(const LoggedOut&) const = default;
};

struct LoggingIn {
    bool operator==(const LoggingIn&) const = default;
};

struct OnlineVerified {
    ScopeIdentity identity;

    bool operator==(const OnlineVerified&) const = default;
};

struct OfflineGrace {
    ScopeIdentity identity;
    /// Unix seconds.
    std::int64_t last_server_verified_at = 0;

    bool operator==(const OfflineGrace&) const = default;
};

struct SessionExpired {
    records::SignOutReason reason{};

    bool operator==(const SessionExpired&) const = default;
};

using ScopeAccount = std::variant<LoggedOut, LoggingIn, OnlineVerified, OfflineGrace, SessionExpired>;

/// Null when no account is held.
const ScopeIdentity* identity_of(const ScopeAccount& account);

struct ScopeSnapshot {
    ScopeIdentity identity;
    std::uint64_t generation = 0;
    /// When the account was last replaced as a whole; selecting another identity leaves it.
    std::uint64_t account_generation = 0;
    /// The community user id, which names the user's folder in the library.
    std::optional<std::string> storage_key;
};

struct ScopeState {
    std::uint64_t generation = 0;
    ScopeAccount account;
};

using ScopeListener = std::function<void(std::uint64_t generation)>;

/// Once this is destroyed its listener is not running and is never called again. It may outlive the scope.
class [[nodiscard]] ScopeSubscription {
public:
    ScopeSubscription() = default;
    ScopeSubscription(ScopeSubscription&&) noexcept = default;
    ScopeSubscription& operator=(ScopeSubscription&& other) noexcept;
    ~ScopeSubscription();

private:
    friend class AccountScope;
    using Listeners = std::list<ScopeListener>;

    std::shared_ptr<Guarded<Listeners>> listeners_;
    Listeners::iterator entry_;
};

/// Says whose data is shown and written. Every change gets a new generation, by which work that began
/// for one account notices that it must not end for another. Only the session manager writes it.
class AccountScope {
public:
    explicit AccountScope(ScopeAccount initial = LoggedOut{});

    /// Takes no lock.
    std::uint64_t scope_generation() const { return generation_.load(); }

    /// Reports later generations only, so subscribe first and then compare `scope_generation`. The
    /// listener runs on the writer's thread with the scope locked: it should do no more than post a
    /// wake-up, and must not use the scope or end a subscription.
    ScopeSubscription subscribe_scope_changes(ScopeListener listener) const;

    /// Nothing unless an account is held.
    std::optional<ScopeSnapshot> current_scope() const;
    std::optional<std::string> scope_storage_key() const;
    bool is_current_account_generation(std::uint64_t account_generation) const;
    ScopeState scope_state() const;

    /// No new generation is issued while the lock is held. Readers do not wait for it.
    [[nodiscard]] std::unique_lock<std::mutex> postpone_changes() const {
        return std::unique_lock(changing_);
    }

    // These replace the account as a whole and give the new generation.
    std::uint64_t replace_scope_state(ScopeAccount account);
    /// Forgets the storage key. An offline grace goes on.
    std::uint64_t set_scope_account(std::optional<ScopeIdentity> identity);
    /// An offline grace goes on only under the same key.
    std::uint64_t set_scope_key_and_account(std::optional<std::string> key,
                                            std::optional<ScopeIdentity> identity);
    /// Issues no generation when nothing changes.
    std::uint64_t enter_offline_scope(std::string key, ScopeIdentity identity, std::int64_t verified_at);

    /// Selects another game account of the same user. Nothing unless an account is held.
    std::optional<std::uint64_t> update_scope_identity(ScopeIdentity identity);
    /// Ends the offline grace of this identity without a new generation.
    bool mark_scope_online_if_same(const ScopeIdentity& identity);

private:
    struct Held {
        std::optional<std::string> storage_key;
        ScopeAccount account;
        std::uint64_t account_generation = 0;
    };

    // Both are called with `held_` locked.
    std::uint64_t replace(Held& held, std::optional<std::string> key, ScopeAccount account);
    std::uint64_t issue_generation();

    /// Taken before `held_`.
    mutable std::mutex changing_;
    Guarded<Held> held_;
    std::atomic<std::uint64_t> generation_;
    std::shared_ptr<Guarded<ScopeSubscription::Listeners>> listeners_;
};

} // namespace quorvine::auth
