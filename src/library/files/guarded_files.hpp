#pragma once

#include "platform/files.hpp"

// Whatever deletes or rewrites goes through these. They enter only plain folders and touch only regular
// files, never a link or a junction. A missing path is no error; every other failure is one.
namespace quorvine::library {

/// Whether anything at all has the name.
Result<bool> probe_management_dir(const Path& path);
Result<bool> is_plain_dir(const Path& path);
/// False when nothing is there, and an error when it is not a plain folder. Creates nothing.
Result<bool> ensure_management_dir(const Path& path);

/// Nothing unless a regular file is there.
Result<std::optional<platform::FileInfo>> regular_file_metadata(const Path& path);
Result<std::optional<std::uint64_t>> regular_file_len(const Path& path);
/// False when nothing is there, and the error `refusal` when it is not a regular file.
Result<bool> ensure_regular_file(const Path& path, std::string_view refusal);

Result<void> remove_regular_file(const Path& path);

/// The regular files, or the plain folders, of a folder that must itself be plain.
Result<std::vector<Path>> list_plain_entries(const Path& folder, platform::FileKind kind);

/// Whether the path is absolute and its folder is reached without a link, a relative step, a short
/// name or the network.
bool parent_is_canonical(const Path& path);

} // namespace quorvine::library
