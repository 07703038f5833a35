#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The flushes that the crash-simulating file system refuses, chosen when it is mounted. What a road sets up
// before its barrier is the player's earlier life on a disk that worked, so the faults begin at the barrier.
namespace quorvine::standin::crash {

struct FlushFaults {
    enum class Kind : std::uint8_t {
        None,
        /// fsync of a folder answers EINVAL, as on a file system that has no such call.
        FoldersUnsupported,
        /// fsync of a folder answers EIO.
        FoldersFail,
        /// fsync and fdatasync of a file answer EIO.
        FilesFail,
    };

    Kind kind = Kind::None;
    /// 0 when every such flush fails; else only the `only`-th one after the barrier, counting from 1.
    std::uint64_t only = 0;
    /// With `only`: that flush and every later one of its kind, as a disk that failed then and stays so.
    bool onward = false;

    /// Whether one flush alone is refused, which the program may ask for again.
    bool refuses_one() const { return only != 0 && !onward; }

    /// Whether the faults fall on the flushes of folders rather than of files.
    bool hits_folders() const { return kind == Kind::FoldersUnsupported || kind == Kind::FoldersFail; }
    /// What a failing flush answers, as an errno.
    int error() const;

    bool operator==(const FlushFaults&) const = default;
};

/// "none", "folders-unsupported", "folders-eio" or "files-eio", then "@N" for a fault at the N-th flush only,
/// or "@N+" for the N-th and every later one.
std::string to_text(const FlushFaults& faults);
std::optional<FlushFaults> parse_flush_faults(std::string_view text);

} // namespace quorvine::standin::crash
