#include "platform/files.hpp"

#include "base/owned.hpp"
#include "platform/file_faults.hpp"
#include "platform/flush_log.hpp"
#include "platform/held_retry.hpp"
#include "platform/windows/win32.hpp"

#include <algorithm>
#include <limits>

namespace quorvine::platform {
namespace {

constexpr std::size_t largest_transfer = 1 << 30;

/// What the flush log looks at for itself is no operation that a fault sweep counts.
Result<void> uncounted() {
    return {};
}

/// A NUL would cut the path short, and the call would touch another file than the one named.
Result<void> admit(const Path& path, Result<void> (*count)() = admit_file_operation) {
    if (path.native().find(L'\0') != std::wstring::npos)
        return fail_with_last_error(ERROR_INVALID_NAME);
    return count();
}

HANDLE as_handle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

OVERLAPPED at_offset(std::uint64_t offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

Result<Handle> open_shared(const Path& path, DWORD access, DWORD disposition, DWORD flags,
                           Result<void> (*count)() = admit_file_operation) {
    TRY(admit(path, count));
    const std::wstring name = long_path(path);
    Handle handle(::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, disposition, flags, nullptr));
    TRY(check_win32(static_cast<bool>(handle)));
    return handle;
}

Result<Handle> open_existing(const Path& path, DWORD access = 0, DWORD flags = 0,
                             Result<void> (*count)() = admit_file_operation) {
    return open_shared(path, access, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, count);
}

/// A network share, FAT and exFAT refuse a folder's flush so, rather than failing to write.
Result<void> check_flush(BOOL flushed) {
    if (flushed)
        return {};
    const DWORD code = ::GetLastError();
    if (code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED)
        return fail(fail_with_last_error(code).value().message, ErrorKind::Unsupported);
    return fail_with_last_error(code);
}

Result<void> flush_file(const Path& path) {
    // FlushFileBuffers asks for a right to write; the file stays open to its writer.
    const Handle file = TRY(open_shared(path, GENERIC_WRITE, OPEN_EXISTING, 0, admit_flush));
    return check_flush(::FlushFileBuffers(file.get()));
}

Result<void> flush_folder(const Path& folder) {
    // A folder's handle flushes its entries, which NTFS keeps in its journal until then.
    const Handle directory = TRY(open_existing(folder, GENERIC_WRITE, 0, admit_flush));
    return check_flush(::FlushFileBuffers(directory.get()));
}

Result<Handle> open_in_mode(const Path& path, OpenMode mode) {
    switch (mode) {
    case OpenMode::Replace:
        return open_shared(path, GENERIC_WRITE, CREATE_ALWAYS, 0);
    case OpenMode::CreateNew:
        return open_shared(path, GENERIC_WRITE, CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT);
    case OpenMode::Append:
        return open_shared(path, FILE_GENERIC_READ | FILE_APPEND_DATA, OPEN_ALWAYS, 0);
    case OpenMode::Modify:
        return open_shared(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, 0);
    case OpenMode::Read:
        break;
    }
    return open_shared(path, GENERIC_READ, OPEN_EXISTING, 0);
}

FileKind kind_of(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return FileKind::Link;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Directory : FileKind::File;
}

/// FAT keeps no time of change; it then reads as zero, or the call fails.
FILETIME change_time_or(HANDLE handle, const FILETIME& fallback) {
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) ||
        basic.ChangeTime.QuadPart == 0)
        return fallback;
    return {basic.ChangeTime.LowPart, static_cast<DWORD>(basic.ChangeTime.HighPart)};
}

/// A cloud placeholder keeps its reparse attribute even when followed; `ignored` hides it then.
Result<FileInfo> info_of(HANDLE handle, DWORD ignored) {
    BY_HANDLE_FILE_INFORMATION info{};
    TRY(check_win32(::GetFileInformationByHandle(handle, &info)));
    return FileInfo{
        .kind = kind_of(info.dwFileAttributes & ~ignored),
        .size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow,
        .created = from_file_time(info.ftCreationTime),
        .modified = from_file_time(info.ftLastWriteTime),
        .changed = from_file_time(change_time_or(handle, info.ftLastWriteTime)),
        .id = {info.dwVolumeSerialNumber, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow},
    };
}

/// MoveFileEx refuses to replace a file that a reader has open; a POSIX-style rename does not.
bool rename_over_open_file(const Path& from, const std::wstring& target) {
    constexpr auto rename_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
    constexpr BOOLEAN replace_with_posix_semantics = 0x1 | 0x2;

    const Result<Handle> source = open_existing(from, DELETE, FILE_FLAG_OPEN_REPARSE_POINT);
    if (!source)
        return false;
    std::vector<char> storage(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* request = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
    request->ReplaceIfExists = replace_with_posix_semantics; // the low byte of the flags
    request->FileNameLength = target.size() * sizeof(wchar_t);
    std::ranges::copy(target, request->FileName);
    return ::SetFileInformationByHandle(source->get(), rename_info_ex, request, storage.size());
}

/// Whether another program holds the file without sharing its deletion, which replacing it needs: both ways
/// of renaming over such a file answer only that access is denied.
bool is_held_against_deletion(const std::wstring& path) {
    const Handle probe(
        ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return !probe && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

Result<void> rename_once(const std::wstring& source, const Path& from, const std::wstring& target) {
    // Write-through matters only where the system moves by copying; `rename_durably` flushes the folder.
    Result<void> moved = check_win32(
        ::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    if (moved || moved.error().kind != ErrorKind::PermissionDenied)
        return moved;
    if (rename_over_open_file(from, target))
        return {};
    if (is_held_against_deletion(target))
        return fail(moved.error().message, ErrorKind::InUse);
    return moved;
}

} // namespace

const bool paths_ignore_case = true;

Result<File> File::open(const Path& path, OpenMode mode) {
    return File(reinterpret_cast<std::intptr_t>(TRY(open_in_mode(path, mode)).release()), path);
}

File::~File() {
    if (handle_ != closed)
        ::CloseHandle(as_handle(handle_));
}

Result<std::size_t> File::read_at(std::uint64_t offset, std::span<char> buffer) const {
    TRY(admit_file_operation());
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        OVERLAPPED position = at_offset(offset + filled);
        DWORD count = 0;
        const bool read = ::ReadFile(as_handle(handle_), buffer.data() + filled,
                                     std::min(buffer.size() - filled, largest_transfer), &count, &position);
        TRY(check_win32(read || ::GetLastError() == ERROR_HANDLE_EOF));
        if (count == 0)
            break;
        filled += count;
    }
    return filled;
}

Result<void> File::write(std::string_view bytes) {
    TRY(admit_file_operation());
    while (!bytes.empty()) {
        DWORD count = 0;
        TRY(check_win32(::WriteFile(as_handle(handle_), bytes.data(),
                                    std::min(bytes.size(), largest_transfer), &count, nullptr)));
        bytes.remove_prefix(count);
    }
    return {};
}

Result<void> File::write_at(std::uint64_t offset, std::string_view bytes) {
    TRY(admit_file_operation());
    // A synchronous handle moves its position past what an OVERLAPPED write wrote: it is put back after.
    LARGE_INTEGER position{};
    TRY(check_win32(::SetFilePointerEx(as_handle(handle_), {}, &position, FILE_CURRENT)));
    while (!bytes.empty()) {
        OVERLAPPED at = at_offset(offset);
        DWORD count = 0;
        TRY(check_win32(::WriteFile(as_handle(handle_), bytes.data(),
                                    static_cast<DWORD>(std::min(bytes.size(), largest_transfer)), &count,
                                    &at)));
        bytes.remove_prefix(count);
        offset += count;
    }
    return check_win32(::SetFilePointerEx(as_handle(handle_), position, nullptr, FILE_BEGIN));
}

Result<void> File::resize(std::uint64_t size) {
    TRY(admit_file_operation());
    if (size > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max()))
        return fail_with_last_error(ERROR_INVALID_PARAMETER);
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return check_win32(::SetFileInformationByHandle(as_handle(handle_), FileEndOfFileInfo, &end, sizeof end));
}

Result<void> File::sync() {
    const Result<void> admitted = admit_flush();
    return settle_flush(path_.parent_path(),
                        admitted ? check_flush(::FlushFileBuffers(as_handle(handle_))) : admitted);
}

Result<void> sync_file(const Path& path) {
    return settle_flush(path.parent_path(), flush_file(path));
}

Result<void> sync_folder(const Path& folder) {
    return settle_folder_flush(folder, flush_folder(folder));
}

// The volume's serial number, which `FileId` holds too; a mounted folder's handle gives the volume mounted.
Result<std::uint64_t> disk_of(const Path& folder) {
    const Handle handle = TRY(open_existing(folder, 0, 0, uncounted));
    return TRY(info_of(handle.get(), 0)).id.volume;
}

Result<FileInfo> File::info() const {
    TRY(admit_file_operation());
    return info_of(as_handle(handle_), FILE_ATTRIBUTE_REPARSE_POINT);
}

Result<bool> File::try_lock() {
    // Windows enforces its locks, so ours covers a byte that lies beyond any content.
    OVERLAPPED position = at_offset(std::uint64_t{1} << 62);
    if (::LockFileEx(as_handle(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                     &position))
        return true;
    if (::GetLastError() == ERROR_LOCK_VIOLATION)
        return false;
    return fail_with_last_error();
}

Result<FileInfo> file_info(const Path& path) {
    const Handle handle = TRY(open_existing(path));
    return info_of(handle.get(), FILE_ATTRIBUTE_REPARSE_POINT);
}

Result<FileInfo> link_info(const Path& path) {
    const Handle handle = TRY(open_existing(path, 0, FILE_FLAG_OPEN_REPARSE_POINT));
    return info_of(handle.get(), 0);
}

Result<std::vector<DirectoryEntry>> list_directory(const Path& folder) {
    TRY(admit(folder));
    const std::wstring pattern = long_path(folder / "*");
    WIN32_FIND_DATAW found{};
    const HANDLE first = ::FindFirstFileW(pattern.c_str(), &found);
    std::vector<DirectoryEntry> entries;
    if (first == INVALID_HANDLE_VALUE) {
        // The root of an empty volume has not even "." in it.
        TRY(check_win32(::GetLastError() == ERROR_FILE_NOT_FOUND && is_folder(folder)));
        return entries;
    }
    const Owned<void, ::FindClose> search(first);
    do {
        std::string name = narrow(found.cFileName);
        if (name != "." && name != "..")
            entries.push_back({std::move(name), kind_of(found.dwFileAttributes)});
    } while (::FindNextFileW(search.get(), &found));
    TRY(check_win32(::GetLastError() == ERROR_NO_MORE_FILES));
    std::ranges::sort(entries, {}, &DirectoryEntry::name);
    return entries;
}

// FindFirstFileW gives no identity and no time of change, so each entry is opened.
Result<std::vector<DirectoryLook>> look_into_directory(const Path& folder) {
    std::vector<DirectoryLook> looks;
    for (DirectoryEntry& entry : TRY(list_directory(folder)))
        if (auto info = link_info(folder / widen(entry.name)))
            looks.push_back({std::move(entry.name), *info});
    return looks;
}

// A program that holds the file for a moment without sharing its deletion, as a virus scanner or a sync
// client does once it was written, refuses both ways until it lets go.
Result<void> rename_path(const Path& from, const Path& to) {
    TRY(admit(from.native() + to.native()));
    const std::wstring source = long_path(from);
    const std::wstring target = long_path(to);
    return retry_while_held([&] { return rename_once(source, from, target); });
}

Result<void> remove_file(const Path& path) {
    TRY(admit(path));
    const std::wstring name = long_path(path);
    // A link to a folder is removed like a folder.
    constexpr DWORD folder_link = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    const bool is_folder_link =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & folder_link) == folder_link;
    return check_win32(is_folder_link ? ::RemoveDirectoryW(name.c_str()) : ::DeleteFileW(name.c_str()));
}

Result<void> remove_empty_folder(const Path& path) {
    TRY(admit(path));
    return check_win32(::RemoveDirectoryW(long_path(path).c_str()));
}

Result<void> create_folder(const Path& path) {
    TRY(admit(path));
    return check_win32(::CreateDirectoryW(long_path(path).c_str(), nullptr));
}

Result<void> set_modified_time(const Path& path, const DateTime& time) {
    const Handle handle = TRY(open_existing(path, FILE_WRITE_ATTRIBUTES));
    const FILETIME modified = to_file_time(time);
    return check_win32(::SetFileTime(handle.get(), nullptr, nullptr, &modified));
}

Result<Path> canonical_path(const Path& path) {
    const Handle handle = TRY(open_existing(path));
    std::wstring name(::GetFinalPathNameByHandleW(handle.get(), nullptr, 0, 0) + 1, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(handle.get(), name.data(), name.size(), 0);
    TRY(check_win32(length != 0));
    name.resize(length);
    // Other programs and the shell do not take the prefix; `long_path` puts it back where needed.
    if (name.starts_with(LR"(\\?\UNC\)"))
        return Path(LR"(\)" + name.substr(7));
    return Path(name.starts_with(LR"(\\?\)") ? name.substr(4) : name);
}

Result<std::uint64_t> free_space(const Path& folder) {
    TRY(admit(folder));
    ULARGE_INTEGER available{};
    TRY(check_win32(::GetDiskFreeSpaceExW(long_path(folder / "").c_str(), &available, nullptr, nullptr)));
    return available.QuadPart;
}

} // namespace quorvine::platform
