#pragma once

#include "base/date_time.hpp"
#include "base/path.hpp"
#include "base/result.hpp"

#include <cstdint>
#include <span>

namespace quorvine::platform {

/// `Link` is a symbolic link, a junction or any other reparse point.
enum class FileKind { File, Directory, Link, Other };

/// Stays the same when a file is renamed.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    bool operator==(const FileId&) const = default;
};

struct FileInfo {
    FileKind kind = FileKind::Other;
    std::uint64_t size = 0;
    /// The same as `modified` on a file system that keeps no time of creation.
    DateTime created;
    DateTime modified;
    /// When the content, the name or the attributes last changed; a program cannot set it back. The same
    /// as `modified` on a file system that keeps no such time.
    DateTime changed;
    FileId id;

    bool is_file() const { return kind == FileKind::File; }
    bool is_directory() const { return kind == FileKind::Directory; }
};

enum class OpenMode {
    Read,
    /// Creates the file or empties it.
    Replace,
    /// Fails with `AlreadyExists` when anything has the name, even a dangling link.
    CreateNew,
    /// Creates the file or keeps its content.
    Append,
    /// Opens a file that exists, to read it and change it in place.
    Modify,
};

/// An open file. Others may still read, write, rename and delete it.
class File {
public:
    static Result<File> open(const Path& path, OpenMode mode = OpenMode::Read);

    File(File&& other) noexcept
        : handle_(std::exchange(other.handle_, closed)), path_(std::move(other.path_)) {}
    File& operator=(File&& other) noexcept {
        std::swap(handle_, other.handle_);
        std::swap(path_, other.path_);
        return *this;
    }
    ~File();

    /// Fills the buffer and gives its size, or less where the file ends.
    Result<std::size_t> read_at(std::uint64_t offset, std::span<char> buffer) const;
    Result<std::string> read_all() const;
    Result<void> write(std::string_view bytes);
    /// Writes at `offset`, wherever the file's position is, and leaves the position as it was.
    Result<void> write_at(std::uint64_t offset, std::string_view bytes);
    /// Cuts the file at `size` bytes, or lengthens it with zeros.
    Result<void> resize(std::uint64_t size);
    /// Returns once what was written is on the disk; answers as `sync_file` does, and a flush that does not
    /// happen is logged under the folder of `path`.
    Result<void> sync();
    Result<FileInfo> info() const;

    /// Takes an exclusive lock that lasts until the file is closed; false when another holds it, and an error
    /// for any other answer. A file opened to read is enough, and a lock on it does not keep another
    /// handle of this process from changing the file's content.
    Result<bool> try_lock();

    /// The descriptor or HANDLE.
    std::intptr_t native() const { return handle_; }
    /// The path by which it was opened. The file may have been renamed or removed since, but its folder is
    /// still the one where its flushes are told of: a file is hardly ever moved out of its folder while open.
    const Path& path() const { return path_; }

private:
    static constexpr std::intptr_t closed = -1;

    File(std::intptr_t handle, Path path) : handle_(handle), path_(std::move(path)) {}

    std::intptr_t handle_;
    Path path_;
};

} // namespace quorvine::platform
