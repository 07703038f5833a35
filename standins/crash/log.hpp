#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the crash-simulating file system saw the programs above it do, in the order in which the calls
// returned. Files and folders are named by a number of the file system's own that stays with them through
// renames and links, and is never given twice within a run.
namespace quorvine::standin::crash {

/// The mount's own folder.
inline constexpr std::uint64_t root_node = 1;

enum class OperationKind : std::uint8_t {
    CreateFile,
    CreateFolder,
    /// `data` is the link's target.
    CreateLink,
    /// A socket or FIFO: it has a name, and nothing of it survives a crash but that.
    CreateOther,
    /// A second name for `node`.
    Link,
    Unlink,
    RemoveFolder,
    /// `folder`/`name` becomes `to_folder`/`to_name`; what had the new name loses it.
    Rename,
    /// `node` at `folder`/`name` and `other` at `to_folder`/`to_name` trade names.
    Exchange,
    /// `other` is the file's time of last change after the write, in nanoseconds since 1970.
    Write,
    /// To `offset` bytes; `other` as for a write.
    Truncate,
    /// `offset` is the new time of last change, in nanoseconds since 1970.
    SetModified,
    /// fsync or fdatasync of a file; `other` is the errno that it answered, 0 when it succeeded.
    Flush,
    /// fsync of a folder: the names in it are on the disk. `other` as for a flush of a file.
    FlushFolder,
    /// Everything so far is on the disk, as though the machine had been shut down properly.
    Barrier,
    /// A note of the program that drives the run, such as "the application has ended"; no operation.
    Mark,
};

struct Operation {
    OperationKind kind = OperationKind::Mark;
    /// The thread that made the call.
    std::uint32_t thread = 0;
    std::uint64_t node = 0;
    std::uint64_t folder = 0;
    std::string name;
    std::uint64_t to_folder = 0;
    std::string to_name;
    std::uint64_t other = 0;
    std::uint64_t offset = 0;
    std::string data;

    bool operator==(const Operation&) const = default;
};

/// Whether an operation changes what a crash may leave: every kind but `Mark`.
bool is_cut_point(const Operation& operation);

/// Whether a flush of a file or folder makes what it names durable: it succeeded, or the file system
/// answered that it has no such call.
///
/// A flush that failed (EIO) promises nothing: the data or names stay where the disk's cache left them. A
/// file system that cannot flush at all is one that a program has to take at its word, and its word is its
/// own guarantee: it keeps what it was given in order and by itself, so what the refused flush would have
/// made durable is on the disk by the time it answers. Anything weaker would let a power cut take any save
/// from such a file system whatever the program did, and the checks would measure the disk rather than the
/// program; anything stronger, such as each change being durable as it returns, would hide a program that
/// never asks for the flush.
bool makes_durable(const Operation& flush);

/// The bytes that `read_log` reads back; a log is these, one after another.
std::string encode(const Operation& operation);
/// Fails on a log that ends inside an operation, or holds a kind that it does not know.
Result<std::vector<Operation>> decode_log(std::string_view bytes);

} // namespace quorvine::standin::crash
