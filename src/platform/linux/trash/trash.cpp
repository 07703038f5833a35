#include "platform/trash.hpp"

#include "base/encoding.hpp"
#include "base/scope_exit.hpp"
#include "platform/clock.hpp"
#include "platform/file_faults.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/linux/posix.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

// The freedesktop.org Trash: the file is renamed into "files", and a note of the same name in "info"
// says where it came from. Each volume has a trash of its own, so nothing is ever copied.
namespace quorvine::platform {
namespace {

struct Trash {
    Path folder;
    /// What the note calls the file.
    Path origin;
};

/// Asks once more after a refusal, for a fault that passes.
template <class Flush>
Result<void> flush_twice_at_most(const Flush& flush) {
    if (Result<void> flushed = flush())
        return flushed;
    return flush();
}

/// On a shared volume anybody could have put a link or a folder of theirs under this name.
Result<void> ensure_private_folder(const Path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail_with_errno();
    struct stat status {};
    TRY(check_errno(::lstat(folder.c_str(), &status)));
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return fail("ごみ箱が通常のフォルダーではありません");
    // A file moved into a folder whose name never reached the disk would be lost with it after a power
    // cut, and a note in one would leave its file in the trash without it. A folder found here may be one
    // that an earlier run made and never flushed, so it is flushed too. Unlike a refused note, a refused
    // name puts the move off while it stays refused: the file is still safe where it is, and the caller
    // tries again later.
    return flush_twice_at_most([&] { return sync_folder(folder.parent_path()); })
        .context("ごみ箱のフォルダーをディスクへ書き出せないため、移動を見送ります: ");
}

Result<Path> top_folder_of_volume(Path folder, std::uint64_t volume) {
    while (folder.has_relative_path() && TRY(file_info(folder.parent_path())).id.volume == volume)
        folder = folder.parent_path();
    return folder;
}

Result<Trash> trash_for(const Path& file) {
    const std::uint64_t volume = TRY(link_info(file)).id.volume;
    const Path data_folder = local_data_folder();
    TRY(create_folders(data_folder));
    if (TRY(file_info(data_folder)).id.volume == volume)
        return Trash{data_folder / "Trash", file};
    const Path top = TRY(top_folder_of_volume(file.parent_path(), volume));
    return Trash{top / fmt::format(".Trash-{}", ::geteuid()), file.lexically_relative(top)};
}

/// "a.mp4", "a.2.mp4", "a.3.mp4" and so on.
Path numbered_name(const Path& file, unsigned number) {
    return number == 1 ? file.filename()
                       : with_suffix(file.stem(), fmt::format(".{}{}", number, to_utf8(file.extension())));
}

/// False when the name is taken. The file manager shares the trash, and may have put a file under the
/// name since the note was made: that file must not be replaced, which would delete it for good.
Result<bool> rename_unless_taken(const Path& file, const Path& target) {
    TRY(admit_file_operation());
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL)
        return fail_with_errno();
    // A file system that cannot refuse has only the look just before.
    const Result<FileInfo> occupant = link_info(target);
    if (occupant)
        return false;
    if (!occupant.error().is_not_found())
        return fail(occupant.error());
    TRY(rename_path(file, target));
    return true;
}

/// Flushes the note, and where the disk refuses, writes it again before the flush that is asked once more: a
/// disk that refused a flush may have dropped the pages and marked them clean, so a second flush alone would
/// answer for pages that are lost. The new write makes them dirty again, and the next flush tells of them.
Result<void> flush_note(File& note, const Path& path, std::string_view text) {
    if (Result<void> flushed = note.sync())
        return flushed;
    File again = TRY(File::open(path, OpenMode::Modify));
    TRY(again.write(text));
    return again.sync();
}

/// False when the name is taken. Creating the note is what reserves it.
Result<bool> move_under_name(const Path& file, const Trash& trash, const Path& name) {
    const Path note_path = trash.folder / "info" / with_suffix(name, ".trashinfo");
    Result<File> note = File::open(note_path, OpenMode::CreateNew);
    if (!note && note.error().kind == ErrorKind::AlreadyExists)
        return false;
    if (!note)
        return fail(note.error());
    ScopeExit remove_note([&] { remove_file(note_path).ignore(); });

    const std::string text =
        fmt::format("[Trash Info]\nPath={}\nDeletionDate={}\n",
                    percent_encode(trash.origin.native(), "/-._~"), format_date_and_time(local_now()));
    TRY(note->write(text));
    // The note reaches the disk before the move, so that a file in the trash is never without it; the
    // move's two folders follow, the trash's first, so that a cut between leaves two names, never none.
    // A flush of the note that fails is tried once more, over the note written again, for a fault that
    // passes; then the move goes on.
    // Refused, it would keep every discarded recording out of the trash for as long as the disk fails,
    // and a cut soon after can at worst leave the file in the trash without its note, where a program
    // that never flushed would leave it too.
    flush_note(*note, note_path, text).ignore();
    flush_twice_at_most([&] { return sync_folder(note_path.parent_path()); }).ignore();
    if (!TRY(rename_unless_taken(file, trash.folder / "files" / name)))
        return false;
    remove_note.dismiss();
    // The move has happened, and its caller must hear so: a flush that fails now could not undo it. The
    // old name's removal is not flushed after the trash's flush failed: on the disk alone, it could outlast
    // a cut that takes the new name, and the file would be under neither.
    if (sync_folder(trash.folder / "files"))
        sync_folder(file.parent_path()).ignore();
    return true;
}

} // namespace

Result<void> recycle_file(const Path& path) {
    const Path file = TRY(canonical_path(path.parent_path())) / path.filename();
    const Trash trash = TRY(trash_for(file));
    for (const Path& folder : {trash.folder, trash.folder / "files", trash.folder / "info"})
        TRY(ensure_private_folder(folder));
    for (unsigned number = 1;; ++number)
        if (TRY(move_under_name(file, trash, numbered_name(file, number))))
            return {};
}

} // namespace quorvine::platform
