#pragma once

#include "mp4/fragments.hpp"

namespace quorvine::mp4 {

/// The bytes of the length that comes before each NAL unit in the samples of a video track: from the
/// configuration of its first sample entry, H.264 or H.265. Nothing for a codec whose samples are not made of
/// such units.
std::optional<std::size_t> read_nal_length_size(Reader& reader, const Box& track);

/// Whether the media data of a fragment whose boxes are whole is damaged all the same, as a power cut leaves
/// the writes that never reached the disk: a page of zeros in it, or a video sample whose NAL units do not
/// fill it exactly or have a length of 0. Reads all of the media data.
bool holds_damage(Reader& reader, const Box& media, const std::vector<SampleData>& video_samples,
                  std::optional<std::size_t> nal_length_size);

} // namespace quorvine::mp4
