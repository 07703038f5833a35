#pragma once

#include "mp4/reader.hpp"

namespace quorvine::mp4 {

/// The fragments at the end of the whole ones whose media data is read for damage, since a power cut may
/// have left their writes off the disk.
struct UnflushedTail {
    /// Of video. A power cut loses only the writes since the last flush that the disk took: the growing
    /// video is flushed every two seconds, and the muxer holds a fragment of up to a second more, so some
    /// three seconds. Ten cover those with room for a flush that a busy disk took seconds to finish, and cost
    /// the same to read in an hour's recording as in a minute's.
    double seconds = 10;
    /// The ticks of a file are its writer's word, not the clock's: a fragment that claims ten seconds, or
    /// samples that claim none, would empty the tail or widen it to the whole file. So it holds the last
    /// three fragments however long they last, since the muxer writes a fragment whole when it closes it, and
    /// one flush between two of them that the disk refused, with one more that a slow disk had not finished,
    /// leaves those three unflushed.
    std::size_t fewest_fragments = 3;
    /// And no more than a thousand fragments or 128 MiB, ten seconds at the highest bitrate that a recording
    /// can have: reading more would cost a start more than reading the file's boxes. A fragment beyond those
    /// is left as it is, since a bound stops the judging and never starts a cut.
    std::size_t most_fragments = 1000;
    std::uint64_t most_bytes = std::uint64_t{128} << 20;
};

/// Where a fragmented file (an "ftyp", a "moov" whose tracks have defaults for fragments, then fragments)
/// ends once all that follows its longest run of whole boxes from the start is gone: the end of that run, or
/// of the movie box. Whole boxes that hold no samples, between the fragments or after them, belong to the
/// run. What follows it may be a last fragment whose writing stopped, a hole of zeros or an older write
/// missing anywhere in the unflushed tail after a power cut, a fragment of that tail whose boxes are whole
/// but whose media data is damaged, and the fragments after it: players refuse most such files, stumble on
/// their samples, or take the length of a fragment from its "moof" even where its samples are missing.
/// Nothing for a file of whole boxes, one that is not fragmented, or one whose movie box is damaged.
/// What is left has nothing to cut.
std::optional<std::uint64_t> torn_fragment_start(Reader& reader, const UnflushedTail& bounds = {});

/// Cuts off what follows the whole fragments of a fragmented file, and flushes the cut before it returns, so
/// that what is written next about the file holds after a power cut. Leaves any other file as it is; fails
/// when the file cannot be read.
Result<void> cut_torn_fragment(const Path& path);

} // namespace quorvine::mp4
