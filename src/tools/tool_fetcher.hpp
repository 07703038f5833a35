#pragma once

#include "base/cancel.hpp"
#include "base/path.hpp"
#include "base/result.hpp"

namespace quorvine::tools {

/// SHA-256, as 64 lower-case digits each.
struct ToolDigests {
    std::string archive;
    std::string executable;
};

/// Where a build gets its outside programs. With an empty host or digest nothing is fetched.
struct ToolSource {
    /// Such as "https://tools.example".
    std::string host;
    ToolDigests ffmpeg;
    ToolDigests replay_reader;
    /// The certificates to trust in place of the system's; usually empty.
    Path ca_file;
};

/// A program that comes as a zip archive with its executable at the top.
struct Tool {
    std::string display_name;
    /// Its folder is replaced by the archive's content.
    Path executable;
    std::string work_folder_name;
    std::string url;
    ToolDigests digests;
    Path ca_file;
};

// `base` is the application's local data folder.
Path ffmpeg_exe_path(const Path& base);
Tool ffmpeg_tool(const Path& base, const ToolSource& source);
Tool replay_tool(const Path& base, const ToolSource& source);

/// Whether the tool was fetched whole: one in place without the marker that follows it to the disk, as a
/// power cut or an earlier version can leave it, may be damaged.
bool is_installed(const Tool& tool);
/// What `ensure_tool` is busy with, for the words that the user sees meanwhile.
enum class ToolStep {
    /// Downloading the archive, and checking and unpacking what came.
    Fetching,
    /// Hashing the executable that is already in place.
    Checking,
};
using ToolStepReport = std::function<void(ToolStep)>;

/// True when the executable is in place, and false when `stop` ended the fetch. A tool is installed
/// only when both of its digests match; one without its marker is fetched again whole, and only when that
/// fetch fails is it marked on its executable's digest alone. The error is a sentence for the user.
Result<bool> ensure_tool(const Tool& tool, const CancelCheck& stop, const ToolStepReport& report = {});

Result<std::string> sha256_file_hex(const Path& path);

} // namespace quorvine::tools
