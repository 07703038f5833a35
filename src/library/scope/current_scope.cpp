/*
 * Finds the signed-in user's folder for the library's authority and tells whether a scope seen
 * earlier still holds. The user id comes from the scope itself or else from the shared cache.
 */
#include "library/scope/current_scope.hpp"

namespace quorvine::library {
namespace {

std::optional<std::string> user_of(const Library& library, const auth::ScopeSnapshot& scope) {
    if (scope.storage_key)
        return scope.storage_key;
    const std::optional<StorageCache> cache = library.storage_area->copy();
    // An entry cached for generation 4 is ignored once the scope is at 5, so one user's id is not
    // applied to a later scope.
    return cache && cache->generation == scope.generation ? std::optional(cache->user_id) : std::nullopt;
}

} // namespace

std::optional<CurrentScope> current_scope_dir(const Library& library) {
    const std::optional<auth::ScopeSnapshot> scope = library.account_scope->current_scope();
    if (!scope || scope->identity.authority != library.authority)
        return std::nullopt;
    const std::optional<std::string> user_id = user_of(library, *scope);
    if (!user_id)
        return std::nullopt;
    return CurrentScope{scope->generation, scope->identity, *user_id, community_user_dir(library, *user_id)};
}

bool is_still_current(const Library& library, std::optional<std::uint64_t> generation) {
    // Without a generation there is nothing to compare, which counts as current.
    return !generation || generation == library.account_scope->scope_generation();
}

} // namespace quorvine::library
