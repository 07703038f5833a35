/*
 * Looks at a path before anything acts on it, and judges a link as a link, not as its target.
 * `examine` separates a missing path from a failed look, and the other checks build on that
 * difference to answer, refuse or go on.
 */
#include "library/files/guarded_files.hpp"

#include "platform/path_key.hpp"

namespace quorvine::library {
namespace {

using platform::FileInfo;
using platform::FileKind;

Result<std::optional<FileInfo>> examine(const Path& path) {
    const Result<FileInfo> info = platform::link_info(path);
    if (info)
        return *info;
    // Only "not found" becomes nothing. Any other failure stays an error, or a file that cannot be
    // looked at would pass for a missing one.
    if (info.error().is_not_found())
        return std::nullopt;
    return fail(info.error());
}

Result<bool> ensure_kind(const Path& path, FileKind kind, std::string_view refusal) {
    const std::optional<FileInfo> info = TRY(examine(path));
    if (info && info->kind != kind)
        return fail(std::string(refusal));
    return info.has_value();
}

} // namespace

Result<bool> probe_management_dir(const Path& path) {
    return TRY(examine(path)).has_value();
}

Result<bool> is_plain_dir(const Path& path) {
    const std::optional<FileInfo> info = TRY(examine(path));
    return info && info->is_directory();
}

Result<bool> ensure_management_dir(const Path& path) {
    return ensure_kind(path, FileKind::Directory, "管理フォルダーが通常のフォルダーではありません");
}

Result<std::optional<FileInfo>> regular_file_metadata(const Path& path) {
    const std::optional<FileInfo> info = TRY(examine(path));
    // Something else under the name reads as nothing here, where `ensure_regular_file` would fail.
    return info && info->is_file() ? info : std::nullopt;
}

Result<std::optional<std::uint64_t>> regular_file_len(const Path& path) {
    const std::optional<FileInfo> info = TRY(regular_file_metadata(path));
    return info ? std::optional(info->size) : std::nullopt;
}

Result<bool> ensure_regular_file(const Path& path, std::string_view refusal) {
    return ensure_kind(path, FileKind::File, refusal);
}

Result<void> remove_regular_file(const Path& path) {
    // A missing file counts as success, so a removal that was cut short can be repeated.
    if (!TRY(ensure_regular_file(path, "再解析ポイントまたは通常のファイル以外は削除できません")))
        return {};
    return platform::remove_file(path);
}

Result<std::vector<Path>> list_plain_entries(const Path& folder, FileKind kind) {
    std::vector<Path> paths;
    if (!TRY(ensure_management_dir(folder)))
        return paths;
    const std::vector<platform::DirectoryEntry> entries = TRY(platform::list_directory(folder));
    // Entries of another kind, links included, are left out without an error.
    for (const platform::DirectoryEntry& entry : entries)
        if (entry.kind == kind)
            paths.push_back(folder / to_path(entry.name));
    return paths;
}

bool parent_is_canonical(const Path& path) {
    const Path parent = path.parent_path();
    // The folder is resolved, not the path itself, so the file need not exist. A folder that
    // cannot be resolved gives false.
    const Result<Path> canonical = platform::canonical_path(parent);
    if (!canonical || !parent.is_absolute())
        return false;
    // A link or a relative step makes the two keys differ: `C:\a\..\b` resolves to `C:\b`. The
    // prefix of two backslashes marks a network path, which is refused even when the keys agree.
    const std::string key = platform::normalized_path_key(*canonical);
    return !key.starts_with(R"(\\)") && key == platform::normalized_path_key(parent);
}

} // namespace quorvine::library
