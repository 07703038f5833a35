#include "platform/files.hpp"

#include "platform/flush_log.hpp"

namespace quorvine::platform {
namespace {

Path folder_of(const Path& path) {
    return path.has_parent_path() ? path.parent_path() : Path(".");
}

/// Durable once the disk took both the content's flush and that of the name.
Result<Durability> write_and_replace(const Path& path, const Path& temporary, std::string_view bytes,
                                     OpenMode mode, RefusedContent refused) {
    Result<void> flushed;
    {
        File file = TRY(File::open(temporary, mode));
        TRY(file.write(bytes));
        flushed = file.sync();
    }
    // A disk that reported a write error may have dropped the content already: renamed into place, it
    // would take the old content with it, with or without a cut.
    if (!flushed && refused == RefusedContent::KeepsTheOldFile) {
        remove_file(temporary).ignore();
        return fail(std::string(content_refused), flushed.error().kind);
    }
    const Durability name = TRY(replace_durably(temporary, path));
    return flushed ? name : Durability::AtRisk;
}

} // namespace

Result<std::string> File::read_all() const {
    // The size is only a hint: the file may be growing, and those in /proc report none.
    std::string bytes(TRY(info()).size + 1, '\0');
    std::size_t filled = 0;
    while (true) {
        filled += TRY(read_at(filled, std::span(bytes).subspan(filled)));
        if (filled < bytes.size())
            break;
        bytes.resize(bytes.size() * 2 + 4096);
    }
    bytes.resize(filled);
    return bytes;
}

bool path_exists(const Path& path) {
    return file_info(path).has_value();
}

bool is_file(const Path& path) {
    const Result<FileInfo> info = file_info(path);
    return info && info->is_file();
}

bool is_folder(const Path& path) {
    const Result<FileInfo> info = file_info(path);
    return info && info->is_directory();
}

Result<std::string> read_file(const Path& path) {
    return TRY(File::open(path)).read_all();
}

Result<void> write_file(const Path& path, std::string_view bytes, OpenMode mode) {
    return TRY(File::open(path, mode)).write(bytes);
}

Result<void> write_file_atomically(const Path& path, const Path& temporary, std::string_view bytes,
                                   OpenMode mode, RefusedContent refused) {
    // The caller may answer its own caller on the write and then wait: a refused name is asked for again
    // now, rather than at a later change in the folder that may never come.
    if (TRY(write_and_replace(path, temporary, bytes, mode, refused)) == Durability::AtRisk)
        ask_again_for_refused_names(folder_of(path));
    return {};
}

Result<Durability> write_file_durably(const Path& path, const Path& temporary, std::string_view bytes,
                                      OpenMode mode) {
    return write_and_replace(path, temporary, bytes, mode, RefusedContent::KeepsTheOldFile);
}

Result<Durability> publish_atomically(const Path& path, const Path& temporary, std::string_view bytes,
                                      OpenMode mode) {
    return write_and_replace(path, temporary, bytes, mode, RefusedContent::IsPublished);
}

Durability ask_again_for_refused_names(const Path& folder) {
    Durability names = Durability::Durable;
    for (const Path& refused : refused_folders_along(folder))
        if (!sync_folder(refused))
            names = Durability::AtRisk;
    return names;
}

namespace {

/// After a change in `folder` and its flush: whether the disk holds every name that the change relies on.
Durability names_along(const Path& folder, bool flushed) {
    return flushed && refused_folders_along(folder).empty() ? Durability::Durable : Durability::AtRisk;
}

} // namespace

Result<Durability> replace_durably(const Path& temporary, const Path& path) {
    const Path folder = folder_of(path);
    // The new name rests on the folders above, and may replace a name whose flush the disk refused: a cut
    // after the rename would then lose both the old save and the new.
    ask_again_for_refused_names(folder);
    TRY(rename_path(temporary, path));
    // The new content has the name now, so the write is not reported as failed: the caller would go on
    // with the old content while the file holds the new.
    return names_along(folder, sync_folder(folder).has_value());
}

Result<Durability> publish_file(const Path& from, const Path& to) {
    // The content may not be on the disk when its flush failed, and nothing here can put it there; the
    // new name is flushed all the same, so that it reaches the disk before whatever the caller writes next
    // about the file, such as the record that names it: else a cut could keep that record and lose the
    // name that it points at.
    const bool content_flushed = sync_file(from).has_value();
    const Durability name = TRY(rename_durably(from, to));
    return content_flushed ? name : Durability::AtRisk;
}

Result<Durability> remove_durably(const Path& path) {
    const Path folder = folder_of(path);
    ask_again_for_refused_names(folder);
    TRY(remove_file(path));
    return names_along(folder, sync_folder(folder).has_value());
}

Result<Durability> rename_durably(const Path& from, const Path& to) {
    const Path target_folder = folder_of(to);
    const Path source_folder = folder_of(from);
    ask_again_for_refused_names(target_folder);
    if (source_folder != target_folder)
        ask_again_for_refused_names(source_folder);
    TRY(rename_path(from, to));
    // The new name first: a cut between the two flushes then leaves the file under both names, never
    // under neither. For the same reason the old name's removal is not flushed after the new name's
    // flush failed.
    if (!sync_folder(target_folder))
        return Durability::AtRisk;
    if (source_folder != target_folder && !sync_folder(source_folder))
        return Durability::AtRisk;
    if (names_along(target_folder, true) == Durability::AtRisk)
        return Durability::AtRisk;
    return names_along(source_folder, true);
}

Result<void> remove_tree(const Path& path) {
    const Result<FileInfo> info = link_info(path);
    if (!info)
        return info.error().is_not_found() ? Result<void>() : fail(info.error());
    if (!info->is_directory())
        return remove_file(path);
    const std::vector<DirectoryEntry> entries = TRY(list_directory(path));
    for (const DirectoryEntry& entry : entries)
        TRY(remove_tree(path / to_path(entry.name)));
    return remove_empty_folder(path);
}

Result<void> create_folders(const Path& path) {
    if (path.empty())
        return {};
    if (!is_folder(path)) {
        if (path.has_relative_path())
            TRY(create_folders(path.parent_path()));
        const Result<void> created = create_folder(path);
        // Another thread may have been quicker, and flushed the parent itself.
        if (!created && !is_folder(path))
            return created;
        // Until its name is on the disk, a power cut loses the folder with everything that was saved in
        // it. The folder is there all the same when the flush fails; the flush is asked again below.
        if (created)
            sync_folder(folder_of(path)).ignore();
    }
    // Whatever is made in the folder next relies on its name and on those of the folders above, which
    // an earlier call, another thread's among them, may have left refused.
    ask_again_for_refused_names(path);
    return {};
}

} // namespace quorvine::platform
