#pragma once

#include "base/path.hpp"
#include "crash/log.hpp"

#include <map>
#include <optional>

namespace quorvine::standin::crash {

enum class CutMode {
    /// Nothing is lost: what the programs saw at the cut.
    Everything,
    /// What was flushed is kept, and nothing else: the data of a file whose first flush after it was
    /// refused or never came, and the names made or removed in a folder after the folder's last flush, are
    /// gone.
    Strict,
    /// What was flushed is kept, and of what was not, a random part, file by file and folder by folder.
    Reordered,
    /// What was flushed is kept, and the names that the last operation before the cut changed, ahead of
    /// every earlier change that was not flushed: the state in which a folder wrote its latest change
    /// first, which a random reordering finds only now and then.
    Overtaken,
};

/// Where the program answered the refused flush of a file at `refused`: the first later flush of that file
/// that the disk took once every byte that the refused one left unwritten had been written again (and every
/// lost truncation made again) and no refused flush had come between those writes and it. The disk marked the
/// lost pages clean, so only a new write puts them back in its cache, and only a flush that counts after it
/// keeps them; from there on the strict state holds the file as the programs saw it up to that flush. None
/// where the log never answers it, or where `refused` is no refused flush of a file.
std::optional<std::size_t> answer_to_refused_flush(const std::vector<Operation>& log, std::size_t refused);

/// The files that a power cut leaves once the first `cut` operations of a log had returned.
class CutState {
public:
    /// `seed` picks what a reordered state keeps; the same seed and cut give the same state.
    static CutState build(const std::vector<Operation>& log, std::size_t cut, CutMode mode,
                          std::uint64_t seed = 0);

    enum class Kind { File, Folder, Link, Other };
    struct Entry {
        /// Below the mount's folder, with "/" between the names.
        std::string path;
        Kind kind = Kind::File;
        std::uint64_t node = 0;

        bool operator==(const Entry&) const = default;
    };

    /// Parents before their children, and sorted by name within a folder. A file with two names is
    /// listed under both; a folder that a lost rename left with two names, only under the first.
    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(std::string_view path) const;
    /// The size of the file at `path`, which holds no more than its kept writes and truncations.
    std::optional<std::uint64_t> size_of(std::string_view path) const;
    /// The bytes of the file at `path`, when it is no larger than `limit`.
    std::optional<std::string> contents(std::string_view path, std::uint64_t limit = 64 << 20) const;
    /// Makes the state in `folder`, which must not exist yet. Large holes stay holes.
    Result<void> write_to(const Path& folder) const;

private:
    explicit CutState(const std::vector<Operation>& log) : log_(&log) {}

    const std::vector<Operation>* log_;
    std::vector<Entry> entries_;
    /// The kept writes, truncations and changes of time of each file, as indices into the log.
    std::map<std::uint64_t, std::vector<std::size_t>> data_;
    std::map<std::uint64_t, std::string> link_targets_;
};

} // namespace quorvine::standin::crash
