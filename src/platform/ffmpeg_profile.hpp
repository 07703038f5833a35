#pragma once

#include "base/path.hpp"

#include <optional>
#include <vector>

namespace quorvine::platform {

/// What differs between the FFmpeg build that we fetch on Windows and the one that Linux comes with.
struct FfmpegProfile {
    /// Nothing where FFmpeg has to be fetched.
    std::optional<Path> system_ffmpeg;
    /// The option that reads a filter graph from a file.
    std::string filter_script_option;
    /// The video arguments of a kill compilation on a machine without an NVIDIA encoder.
    std::vector<std::string> killreel_encoding;
    /// The video arguments of a last attempt at a playable copy; empty where there is none.
    std::vector<std::string> playback_encoding;
    /// Has Japanese glyphs. It may be missing.
    Path caption_font;
};

const FfmpegProfile& ffmpeg_profile();

} // namespace quorvine::platform
