#include "library/files/input_fingerprint.hpp"

#include <algorithm>

namespace quorvine::library {
namespace {

std::optional<std::vector<platform::DirectoryEntry>> listing_of(const Path& folder) {
    return platform::list_directory(folder).ok();
}

bool same_listing(const std::optional<std::vector<platform::DirectoryEntry>>& earlier,
                  const std::optional<std::vector<platform::DirectoryEntry>>& later) {
    if (!earlier || !later)
        return !earlier && !later;
    return std::ranges::equal(*earlier, *later, [](const auto& one, const auto& other) {
        return one.name == other.name && one.kind == other.kind;
    });
}

} // namespace

dashboard::FileLook InputFingerprint::note_file(const Path& path) {
    const auto notes = notes_.lock();
    const auto [entry, is_new] = notes->files.try_emplace(path.native());
    if (is_new)
        entry->second = dashboard::look_at(path);
    return entry->second;
}

void InputFingerprint::note_folder(const Path& folder) {
    const auto notes = notes_.lock();
    if (const auto [entry, is_new] = notes->folders.try_emplace(folder.native()); is_new)
        entry->second = listing_of(folder);
}

bool InputFingerprint::still_holds() const {
    const auto notes = notes_.lock();
    return std::ranges::all_of(notes->folders,
                               [](const auto& folder) {
                                   return same_listing(folder.second, listing_of(Path(folder.first)));
                               }) &&
           std::ranges::all_of(notes->files, [](const auto& file) {
               return dashboard::same_look(file.second, dashboard::look_at(Path(file.first)));
           });
}

bool InputFingerprint::is_settled(const DateTime& taken_at, std::chrono::nanoseconds margin) const {
    const auto notes = notes_.lock();
    return std::ranges::all_of(
        notes->files, [&](const auto& file) { return dashboard::is_settled(file.second, taken_at, margin); });
}

} // namespace quorvine::library
