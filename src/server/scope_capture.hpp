#pragma once

#include "auth/account_scope.hpp"

namespace quorvine::server {

/// The account for which a request began. A library without a scope has no account that could change.
class ScopeCapture {
public:
    ScopeCapture() = default;
    explicit ScopeCapture(std::shared_ptr<const auth::AccountScope> scope)
        : scope_(std::move(scope)), generation_(current_generation()) {}

    std::optional<std::uint64_t> generation() const { return generation_; }

    std::optional<std::uint64_t> current_generation() const {
        return scope_ ? std::optional(scope_->scope_generation()) : std::nullopt;
    }

    bool has_changed() const { return current_generation() != generation_; }

    /// Tells of later changes only, so ask `has_changed` afterwards.
    auth::ScopeSubscription subscribe(auth::ScopeListener listener) const {
        return scope_ ? scope_->subscribe_scope_changes(std::move(listener)) : auth::ScopeSubscription();
    }

private:
    std::shared_ptr<const auth::AccountScope> scope_;
    std::optional<std::uint64_t> generation_;
};

} // namespace quorvine::server
