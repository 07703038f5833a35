#pragma once

#include "library/removal/purge.hpp"

#include <cstdint>
#include <vector>

namespace quorvine::library {

struct PruneReport {
    /// Sentences for the user, about recordings that could not be removed.
    std::vector<std::string> problems;
    /// After the removals.
    std::uint64_t used_bytes = 0;
    std::uint64_t pruned = 0;

    bool operator==(const PruneReport&) const = default;
};

/// Deletes the oldest recordings until the save folder is within the limit, sparing every account's
/// favourites and whatever is not provably ours. Each removal begins by renaming the recording's JSON file
/// to a journal, by which the next call finishes or undoes it.
///
/// It rewrites attributions, so the caller holds the lock that guards their updates.
Result<PruneReport> prune_storage(const Library& library, const Path& save_dir, std::uint64_t limit_bytes,
                                  const MayContinue& may_prune);

} // namespace quorvine::library
