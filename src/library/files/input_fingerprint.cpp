/*
 * Records how files and folders looked while a view was being made, and tells later whether they
 * still look that way. Notes go under the lock into two maps keyed by path, where the first look
 * at a path stays. The first call of `still_holds` groups them by folder and keeps that
 * arrangement, so notes taken afterwards are not checked.
 */
#include "library/files/input_fingerprint.hpp"

#include <algorithm>

namespace quorvine::library {
namespace {

using platform::FileKind;

/// Past this many files in a folder, one look into the folder costs less than a look at each.
constexpr std::size_t files_for_a_folder_look = 8;

std::optional<FileKind> kind_of(const dashboard::FileLook& look) {
    return look ? std::optional(look->kind) : std::nullopt;
}

// The entries must be in the order of their names. The search gives the first name that is not
// smaller, so looking for "b" among "a" and "c" lands on "c", and the comparison turns that into
// the end.
template <class Entries>
auto find_name(const Entries& entries, std::string_view name) {
    const auto found = std::ranges::lower_bound(
        entries, name, {}, [](const auto& entry) -> std::string_view { return entry.name; });
    return found != entries.end() && found->name == name ? found : entries.end();
}

} // namespace

bool FolderListing::operator==(const FolderListing& other) const {
    // A missing folder and one that cannot be listed both lack entries, and only `is_missing`
    // tells them apart.
    if (is_missing != other.is_missing || entries.has_value() != other.entries.has_value())
        return false;
    return !entries || std::ranges::equal(*entries, *other.entries, [](const auto& one, const auto& another) {
        return one.name == another.name && one.kind == another.kind;
    });
}

dashboard::FileLook InputFingerprint::note_file(const Path& path) {
    // The lock lasts until the end of the statement, so the look is copied out before another
    // thread can touch the map.
    return look_in(*notes_.lock(), path);
}

void InputFingerprint::note_folder(const Path& folder) {
    listing_in(*notes_.lock(), folder);
}

// A name that the listing lacks may still be there on a system that ignores case. A link, a path that
// names no entry of a folder, and one in a folder that cannot be listed are looked at themselves.
std::optional<FileKind> InputFingerprint::note_presence(const Path& path) {
    const auto notes = notes_.lock();
    if (!path.is_absolute() || !path.has_filename())
        return kind_of(look_in(*notes, path));
    // The listing becomes a note itself, so the answer is checked again later. Any name that is
    // added to the folder or taken from it then makes the fingerprint fail, even one nobody asked
    // about.
    const Listing& listing = listing_in(*notes, path.parent_path());
    if (const auto& entries = listing.entries) {
        const auto found = find_name(*entries, to_utf8(path.filename()));
        if (found != entries->end() && (found->kind == FileKind::File || found->kind == FileKind::Directory))
            return found->kind;
        // Where case is ignored, a search for "A.mp4" misses a listed "a.mp4", so the path itself
        // has to be looked at.
        if (found == entries->end() && !platform::paths_ignore_case)
            return std::nullopt;
    } else if (listing.is_missing) {
        return std::nullopt;
    }
    return kind_of(look_in(*notes, path));
}

bool InputFingerprint::still_holds() {
    if (!checks_)
        checks_ = arranged(*notes_.lock());
    return std::ranges::all_of(*checks_, [](const FolderCheck& check) { return still_holds(check); });
}

bool InputFingerprint::is_settled(const DateTime& taken_at, std::chrono::nanoseconds margin) const {
    const auto notes = notes_.lock();
    // Folder listings have no say here, and a fingerprint without file notes is settled.
    return std::ranges::all_of(notes->files, [&](const auto& file) {
        return dashboard::is_settled(file.second.second, taken_at, margin);
    });
}

InputFingerprint::Listing InputFingerprint::listing_of(const Path& folder) {
    Result<std::vector<platform::DirectoryEntry>> entries = platform::list_directory(folder);
    // This must be read before the next line moves the result away.
    const bool is_missing = !entries && entries.error().is_not_found();
    return {std::move(entries).ok(), is_missing};
}

const InputFingerprint::Listing& InputFingerprint::listing_in(Notes& notes, const Path& folder) {
    // Only a new key leads to a look at the disk. References into an `unordered_map` survive later
    // insertions, so the one returned stays good while the lock is held.
    const auto [entry, is_new] = notes.folders.try_emplace(folder.native());
    if (is_new)
        entry->second = {folder, listing_of(folder)};
    return entry->second.second;
}

const dashboard::FileLook& InputFingerprint::look_in(Notes& notes, const Path& path) {
    const auto [entry, is_new] = notes.files.try_emplace(path.native());
    if (is_new)
        entry->second = {path, dashboard::look_at(path)};
    return entry->second.second;
}

// A path that names no entry of a folder is a check of its own, with itself for the folder.
std::vector<InputFingerprint::FolderCheck> InputFingerprint::arranged(const Notes& notes) {
    std::vector<FolderCheck> checks;
    // Holds positions, not pointers, because the vector moves its elements when it grows. For the
    // same reason, a reference from `check_of` is good only until the next check is added.
    std::unordered_map<Path::string_type, std::size_t> index;
    const auto check_of = [&](const Path& folder) -> FolderCheck& {
        const auto [entry, is_new] = index.try_emplace(folder.native(), checks.size());
        if (is_new)
            checks.push_back({.folder = folder});
        return checks[entry->second];
    };
    for (const auto& [key, folder] : notes.folders)
        check_of(folder.first).listing = folder.second;
    // Notes of /s/a.json, /s/b.json and the listing of /s end up as a single check with two files.
    for (const auto& [key, file] : notes.files) {
        const Path& path = file.first;
        if (path.is_absolute() && path.has_filename())
            check_of(path.parent_path()).files.emplace_back(to_utf8(path.filename()), file.second);
        else
            checks.push_back({.folder = path, .files = {{std::string(), file.second}}});
    }
    // The single walk in `still_holds` relies on this order.
    for (FolderCheck& check : checks)
        std::ranges::sort(check.files, {}, &std::pair<std::string, dashboard::FileLook>::first);
    return checks;
}

// The look of a link followed it, so a link is looked at through its path.
bool InputFingerprint::still_holds(const FolderCheck& check) {
    const auto same_file = [&](const auto& file, const dashboard::FileLook& now) {
        return dashboard::same_look(file.second, now);
    };
    const auto look_at_each = [&] {
        return std::ranges::all_of(check.files, [&](const auto& file) {
            // An empty name marks the check of a path that stands for itself.
            const Path path = file.first.empty() ? check.folder : check.folder / to_path(file.first);
            return same_file(file, dashboard::look_at(path));
        });
    };
    // Seven files are looked at one by one, after the listing if there is one. From eight on, a
    // single look into the folder serves both the listing and the files.
    if (check.files.size() < files_for_a_folder_look) {
        if (check.listing && listing_of(check.folder) != *check.listing)
            return false;
        return look_at_each();
    }

    Result<std::vector<platform::DirectoryLook>> looks = platform::look_into_directory(check.folder);
    // A folder that was missing or could not be listed when it was noted may still be so, and then
    // the fingerprint can hold.
    if (!looks)
        return (!check.listing || listing_of(check.folder) == *check.listing) && look_at_each();
    if (check.listing &&
        !(check.listing->entries &&
          std::ranges::equal(*looks, *check.listing->entries, [](const auto& look, const auto& entry) {
              return look.name == entry.name && look.info.kind == entry.kind;
          })))
        return false;
    // Both are in the order of their names, so one walk pairs them.
    auto look = looks->begin();
    return std::ranges::all_of(check.files, [&](const auto& file) {
        // The search goes on from the last position and never back. For noted "b" and "d" against
        // "a", "b" and "c" on disk, "b" is paired and "d" reaches the end, which matches only if
        // "d" was noted as absent.
        look = std::find_if(look, looks->end(),
                            [&](const auto& candidate) { return candidate.name >= file.first; });
        if (look == looks->end() || look->name != file.first)
            return !file.second;
        if (look->info.kind == FileKind::Link)
            return same_file(file, dashboard::look_at(check.folder / to_path(file.first)));
        return same_file(file, look->info);
    });
}

} // namespace quorvine::library
