#pragma once

#include "platform/file.hpp"

#include <vector>

namespace quorvine::platform {

/// Follows links.
Result<FileInfo> file_info(const Path& path);
/// Looks at the name itself.
Result<FileInfo> link_info(const Path& path);

// These follow links and answer false when the path cannot be examined.
bool path_exists(const Path& path);
bool is_file(const Path& path);
bool is_folder(const Path& path);

struct DirectoryEntry {
    /// UTF-8, without the folder.
    std::string name;
    FileKind kind;
};

/// Sorted by name. Links are not followed.
Result<std::vector<DirectoryEntry>> list_directory(const Path& folder);

struct DirectoryLook {
    /// UTF-8, without the folder.
    std::string name;
    /// What `link_info` gives.
    FileInfo info;
};

/// Sorted by name. An entry that goes while it is looked at is left out. Where the system allows, this
/// costs less than a look at each path.
Result<std::vector<DirectoryLook>> look_into_directory(const Path& folder);

Result<std::string> read_file(const Path& path);
Result<void> write_file(const Path& path, std::string_view bytes, OpenMode mode = OpenMode::Replace);

/// Whether a rename or a removal that has taken effect is on the disk too. A flush is a promise about
/// power cuts, never a condition of success: once the change is made, it is reported as made.
enum class Durability {
    /// Flushed, or on a file system that cannot flush at all and so keeps its own order.
    Durable,
    /// A flush failed, and was logged: a power cut soon after may still undo the change.
    AtRisk,
};

/// What an atomic write does when the disk refused the new content's flush with a write error (EIO,
/// ENOSPC, ...): the content may be gone from the page cache already, without any power cut. A file system
/// that cannot flush at all refuses nothing.
enum class RefusedContent {
    /// Leaves the file that it would replace, removes the temporary and fails: for a file whose older
    /// content costs the player when it is lost.
    KeepsTheOldFile,
    /// Renames it into place all the same, where nothing older is at stake and the file must not be
    /// missing, such as the first record of what was saved beside it.
    IsPublished,
};

/// Writes `temporary`, flushes it to the disk, renames it over `path` and flushes the folder, so that a
/// power cut leaves the old content or the new. A failure means that `path` still holds the old content;
/// `temporary` may remain after any failure but the refused content's. A failed flush of the folder does
/// not stop the write: it is asked again at once, for the caller is not told of it.
Result<void> write_file_atomically(const Path& path, const Path& temporary, std::string_view bytes,
                                   OpenMode mode = OpenMode::Replace,
                                   RefusedContent refused = RefusedContent::KeepsTheOldFile);

/// `write_file_atomically` with `RefusedContent::KeepsTheOldFile`, which also tells whether the disk took
/// the flush of the new name.
Result<Durability> write_file_durably(const Path& path, const Path& temporary, std::string_view bytes,
                                      OpenMode mode = OpenMode::Replace);

/// `write_file_atomically` with `RefusedContent::IsPublished`, which also tells whether the disk took the
/// flushes of both the content and the name: until it did, a caller may keep whatever would stand in for
/// the file should a cut or the disk lose either.
Result<Durability> publish_atomically(const Path& path, const Path& temporary, std::string_view bytes,
                                      OpenMode mode = OpenMode::Replace);

/// The error of a save whose content the disk refused, in the dashboard's words; the log holds the
/// system's.
inline constexpr std::string_view content_refused =
    "ディスクが書き込みを受け付けなかったため、前の内容のままです";

/// Returns once the content of the file that another handle writes is on the disk. A file is flushed
/// before the name that declares it finished is given to it.
///
/// A flush succeeds where the file system cannot flush at all (it answers so, rather than failing to
/// write), and every flush that does not happen is logged once per folder and answer, so that the callers
/// that need an order may go on or wait without logging it again.
Result<void> sync_file(const Path& path);
/// Returns once the names that were created, renamed or removed in `folder` are on the disk: until
/// then a power cut may undo any of them, or keep a rename without the data that it points at.
Result<void> sync_folder(const Path& folder);

/// Asks again for each flush of a folder that the disk refused and has not taken since, of `folder` and of
/// the folders above it, the highest first: until the disk takes them, a power cut may lose what was made,
/// renamed or removed in them, and with a folder's name everything in it. The changes made here ask first
/// wherever they rely on such a name; a caller that goes on after `AtRisk` with no later change there asks
/// itself, at once. `Durable` once none of them stays refused.
Durability ask_again_for_refused_names(const Path& folder);

/// Replaces a file at `to`. Never copies between volumes.
Result<void> rename_path(const Path& from, const Path& to);
/// `rename_path`, then the flushes that put the new name (and the old one's removal) on the disk. A
/// failure means that nothing was renamed.
Result<Durability> rename_durably(const Path& from, const Path& to);
/// Renames a flushed `temporary` over `path` and flushes the folder. A failure means that `path` still
/// holds what it held.
Result<Durability> replace_durably(const Path& temporary, const Path& path);
/// Flushes a file that another handle or a child process wrote, then gives it its final name with
/// `rename_durably`: a name that says finished never outlasts the content in a power cut, unless the
/// file's flush failed (`AtRisk`), and the name is on the disk before the call returns in either case. A
/// failure means that nothing was renamed.
Result<Durability> publish_file(const Path& from, const Path& to);
/// `remove_file`, then the folder's flush. A failure means that nothing was removed.
Result<Durability> remove_durably(const Path& path);
Result<void> remove_file(const Path& path);
Result<void> remove_empty_folder(const Path& path);
/// Removes links without entering them. A missing path is success.
Result<void> remove_tree(const Path& path);

/// Fails with `AlreadyExists` when anything has the name.
Result<void> create_folder(const Path& path);
/// With every missing parent, each flushed into the folder above it before anything is made in it. An
/// existing folder is success. A flush that the disk refused is asked again before the call returns, and
/// before each later change in or below that folder until the disk takes it.
Result<void> create_folders(const Path& path);

Result<void> set_modified_time(const Path& path, const DateTime& time);

/// Absolute, with links resolved. The path must exist.
Result<Path> canonical_path(const Path& path);
/// The bytes that this user may still write on the volume of `folder`.
Result<std::uint64_t> free_space(const Path& folder);

/// Whether two names that differ only in letter case are the same file on this system.
extern const bool paths_ignore_case;

} // namespace quorvine::platform
