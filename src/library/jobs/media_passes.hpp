#pragma once

#include "base/cancel.hpp"
#include "library/scope/scoped_recordings.hpp"

// The idle work on the current account's recordings. A pass ends early when `should_stop` says so or the
// account changes, and the next one takes up what is still missing.
namespace quorvine::library {

/// One reading of the library, for both passes of a turn. It only says where there may be work: a record
/// is read again before it is worked on.
struct ScopeListing {
    std::uint64_t generation = 0;
    std::vector<ScopedRow> rows;
};

ScopeListing list_current_scope(const Library& library);

/// Gives the number of thumbnails written. A failure is silent, and tried again next time.
std::size_t thumbnail_pass(const Library& library, const ScopeListing& listing,
                           const CancelCheck& should_stop);

/// Cuts the kill clips of each analysed recording, once, and gives their number.
std::size_t clip_pass(const Library& library, const ScopeListing& listing, const Path& ffmpeg,
                      const CancelCheck& should_stop);

} // namespace quorvine::library
