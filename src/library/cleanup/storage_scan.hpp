#pragma once

#include "library/removal/inspection.hpp"

#include <vector>

namespace quorvine::library {

struct StorageScan {
    /// The videos of the save folder that are provably ours, the one being recorded included.
    std::uint64_t used_bytes = 0;
    /// The finished ones among them, and every removal that was begun, in whatever folder.
    std::vector<RemovalCandidate> candidates;
};

/// Whether the candidate's record was found under the journal's name: its removal has begun.
inline bool is_journal(const RemovalCandidate& candidate) {
    return candidate.allow_missing_video;
}

/// `save_dir` must be canonical.
Result<StorageScan> scan_storage(const Library& library, const Path& save_dir);

} // namespace quorvine::library
