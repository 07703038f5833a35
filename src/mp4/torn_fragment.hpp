#pragma once

#include "mp4/reader.hpp"

namespace quorvine::mp4 {

/// Where a fragmented file (an "ftyp", a "moov" whose tracks have defaults for fragments, then fragments)
/// ends once all that follows its longest run of whole boxes from the start is gone: the end of that run, or
/// of the movie box. Whole boxes that hold no samples, between the fragments or after them, belong to the
/// run. What follows it may be a last fragment whose writing stopped, a hole of zeros or an older write
/// missing anywhere in the unflushed tail after a power cut, a fragment of that tail whose boxes are whole
/// but whose media data is damaged, and the fragments after it: players refuse most such files, stumble on
/// their samples, or take the length of a fragment from its "moof" even where its samples are missing.
/// Nothing for a file of whole boxes, one that is not fragmented, or one whose movie box is damaged.
std::optional<std::uint64_t> torn_fragment_start(Reader& reader);

/// Cuts off what follows the whole fragments of a fragmented file, and flushes the cut before it returns, so
/// that what is written next about the file holds after a power cut. Leaves any other file as it is; fails
/// when the file cannot be read.
Result<void> cut_torn_fragment(const Path& path);

} // namespace quorvine::mp4
