#pragma once

#include "mp4/reader.hpp"

namespace quorvine::mp4 {

/// Where a fragmented file whose writing stopped inside its last fragment ends once that fragment is gone:
/// the end of the fragment before it, or of the movie box. Players refuse most such files, and take the
/// length of a fragment from its "moof" even where its samples are missing. Nothing for a file whose
/// fragments are all whole, one that is not fragmented, or one damaged anywhere but in its last fragment.
std::optional<std::uint64_t> torn_fragment_start(Reader& reader);

/// Cuts the torn last fragment off a fragmented file, and flushes the cut before it returns, so that what
/// is written next about the file holds after a power cut. Leaves any other file as it is; fails when the
/// file cannot be read.
Result<void> cut_torn_fragment(const Path& path);

} // namespace quorvine::mp4
