/*
 * Implements file and folder access on Linux system calls and turns their failures into results.
 * Functions that take a path go through admit, which refuses an embedded NUL and then asks whether
 * the operation may proceed; disk_of makes just the first of these tests. An open File asks for
 * itself, except when it takes a lock. Flushes have an admission of their own, and their outcome,
 * good or bad, is settled against the folder concerned. Reads, writes and flush opens that a
 * signal interrupts are retried.
 */
#include "platform/files.hpp"

#include "base/owned.hpp"
#include "platform/file_faults.hpp"
#include "platform/flush_log.hpp"
#include "platform/linux/posix.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <climits>
#include <limits>

namespace quorvine::platform {
namespace {

/// A NUL would cut the path short, and the call would touch another file than the one named.
Result<void> admit(const Path& path, Result<void> (*count)() = admit_file_operation) {
    if (path.native().find('\0') != std::string::npos)
        return fail_with_errno(EINVAL);
    return count();
}

FileKind kind_of(unsigned mode) {
    return S_ISREG(mode)   ? FileKind::File
           : S_ISDIR(mode) ? FileKind::Directory
           : S_ISLNK(mode) ? FileKind::Link
                           : FileKind::Other;
}

// The path is relative to the descriptor. With an empty path and AT_EMPTY_PATH the descriptor
// itself is described, as File::info does.
Result<FileInfo> info_at(int descriptor, const char* path, int flags) {
    struct statx status {};
    TRY(check_errno(::statx(descriptor, path, flags, STATX_BASIC_STATS | STATX_BTIME, &status)));
    // Not every file system records a creation time. The mask tells whether this one did; if not,
    // the modification time stands in.
    const statx_timestamp created = status.stx_mask & STATX_BTIME ? status.stx_btime : status.stx_mtime;
    return FileInfo{
        .kind = kind_of(status.stx_mode),
        .size = status.stx_size,
        .created = {created.tv_sec, created.tv_nsec},
        .modified = {status.stx_mtime.tv_sec, status.stx_mtime.tv_nsec},
        .changed = {status.stx_ctime.tv_sec, status.stx_ctime.tv_nsec},
        .id = {makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino},
    };
}

int flags_of(OpenMode mode) {
    switch (mode) {
    case OpenMode::Replace:
        return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenMode::CreateNew:
        // O_EXCL makes the check and the creation one step: if the name exists, even as a dangling
        // link, the open fails.
        return O_WRONLY | O_CREAT | O_EXCL;
    case OpenMode::Append:
        return O_WRONLY | O_CREAT | O_APPEND;
    case OpenMode::Modify:
        // Neither creates nor empties the file, so a missing one is a failure.
        return O_RDWR;
    case OpenMode::Read:
        break;
    }
    // Opening a FIFO that lies where a file is expected must not wait for a writer.
    return O_RDONLY | O_NONBLOCK;
}

/// These are the answers of a file system that has no flush for this kind of file, rather than of one
/// that failed to write.
Result<void> check_flush(int returned) {
    if (returned == 0)
        return {};
    // Copied at once, since a later call may change errno.
    const int code = errno;
    if (code == EINVAL || code == ENOTSUP || code == EOPNOTSUPP || code == ENOSYS)
        return fail(fail_with_errno(code).value().message, ErrorKind::Unsupported);
    return fail_with_errno(code);
}

Result<void> flush_file(const Path& path) {
    TRY(admit(path, admit_flush));
    // Any descriptor of a file flushes what every other one wrote; reading needs no right to write.
    const Descriptor file(
        retry_interrupted([&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }));
    TRY(check_errno(file.get()));
    // Unlike fsync, this may leave out metadata such as the modification time; a new size is still
    // flushed, as reading the data back needs it.
    return check_flush(::fdatasync(file.get()));
}

// Makes the names in the folder last: flushing a file does not ensure that its creation, renaming
// or removal survives a power cut.
Result<void> flush_folder(const Path& folder) {
    TRY(admit(folder, admit_flush));
    const Descriptor directory(
        retry_interrupted([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    TRY(check_errno(directory.get()));
    return check_flush(::fsync(directory.get()));
}

} // namespace

const bool paths_ignore_case = false;

Result<File> File::open(const Path& path, OpenMode mode) {
    TRY(admit(path));
    // The umask narrows the 0666 of a new file, and O_CLOEXEC keeps the descriptor out of programs
    // started later.
    const int descriptor =
        retry_interrupted([&] { return ::open(path.c_str(), flags_of(mode) | O_CLOEXEC, 0666); });
    TRY(check_errno(descriptor));
    return File(descriptor, path);
}

File::~File() {
    if (handle_ != closed)
        ::close(static_cast<int>(handle_));
}

Result<std::size_t> File::read_at(std::uint64_t offset, std::span<char> buffer) const {
    TRY(admit_file_operation());
    std::size_t filled = 0;
    // One call may return less than asked, so a short result means the end of the file. With 120
    // bytes in the file, an offset of 50 and a buffer of 100, the first round reads 70, the second
    // 0, and 70 is returned.
    while (filled < buffer.size()) {
        const ssize_t count = retry_interrupted([&] {
            return ::pread(static_cast<int>(handle_), buffer.data() + filled, buffer.size() - filled,
                           static_cast<off_t>(offset + filled));
        });
        TRY(check_errno(count));
        if (count == 0)
            break;
        filled += count;
    }
    return filled;
}

Result<void> File::write(std::string_view bytes) {
    TRY(admit_file_operation());
    // A call may take just part of the bytes, and the rest is sent again. If a later round fails,
    // the earlier bytes stay in the file.
    while (!bytes.empty()) {
        const ssize_t count =
            retry_interrupted([&] { return ::write(static_cast<int>(handle_), bytes.data(), bytes.size()); });
        TRY(check_errno(count));
        bytes.remove_prefix(count);
    }
    return {};
}

Result<void> File::write_at(std::uint64_t offset, std::string_view bytes) {
    TRY(admit_file_operation());
    while (!bytes.empty()) {
        // off_t is signed, and a larger offset would turn negative in the cast. The test is
        // repeated because the offset grows with each round.
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
            return fail_with_errno(EFBIG);
        const ssize_t count = retry_interrupted([&] {
            return ::pwrite(static_cast<int>(handle_), bytes.data(), bytes.size(),
                            static_cast<off_t>(offset));
        });
        TRY(check_errno(count));
        bytes.remove_prefix(count);
        offset += count;
    }
    return {};
}

Result<void> File::resize(std::uint64_t size) {
    TRY(admit_file_operation());
    // The same limit as in write_at. Growing a file fills the new part with zeros.
    if (size > std::numeric_limits<off_t>::max())
        return fail_with_errno(EFBIG);
    return check_errno(
        retry_interrupted([&] { return ::ftruncate(static_cast<int>(handle_), static_cast<off_t>(size)); }));
}

Result<void> File::sync() {
    // A refused admission skips the flush but is still settled, just like a flush that failed.
    const Result<void> admitted = admit_flush();
    return settle_flush(path_.parent_path(),
                        admitted ? check_flush(::fsync(static_cast<int>(handle_))) : admitted);
}

Result<void> sync_file(const Path& path) {
    return settle_flush(path.parent_path(), flush_file(path));
}

Result<void> sync_folder(const Path& folder) {
    return settle_folder_flush(folder, flush_folder(folder));
}

Result<std::uint64_t> disk_of(const Path& folder) {
    if (folder.native().find('\0') != std::string::npos)
        return fail_with_errno(EINVAL);
    return TRY(info_at(AT_FDCWD, folder.c_str(), 0)).id.volume;
}

Result<FileInfo> File::info() const {
    TRY(admit_file_operation());
    return info_at(static_cast<int>(handle_), "", AT_EMPTY_PATH);
}

Result<bool> File::try_lock() {
    // The lock belongs to this opening of the file, so a second File on the same path is refused
    // even within the process. It ends when the last descriptor of this opening is closed.
    if (::flock(static_cast<int>(handle_), LOCK_EX | LOCK_NB) == 0)
        return true;
    if (errno == EWOULDBLOCK)
        return false;
    return fail_with_errno();
}

Result<FileInfo> file_info(const Path& path) {
    TRY(admit(path));
    return info_at(AT_FDCWD, path.c_str(), 0);
}

Result<FileInfo> link_info(const Path& path) {
    TRY(admit(path));
    // Describes a link itself, where file_info describes its target and fails if that is missing.
    return info_at(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW);
}

Result<std::vector<DirectoryEntry>> list_directory(const Path& folder) {
    TRY(admit(folder));
    const Owned<DIR, ::closedir> directory(::opendir(folder.c_str()));
    if (!directory)
        return fail_with_errno();

    std::vector<DirectoryEntry> entries;
    // readdir returns null both at the end and on failure, and errno alone tells them apart. It is
    // cleared before each call because the loop body may have set it.
    while (const dirent* entry = (errno = 0, ::readdir(directory.get()))) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Some file systems do not report the type, and the entry is then looked up. One whose
        // lookup fails, perhaps because it was just removed, is left out.
        if (entry->d_type != DT_UNKNOWN)
            entries.push_back({std::string(name), kind_of(DTTOIF(entry->d_type))});
        else if (const auto info = info_at(::dirfd(directory.get()), entry->d_name, AT_SYMLINK_NOFOLLOW))
            entries.push_back({std::string(name), info->kind});
    }
    if (errno != 0)
        return fail_with_errno();
    // The system lists names in no particular order; sorting makes the result repeatable.
    std::ranges::sort(entries, {}, &DirectoryEntry::name);
    return entries;
}

Result<std::vector<DirectoryLook>> look_into_directory(const Path& folder) {
    TRY(admit(folder));
    const Owned<DIR, ::closedir> directory(::opendir(folder.c_str()));
    if (!directory)
        return fail_with_errno();

    // Each name is looked up in the open folder, which spares a walk along the whole path.
    std::vector<DirectoryLook> looks;
    while (const dirent* entry = (errno = 0, ::readdir(directory.get()))) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Entries whose lookup fails are left out here too, and links are described as links.
        if (auto info = info_at(::dirfd(directory.get()), entry->d_name, AT_SYMLINK_NOFOLLOW))
            looks.push_back({std::string(name), *info});
    }
    if (errno != 0)
        return fail_with_errno();
    std::ranges::sort(looks, {}, &DirectoryLook::name);
    return looks;
}

Result<void> rename_path(const Path& from, const Path& to) {
    // Joining the paths lets one call test both for a NUL and count the rename as a single
    // operation; the joined text is not used as a path.
    TRY(admit(from.native() + to.native()));
    // An existing file at the target is replaced in one step. Between two file systems the call
    // fails, and nothing is copied instead.
    return check_errno(::rename(from.c_str(), to.c_str()));
}

Result<void> remove_file(const Path& path) {
    TRY(admit(path));
    return check_errno(::unlink(path.c_str()));
}

Result<void> remove_empty_folder(const Path& path) {
    TRY(admit(path));
    return check_errno(::rmdir(path.c_str()));
}

Result<void> create_folder(const Path& path) {
    TRY(admit(path));
    return check_errno(::mkdir(path.c_str(), 0777));
}

Result<void> set_modified_time(const Path& path, const DateTime& time) {
    TRY(admit(path));
    // The first entry is the access time, which stays as it is.
    const timespec times[] = {{0, UTIME_OMIT}, {time.unix_seconds, time.nanoseconds}};
    return check_errno(::utimensat(AT_FDCWD, path.c_str(), times, 0));
}

Result<Path> canonical_path(const Path& path) {
    TRY(admit(path));
    char resolved[PATH_MAX];
    // Links are resolved, and every part of the path must exist, the last one included.
    if (!::realpath(path.c_str(), resolved))
        return fail_with_errno();
    return Path(resolved);
}

Result<std::uint64_t> free_space(const Path& folder) {
    TRY(admit(folder));
    struct statvfs volume {};
    TRY(check_errno(::statvfs(folder.c_str(), &volume)));
    // f_bavail leaves out the blocks reserved for the superuser. With 1000 blocks of 4096 bytes
    // the result is 4096000.
    return volume.f_bavail * volume.f_frsize;
}

} // namespace quorvine::platform
