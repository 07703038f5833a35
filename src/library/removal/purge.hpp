#pragma once

#include "base/result.hpp"
#include "library/library.hpp"

#include <span>

namespace quorvine::library {

/// Asked between the steps of a removal.
using MayContinue = std::function<bool()>;

enum class PurgeOutcome {
    Stopped,
    Finished,
    /// Finished, but the disk refused the flush of the match record's removal: a power cut may still
    /// bring the record back. A caller that keeps a journal of the removal keeps it and purges again.
    FinishedAtRisk,
};

/// Removes all that the library holds of a recording whose own files are gone, and gives its match back
/// to the accounts' match lists. The match record goes last, and every step can be repeated, so a purge
/// that stopped or failed is simply run again. The caller holds the storage-management lock.
Result<PurgeOutcome> purge_recording_references(const Library& library, std::string_view id,
                                                std::span<const Path> authority_dirs, bool discard_match_data,
                                                const MayContinue& may_continue);

} // namespace quorvine::library
