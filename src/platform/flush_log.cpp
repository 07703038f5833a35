#include "platform/flush_log.hpp"

#include "base/guarded.hpp"
#include "base/log.hpp"

#include <algorithm>
#include <set>

namespace quorvine::platform {
namespace {

bool is_first_of_its_kind(const Path& folder, const Error& error) {
    static Guarded<std::set<std::pair<Path, std::string>>> logged;
    return logged.lock()->emplace(folder, error.message).second;
}

Guarded<std::vector<UnflushedFolder>>& unflushed_folders() {
    static Guarded<std::vector<UnflushedFolder>> folders;
    return folders;
}

bool is_noted(const std::vector<UnflushedFolder>& folders, const Path& folder, bool unsupported) {
    return std::ranges::any_of(folders, [&](const UnflushedFolder& noted) {
        return noted.folder == folder && noted.unsupported == unsupported;
    });
}

void note_unflushed(const Path& folder, const Error& error) {
    const bool unsupported = error.kind == ErrorKind::Unsupported;
    if (is_noted(*unflushed_folders().lock(), folder, unsupported))
        return;
    // Looked up once for each folder, and outside the lock: a network share may be slow to answer.
    const Result<std::uint64_t> disk = disk_of(folder);
    const auto folders = unflushed_folders().lock();
    if (!is_noted(*folders, folder, unsupported))
        folders->push_back({folder, disk ? std::optional(*disk) : std::nullopt, unsupported, error.message});
}

Guarded<std::vector<Path>>& refused_folders() {
    static Guarded<std::vector<Path>> folders;
    return folders;
}

/// One spelling for each folder, so that a folder is found above the paths within it.
Path folder_key(const Path& folder) {
    Path key = (folder.empty() ? Path(".") : folder).lexically_normal();
    if (!key.has_filename() && key.has_relative_path())
        key = key.parent_path();
    return key;
}

bool lies_within(const Path& folder, const Path& above) {
    return std::ranges::mismatch(above, folder).in1 == above.end();
}

} // namespace

Result<void> settle_folder_flush(const Path& folder, Result<void> flushed) {
    // A folder that this user may not open for its flush, as a standard user may not open a drive's root
    // for writing on Windows, is one that this program cannot flush at all, however healthy its disk: its
    // names are left to the file system's order as where there is no flush, and nothing that the player
    // could do would change that, so nothing is told but a line in the log.
    const bool denied = !flushed && flushed.error().kind == ErrorKind::PermissionDenied;
    // A folder that is gone has no names left to lose, and one whose file system cannot flush keeps them
    // in its own order.
    const bool refused = !flushed && !denied && flushed.error().kind != ErrorKind::Unsupported &&
                         !flushed.error().is_not_found();
    {
        const Path key = folder_key(folder);
        const auto folders = refused_folders().lock();
        const auto noted = std::ranges::find(*folders, key);
        if (refused && noted == folders->end())
            folders->push_back(key);
        else if (!refused && noted != folders->end())
            folders->erase(noted);
    }
    if (denied) {
        const Path where = folder.empty() ? Path(".") : folder;
        if (is_first_of_its_kind(where, flushed.error()))
            log_line("{} をディスクへ書き出すために開く権限がありません。その順序に任せます: {}",
                     to_utf8(where), flushed.error());
        return {};
    }
    return settle_flush(folder, std::move(flushed));
}

std::vector<Path> refused_folders_along(const Path& folder) {
    const Path key = folder_key(folder);
    std::vector<Path> along;
    for (const Path& refused : *refused_folders().lock())
        if (lies_within(key, refused))
            along.push_back(refused);
    std::ranges::stable_sort(along, {},
                             [](const Path& path) { return std::distance(path.begin(), path.end()); });
    return along;
}

Result<void> settle_flush(const Path& folder, Result<void> flushed) {
    if (flushed)
        return {};
    const bool unsupported = flushed.error().kind == ErrorKind::Unsupported;
    const Path where = folder.empty() ? Path(".") : folder;
    // Another program holds the file without sharing its writing, and the disk was never asked: this is no
    // disk that cannot write out. The flush did not happen all the same, so its caller hears of it and keeps
    // what stands in for the file until a later flush is taken.
    if (flushed.error().kind == ErrorKind::InUse) {
        if (is_first_of_its_kind(where, flushed.error()))
            log_line("{} のファイルはほかのプログラムが開いていて、書き出しを頼めませんでした: {}",
                     to_utf8(where), flushed.error());
        return flushed;
    }
    // A folder or file that is not there has nothing to flush; the caller hears of it.
    if (!flushed.error().is_not_found()) {
        note_unflushed(where, flushed.error());
        if (is_first_of_its_kind(where, flushed.error())) {
            if (unsupported)
                log_line(
                    "{} のファイルシステムはディスクへの書き出しに対応していません。その順序に任せます: {}",
                    to_utf8(where), flushed.error());
            else
                log_line("{} をディスクへ書き出せません。停電の直後には変更が戻ることがあります: {}",
                         to_utf8(where), flushed.error());
        }
    }
    if (unsupported)
        return {};
    return flushed;
}

std::size_t unflushed_folder_count() {
    return unflushed_folders().lock()->size();
}

std::vector<UnflushedFolder> unflushed_folders_from(std::size_t first) {
    const auto folders = unflushed_folders().lock();
    return {folders->begin() + static_cast<std::ptrdiff_t>(std::min(first, folders->size())), folders->end()};
}

} // namespace quorvine::platform
