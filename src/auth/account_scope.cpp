/*
 * Holds the account whose data is in use and numbers its changes. A writer takes `changing_`
 * through `postpone_changes`, then locks `held_`, and ends in `issue_generation`, which stores the
 * new number and calls the listeners with both locks still held. Reads that combine account, key
 * and generation lock `held_`, so the parts belong together. `mark_scope_online_if_same` changes
 * the account without a number and therefore takes `held_` alone.
 */
#include "auth/account_scope.hpp"

#include "base/numbers.hpp"

namespace quorvine::auth {

namespace {

// `continued_grace` points into the account that the caller is about to replace, so the result is
// built in full before that account is overwritten. Only the time is carried over: a grace of A
// verified at 1000, continued for B, becomes a grace of B verified at 1000.
ScopeAccount account_for(std::optional<ScopeIdentity> identity, const OfflineGrace* continued_grace) {
    if (!identity)
        return LoggedOut{};
    if (continued_grace)
        return OfflineGrace{std::move(*identity), continued_grace->last_server_verified_at};
    return OnlineVerified{std::move(*identity)};
}

} // namespace

const ScopeIdentity* identity_of(const ScopeAccount& account) {
    if (const auto* online = std::get_if<OnlineVerified>(&account))
        return &online->identity;
    if (const auto* offline = std::get_if<OfflineGrace>(&account))
        return &offline->identity;
    return nullptr;
}

ScopeSubscription& ScopeSubscription::operator=(ScopeSubscription&& other) noexcept {
    // The old registration moves into a local, whose destructor removes its listener when the
    // function returns.
    const ScopeSubscription ended = std::move(*this);
    listeners_ = std::move(other.listeners_);
    entry_ = other.entry_;
    return *this;
}

// A moved-from subscription has a null `listeners_` and erases nothing. Otherwise the lock waits
// for a running `issue_generation` to finish its calls. `entry_` stays valid while other entries
// of the list come and go.
ScopeSubscription::~ScopeSubscription() {
    if (listeners_)
        listeners_->lock()->erase(entry_);
}

// An initial account with an identity starts at generation 1, any other at 0, so 0 means that no
// account has been held yet.
AccountScope::AccountScope(ScopeAccount initial)
    : generation_(identity_of(initial) ? 1 : 0),
      listeners_(std::make_shared<Guarded<ScopeSubscription::Listeners>>()) {
    held_.set({.account = std::move(initial), .account_generation = generation_});
}

ScopeSubscription AccountScope::subscribe_scope_changes(ScopeListener listener) const {
    ScopeSubscription subscription;
    const auto listeners = listeners_->lock();
    subscription.entry_ = listeners->insert(listeners->end(), std::move(listener));
    // Set after the insertion: if that throws, the subscription is still empty and its destructor
    // does not touch an unset `entry_`.
    subscription.listeners_ = listeners_;
    return subscription;
}

std::optional<ScopeSnapshot> AccountScope::current_scope() const {
    const auto held = held_.lock();
    const ScopeIdentity* identity = identity_of(held->account);
    if (!identity)
        return std::nullopt;
    return ScopeSnapshot{*identity, generation_, held->account_generation, held->storage_key};
}

std::optional<std::string> AccountScope::scope_storage_key() const {
    return held_.lock()->storage_key;
}

// Stays true when `update_scope_identity` selects another identity, but turns false on logout.
bool AccountScope::is_current_account_generation(std::uint64_t account_generation) const {
    const auto held = held_.lock();
    return identity_of(held->account) != nullptr && held->account_generation == account_generation;
}

ScopeState AccountScope::scope_state() const {
    const auto held = held_.lock();
    return {generation_, held->account};
}

std::uint64_t AccountScope::replace_scope_state(ScopeAccount account) {
    const auto only_change = postpone_changes();
    // The temporary lock lives until the whole expression is done, so `held_` stays locked while
    // the listeners run.
    return replace(*held_.lock(), std::nullopt, std::move(account));
}

std::uint64_t AccountScope::set_scope_account(std::optional<ScopeIdentity> identity) {
    const auto only_change = postpone_changes();
    const auto held = held_.lock();
    const auto* grace = std::get_if<OfflineGrace>(&held->account);
    return replace(*held, std::nullopt, account_for(std::move(identity), grace));
}

std::uint64_t AccountScope::set_scope_key_and_account(std::optional<std::string> key,
                                                      std::optional<ScopeIdentity> identity) {
    const auto only_change = postpone_changes();
    const auto held = held_.lock();
    // Decided before `key` is reset or moved. With "u1" held in grace, "u1" continues the grace
    // and "u2" does not. The first test keeps two absent keys from counting as the same key.
    const auto* grace = key && key == held->storage_key ? std::get_if<OfflineGrace>(&held->account) : nullptr;
    if (!identity)
        key.reset();
    return replace(*held, std::move(key), account_for(std::move(identity), grace));
}

std::uint64_t AccountScope::enter_offline_scope(std::string key, ScopeIdentity identity,
                                                std::int64_t verified_at) {
    const auto only_change = postpone_changes();
    ScopeAccount account = OfflineGrace{std::move(identity), verified_at};
    const auto held = held_.lock();
    // The verification time is compared too, so the same key and identity with a later time still
    // issue a generation.
    if (held->storage_key == key && held->account == account)
        return generation_;
    return replace(*held, std::move(key), std::move(account));
}

std::optional<std::uint64_t> AccountScope::update_scope_identity(ScopeIdentity identity) {
    const auto only_change = postpone_changes();
    const auto held = held_.lock();
    if (!identity_of(held->account))
        return std::nullopt;
    // Leaves `storage_key` and `account_generation` alone, unlike `replace`.
    held->account = account_for(std::move(identity), std::get_if<OfflineGrace>(&held->account));
    return issue_generation();
}

bool AccountScope::mark_scope_online_if_same(const ScopeIdentity& identity) {
    const auto held = held_.lock();
    const auto* grace = std::get_if<OfflineGrace>(&held->account);
    if (!grace || grace->identity != identity)
        return false;
    held->account = OnlineVerified{identity};
    return true;
}

std::uint64_t AccountScope::replace(Held& held, std::optional<std::string> key, ScopeAccount account) {
    held.storage_key = std::move(key);
    held.account = std::move(account);
    held.account_generation = issue_generation();
    return held.account_generation;
}

std::uint64_t AccountScope::issue_generation() {
    // A separate load and store lose no step, because callers hold `held_`. The store comes before
    // the listeners run, so work they wake finds the new number.
    const std::uint64_t next = saturating_add(generation_.load(), 1);
    generation_ = next;
    const auto listeners = listeners_->lock();
    for (const ScopeListener& listener : *listeners)
        listener(next);
    return next;
}

} // namespace quorvine::auth
