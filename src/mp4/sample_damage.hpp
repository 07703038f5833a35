#pragma once

#include "mp4/fragments.hpp"

namespace quorvine::mp4 {

/// What the coding of a track's samples tells of damage in them.
struct SampleCoding {
    /// H.264, H.265 and AV1 video and AAC sound never hold a 4 KiB page of zeros, which a write that never
    /// reached the disk leaves; PCM silence, and any coding not known here, may.
    bool holds_no_page_of_zeros = false;
    /// An H.264 or H.265 NAL unit never ends in a zero byte, since its writer adds a byte where its data
    /// would, and the last byte of an AAC frame holds its end marker; AV1 may be padded with zeros.
    bool ends_in_no_zero = false;
    /// The bytes of the length that comes before each NAL unit, for H.264 and H.265.
    std::optional<std::size_t> nal_length_size;
};

/// Of each track of a "moov", by its id, from the first sample entry of its "stsd".
std::map<std::uint32_t, SampleCoding> read_sample_codings(Reader& reader, const Box& movie);

/// Whether the media data of a fragment that was judged whole is damaged all the same, as a power cut leaves
/// the writes that never reached the disk: a page of zeros inside the samples of tracks whose coding never
/// holds one, a sample whose coding never ends in a zero byte that does, however few zeros end it, or a
/// sample whose NAL units do not fill it exactly or have a length of 0. Reads the samples of those tracks.
bool holds_damage(Reader& reader, const FragmentJudge& judge, const Box& movie_fragment, std::uint64_t start,
                  const Box& media, const std::map<std::uint32_t, SampleCoding>& codings);

} // namespace quorvine::mp4
