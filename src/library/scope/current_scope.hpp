#pragma once

#include "library/accounts/attribution_files.hpp"

namespace quorvine::library {

/// The signed-in account and its folder, for one generation of the account scope. No lock keeps it true:
/// whoever reads files for it asks `is_still_current` afterwards, and otherwise drops what was read.
struct CurrentScope {
    std::uint64_t generation = 0;
    auth::ScopeIdentity identity;
    std::string user_id;
    CommunityUserDir user_dir;

    const std::string& puuid() const { return identity.account_id; }
};

/// Nothing without an account, without a known user, or when another authority vouches for the account.
std::optional<CurrentScope> current_scope_dir(const Library& library);

/// True when no generation is given.
bool is_still_current(const Library& library, std::optional<std::uint64_t> generation);

/// The text that `make` gives for the current scope, or for none. Nothing when the generation is not the
/// one asked for, or changes before the text is ready.
template <class Make>
auto view_of_scope(const Library& library, std::optional<std::uint64_t> generation, const Make& make)
    -> std::optional<std::invoke_result_t<const Make&, const std::optional<CurrentScope>&>> {
    const std::optional<CurrentScope> scope = current_scope_dir(library);
    if (scope && !generation)
        generation = scope->generation;
    if (scope && generation != scope->generation)
        return std::nullopt;
    auto text = make(scope);
    if (!is_still_current(library, generation))
        return std::nullopt;
    return text;
}

} // namespace quorvine::library
