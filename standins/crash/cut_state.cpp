#include "crash/cut_state.hpp"

#include <algorithm>
#include <random>
#include <set>

namespace quorvine::standin::crash {
namespace {

/// What a flush makes durable: the data of one file, or the names in one folder.
struct Subject {
    std::uint64_t node = 0;
    bool names = false;

    auto operator<=>(const Subject&) const = default;
};

/// One change to the names of a folder: `node` 0 takes the name away.
struct NameChange {
    std::uint64_t folder = 0;
    std::string name;
    std::uint64_t node = 0;
};

std::vector<NameChange> name_changes_of(const Operation& operation) {
    switch (operation.kind) {
    case OperationKind::CreateFile:
    case OperationKind::CreateFolder:
    case OperationKind::CreateLink:
    case OperationKind::CreateOther:
    case OperationKind::Link:
        return {{operation.folder, operation.name, operation.node}};
    case OperationKind::Unlink:
    case OperationKind::RemoveFolder:
        return {{operation.folder, operation.name, 0}};
    case OperationKind::Rename:
        return {{operation.folder, operation.name, 0},
                {operation.to_folder, operation.to_name, operation.node}};
    case OperationKind::Exchange:
        return {{operation.folder, operation.name, operation.other},
                {operation.to_folder, operation.to_name, operation.node}};
    default:
        return {};
    }
}

bool changes_data(OperationKind kind) {
    return kind == OperationKind::Write || kind == OperationKind::Truncate ||
           kind == OperationKind::SetModified;
}

std::optional<CutState::Kind> kind_made_by(OperationKind kind) {
    switch (kind) {
    case OperationKind::CreateFile:
        return CutState::Kind::File;
    case OperationKind::CreateFolder:
        return CutState::Kind::Folder;
    case OperationKind::CreateLink:
        return CutState::Kind::Link;
    case OperationKind::CreateOther:
        return CutState::Kind::Other;
    default:
        return std::nullopt;
    }
}

/// Decides, operation by operation, what the cut keeps.
class Keeper {
public:
    Keeper(const std::vector<Operation>& log, std::size_t cut, CutMode mode, std::uint64_t seed)
        : mode_(mode), cut_(cut), random_(seed * 0x9E3779B97F4A7C15ULL + cut) {
        for (std::size_t index = 0; index < cut; ++index) {
            const Operation& operation = log[index];
            if (operation.kind == OperationKind::Flush)
                file_flushes_[operation.node].emplace(index, makes_durable(operation));
            else if (operation.kind == OperationKind::FlushFolder && makes_durable(operation))
                last_flush_[{operation.folder, true}] = index;
            else if (operation.kind == OperationKind::Barrier)
                barrier_ = index;
        }
    }

    bool keeps(std::size_t index, Subject subject) {
        if (is_durable(index, subject))
            return true;
        if (mode_ == CutMode::Overtaken)
            return subject.names && index + 1 == cut_;
        return mode_ == CutMode::Reordered && (random_() & 1) == 1;
    }

    /// Whether each folder that the operation changes keeps its change.
    std::map<std::uint64_t, bool> keeps_names(std::size_t index, const Operation& operation) {
        std::map<std::uint64_t, bool> kept;
        if (operation.kind == OperationKind::Rename && operation.folder != operation.to_folder) {
            // A file system that took the old name away before it wrote the new one would lose the file
            // whichever folder a program flushed first. So the old name goes only with the new one, or
            // once its own folder has been flushed: a program that flushes the old folder first has
            // chosen that loss.
            const bool arrived = keeps(index, {operation.to_folder, true});
            kept[operation.to_folder] = arrived;
            kept[operation.folder] = arrived ? keeps(index, {operation.folder, true})
                                             : is_durable(index, {operation.folder, true});
            return kept;
        }
        for (const NameChange& change : name_changes_of(operation))
            if (!kept.contains(change.folder))
                kept[change.folder] = keeps(index, {change.folder, true});
        return kept;
    }

private:
    bool is_durable(std::size_t index, Subject subject) const {
        if (mode_ == CutMode::Everything || (barrier_ && index < *barrier_))
            return true;
        if (!subject.names) {
            // A write-back error is told to the descriptors open when it happened and the pages are marked
            // clean: a later flush of the file answers success over what was lost. So a write is on the disk
            // only when the first flush of its file after it succeeded.
            const auto flushes = file_flushes_.find(subject.node);
            if (flushes == file_flushes_.end())
                return false;
            const auto next = flushes->second.upper_bound(index);
            return next != flushes->second.end() && next->second;
        }
        const auto flush = last_flush_.find(subject);
        return flush != last_flush_.end() && index < flush->second;
    }

    CutMode mode_;
    std::size_t cut_;
    std::mt19937_64 random_;
    /// The last flush that the disk took of each folder.
    std::map<Subject, std::size_t> last_flush_;
    /// Each flush of each file, by its index, with whether the disk took it.
    std::map<std::uint64_t, std::map<std::size_t, bool>> file_flushes_;
    std::optional<std::size_t> barrier_;
};

/// Byte ranges of a file, as half-open intervals, merged where they touch.
class ByteRanges {
public:
    void add(std::uint64_t begin, std::uint64_t end) {
        if (begin >= end)
            return;
        auto next = ranges_.upper_bound(begin);
        if (next != ranges_.begin() && std::prev(next)->second >= begin) {
            --next;
            begin = next->first;
            end = std::max(end, next->second);
            next = ranges_.erase(next);
        }
        while (next != ranges_.end() && next->first <= end) {
            end = std::max(end, next->second);
            next = ranges_.erase(next);
        }
        ranges_.emplace(begin, end);
    }

    bool covers(std::uint64_t begin, std::uint64_t end) const {
        if (begin >= end)
            return true;
        const auto range = ranges_.upper_bound(begin);
        return range != ranges_.begin() && std::prev(range)->second >= end;
    }

    void add_all(const ByteRanges& other) {
        for (const auto& [begin, end] : other.ranges_)
            add(begin, end);
    }

    bool covers(const ByteRanges& other) const {
        return std::ranges::all_of(other.ranges_,
                                   [&](const auto& range) { return covers(range.first, range.second); });
    }

private:
    std::map<std::uint64_t, std::uint64_t> ranges_;
};

/// The bytes of a file that its writes since the last flush of it touched, and whether they truncated it.
struct Changes {
    ByteRanges bytes;
    bool truncated = false;

    void note(const Operation& operation) {
        if (operation.kind == OperationKind::Write)
            bytes.add(operation.offset, operation.offset + operation.data.size());
        else if (operation.kind == OperationKind::Truncate)
            truncated = true;
    }
};

} // namespace

std::optional<std::size_t> answer_to_refused_flush(const std::vector<Operation>& log, std::size_t refused) {
    if (refused >= log.size() || log[refused].kind != OperationKind::Flush || makes_durable(log[refused]))
        return std::nullopt;
    const std::uint64_t node = log[refused].node;
    // What the refusal lost: the changes since the file's flush before it, or since the barrier.
    Changes lost;
    for (std::size_t index = refused; index-- > 0;) {
        const Operation& operation = log[index];
        if (operation.kind == OperationKind::Barrier ||
            (operation.kind == OperationKind::Flush && operation.node == node))
            break;
        if (operation.node == node)
            lost.note(operation);
    }
    // What the program wrote again: the changes that a flush which counts followed before any refused one.
    Changes written_again;
    Changes pending;
    for (std::size_t index = refused + 1; index < log.size(); ++index) {
        const Operation& operation = log[index];
        if (operation.node != node)
            continue;
        if (operation.kind != OperationKind::Flush) {
            pending.note(operation);
            continue;
        }
        if (makes_durable(operation)) {
            written_again.bytes.add_all(pending.bytes);
            written_again.truncated = written_again.truncated || pending.truncated;
            if (written_again.bytes.covers(lost.bytes) && (written_again.truncated || !lost.truncated))
                return index;
        }
        pending = {};
    }
    return std::nullopt;
}

CutState CutState::build(const std::vector<Operation>& log, std::size_t cut, CutMode mode,
                         std::uint64_t seed) {
    cut = std::min(cut, log.size());
    CutState state(log);
    Keeper keeper(log, cut, mode, seed);
    std::map<std::uint64_t, Kind> kinds{{root_node, Kind::Folder}};
    std::map<std::uint64_t, std::map<std::string, std::uint64_t>> names;

    for (std::size_t index = 0; index < cut; ++index) {
        const Operation& operation = log[index];
        if (const std::optional<Kind> kind = kind_made_by(operation.kind)) {
            kinds[operation.node] = *kind;
            if (*kind == Kind::Link)
                state.link_targets_[operation.node] = operation.data;
        }
        if (changes_data(operation.kind)) {
            if (keeper.keeps(index, {operation.node, false}))
                state.data_[operation.node].push_back(index);
            continue;
        }
        // The halves of a rename between two folders are two folders' business; within one folder,
        // the rename is kept whole or not at all.
        const std::map<std::uint64_t, bool> kept_in = keeper.keeps_names(index, operation);
        for (const NameChange& change : name_changes_of(operation)) {
            if (!kept_in.at(change.folder))
                continue;
            if (change.node == 0)
                names[change.folder].erase(change.name);
            else
                names[change.folder][change.name] = change.node;
        }
    }

    // Each folder is listed once, at the first name that leads to it, so that no loop is followed.
    std::set<std::uint64_t> listed_folders{root_node};
    const auto list = [&](const auto& self, std::uint64_t folder, const std::string& prefix) -> void {
        const auto entries = names.find(folder);
        if (entries == names.end())
            return;
        for (const auto& [name, node] : entries->second) {
            const auto kind = kinds.find(node);
            if (kind == kinds.end())
                continue;
            if (kind->second == Kind::Folder && !listed_folders.insert(node).second)
                continue;
            state.entries_.push_back({prefix + name, kind->second, node});
            if (kind->second == Kind::Folder)
                self(self, node, prefix + name + "/");
        }
    };
    list(list, root_node, "");
    return state;
}

const CutState::Entry* CutState::find(std::string_view path) const {
    const auto entry = std::ranges::find(entries_, path, &Entry::path);
    return entry == entries_.end() ? nullptr : &*entry;
}

std::optional<std::uint64_t> CutState::size_of(std::string_view path) const {
    const Entry* entry = find(path);
    if (!entry || entry->kind != Kind::File)
        return std::nullopt;
    std::uint64_t size = 0;
    if (const auto data = data_.find(entry->node); data != data_.end())
        for (const std::size_t index : data->second) {
            const Operation& operation = (*log_)[index];
            if (operation.kind == OperationKind::Write)
                size = std::max(size, operation.offset + operation.data.size());
            else if (operation.kind == OperationKind::Truncate)
                size = operation.offset;
        }
    return size;
}

std::optional<std::string> CutState::contents(std::string_view path, std::uint64_t limit) const {
    const std::optional<std::uint64_t> size = size_of(path);
    if (!size || *size > limit)
        return std::nullopt;
    std::string bytes;
    if (const auto data = data_.find(find(path)->node); data != data_.end())
        for (const std::size_t index : data->second) {
            const Operation& operation = (*log_)[index];
            if (operation.kind == OperationKind::Write) {
                bytes.resize(std::max<std::size_t>(bytes.size(), operation.offset + operation.data.size()));
                std::ranges::copy(operation.data,
                                  bytes.begin() + static_cast<std::ptrdiff_t>(operation.offset));
            } else if (operation.kind == OperationKind::Truncate) {
                bytes.resize(operation.offset);
            }
        }
    return bytes;
}

} // namespace quorvine::standin::crash
