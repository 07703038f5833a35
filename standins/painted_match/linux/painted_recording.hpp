#pragma once

#include "community/match.hpp"
#include "painter/linux/encode.hpp"

namespace quorvine::standin {

/// Leaves in `save_dir` what the recorder leaves after `match`: the finished MP4, painted from `script`
/// (which `match` has to follow, see `painted_match`) from the match's first second on, and its record
/// beside it, captured while nobody was signed in. Gives the recording's id, the name of its files
/// without the suffix. `padding_bytes` of nothing follow the video's last box, in a hole that takes no
/// room on the disk, so that a few recordings fill a storage limit.
Result<std::string> write_painted_recording(const Path& save_dir, const painter::Script& script,
                                            const Match& match, const painter::VideoFormat& format,
                                            std::uint64_t padding_bytes = 0);

} // namespace quorvine::standin
