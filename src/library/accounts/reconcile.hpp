#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

#include <span>

// Both repairs delete what the management files do not vouch for, so neither acts on a file that exists
// and cannot be read: with such an owners.json nothing changes, and with such an attributions.json nothing
// of that user's does.
namespace quorvine::library {

/// Removes from the user's folder all that belongs to game accounts that are no longer registered.
Result<void> reconcile_account_data(const Path& community_dir, std::string_view user_id,
                                    std::span<const std::string> registered_puuids);

/// Finishes or undoes each verification that a crash cut short, and makes the attributions and the owners
/// agree. Nothing else may use the library meanwhile.
Result<void> reconcile_library_at_start(const Path& community_dir);

} // namespace quorvine::library
