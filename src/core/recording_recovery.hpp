#pragma once

#include "base/path.hpp"
#include "core/recording_meta.hpp"

#include <string>
#include <vector>

namespace quorvine::core {

/// Closes the recordings that were running when the application died, and gives their records. Those
/// that were closed already, but whose files a cut left half renamed, are finished and not given.
/// A recording that cannot be closed now, such as a video that cannot be changed, is told in `warnings`, in
/// the player's words, and tried again at the next start; a video that another program is still writing
/// is left alone.
std::vector<RecordingMeta> recover_interrupted_recordings(const Path& folder,
                                                          std::vector<std::string>& warnings);
/// The same, for a caller that tells nobody: the log still holds every failure.
std::vector<RecordingMeta> recover_interrupted_recordings(const Path& folder);

} // namespace quorvine::core
