#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

namespace quorvine::core {

/// What is wrong with a save folder that could not be made or written in, naming it, in the player's
/// words. `error` is what the system answered.
std::string describe_save_folder_error(const Path& folder, const Error& error);

/// Whether a folder that gave this error when a file was written in it takes no new file at all. A file that
/// another program holds says nothing of the folder, which took the video just before.
bool refuses_new_files(const Error& error);

} // namespace quorvine::core
