#pragma once

#include "mp4/reader.hpp"

namespace quorvine::mp4 {

/// The presentation time of every sample that the "moof" boxes hold of one track, in decode order.
/// Nothing when any fragment is damaged.
std::optional<std::vector<std::int64_t>> fragment_ticks(Reader& reader, const BoxList& top_level,
                                                        std::uint32_t track_id,
                                                        std::uint32_t default_duration);

} // namespace quorvine::mp4
