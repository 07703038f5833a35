#pragma once

#include "library/jobs/killreel_segment.hpp"

#include <span>

namespace quorvine::library {

/// The file, in FFmpeg's working folder, from which a segment's caption is read.
std::string caption_file_name(std::string_view output_name, std::size_t segment);

/// The FFmpeg filter graph that joins the segments into "[v]" and "[a]". Without a font it draws no captions.
std::string killreel_filter_graph(std::span<const KillreelSegment> segments, std::string_view output_name,
                                  const std::optional<Path>& font);

} // namespace quorvine::library
