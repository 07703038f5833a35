#pragma once

#include "base/cancel.hpp"
#include "platform/child.hpp"

namespace quorvine::library {

struct FfmpegProgress {
    /// The expected length of the output.
    double total_sec = 0;
    /// Takes the fraction done. The command has to ask for "-progress pipe:1".
    std::function<void(double)> report;
};

enum class FfmpegEnding { Finished, Cancelled };

bool ffmpeg_available(const Path& ffmpeg);

/// Quiet, never asking, and confined to local files; `arguments` follow those options.
platform::Command ffmpeg_command(const Path& ffmpeg, const std::vector<std::string>& arguments);

/// Both callbacks run on the calling thread, five times a second. A failure quotes FFmpeg's own reason.
Result<FfmpegEnding> run_ffmpeg(const platform::Command& command, const CancelCheck& cancel,
                                const FfmpegProgress& progress = {});

/// Where FFmpeg writes, so that nothing unfinished ever has the final name.
inline Path part_path(const Path& output) {
    return with_suffix(output, ".part");
}

} // namespace quorvine::library
