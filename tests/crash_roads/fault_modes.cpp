#include "crash_roads/fault_modes.hpp"

#include "base/text.hpp"
#include "support/testing.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>

namespace quorvine::test {
namespace {

using standin::crash::OperationKind;
using Kind = FlushFaults::Kind;

bool is_flush_of(const Operation& operation, Kind kind) {
    return operation.kind == (kind == Kind::FilesFail ? OperationKind::Flush : OperationKind::FlushFolder);
}

bool is_refused_flush(const Operation& operation) {
    return (operation.kind == OperationKind::Flush || operation.kind == OperationKind::FlushFolder) &&
           operation.other != 0;
}

std::size_t barrier_of(const std::vector<Operation>& log) {
    return static_cast<std::size_t>(std::ranges::find(log, OperationKind::Barrier, &Operation::kind) -
                                    log.begin());
}

} // namespace

std::vector<FlushFaults> fault_modes(const RoadLog& clean, bool every_flush) {
    std::vector<FlushFaults> modes;
    if (const char* named = std::getenv("QUORVINE_CRASH_FAULTS")) {
        for (const std::string_view text : split(named, ","))
            if (const std::optional<FlushFaults> faults = standin::crash::parse_flush_faults(trim(text));
                faults && faults->kind != Kind::None)
                modes.push_back(*faults);
            else if (trim(text) != "none")
                throw std::runtime_error(fmt::format("QUORVINE_CRASH_FAULTS: no such faults: {}", text));
        return modes;
    }
    for (const Kind kind : {Kind::FoldersUnsupported, Kind::FoldersFail, Kind::FilesFail}) {
        const auto flushes = static_cast<std::uint64_t>(std::ranges::count_if(
            clean.log.begin() + static_cast<std::ptrdiff_t>(clean.first_cut), clean.log.end(),
            [&](const Operation& operation) { return is_flush_of(operation, kind); }));
        modes.push_back({kind});
        for (std::uint64_t only = every_flush ? 1 : flushes; only != 0 && only <= flushes; ++only)
            modes.push_back({kind, only});
    }
    return modes;
}

CutPlan faulted_plan(const RoadLog& road, const DangerousOperation& is_dangerous,
                     const CrashSettings& settings) {
    if (settings.every_cut && road.faults.only == 0)
        return every_cut(road, 2000, settings.seed);
    if (settings.every_cut) {
        bool refused = false;
        return cuts_after(
            road,
            [&](const Operation& operation) {
                refused = refused || is_refused_flush(operation);
                return is_refused_flush(operation) || (refused && is_dangerous(operation));
            },
            4, settings.seed);
    }
    std::vector<std::size_t> cuts;
    for (std::size_t index = road.first_cut; index < road.log.size(); ++index)
        if (is_refused_flush(road.log[index]))
            cuts.push_back(index + 1);
    if (cuts.size() > 4) {
        std::mt19937_64 random(settings.seed);
        std::shuffle(cuts.begin(), cuts.end(), random);
        cuts.resize(4);
    }
    cuts.push_back(road.log.size());
    std::ranges::sort(cuts);
    const auto [first, last] = std::ranges::unique(cuts);
    cuts.erase(first, last);
    return {cuts, settings.seed};
}

FlushFaults start_faults(const RoadLog& road) {
    return road.faults.only == 0 ? road.faults : FlushFaults{};
}

std::set<std::uint64_t> unprotected_folders(const std::vector<Operation>& log, std::size_t cut) {
    // The folders made or moved since the barrier, by the folder that holds their names, and whether a flush
    // of that folder was refused since; one that succeeded takes them all.
    std::map<std::uint64_t, std::map<std::uint64_t, bool>> unflushed;
    std::map<std::uint64_t, std::uint64_t> parent_of;
    for (std::size_t index = barrier_of(log); index < cut; ++index) {
        const Operation& operation = log[index];
        if (operation.kind == OperationKind::CreateFolder) {
            unflushed[operation.folder][operation.node] = false;
            parent_of[operation.node] = operation.folder;
        } else if (operation.kind == OperationKind::Rename && parent_of.contains(operation.node)) {
            unflushed[operation.folder].erase(operation.node);
            unflushed[operation.to_folder][operation.node] = false;
            parent_of[operation.node] = operation.to_folder;
        } else if (operation.kind == OperationKind::FlushFolder) {
            std::map<std::uint64_t, bool>& names = unflushed[operation.folder];
            if (standin::crash::makes_durable(operation))
                names.clear();
            else
                for (auto& [folder, refused] : names)
                    refused = true;
        }
    }
    std::set<std::uint64_t> refused_names;
    for (const auto& [parent, names] : unflushed)
        for (const auto& [folder, refused] : names)
            if (refused)
                refused_names.insert(folder);
    // Below such a folder nothing is on the disk, however well its own flushes went.
    std::set<std::uint64_t> folders;
    for (const auto& [folder, parent] : parent_of)
        for (auto at = parent_of.find(folder); at != parent_of.end(); at = parent_of.find(at->second))
            if (refused_names.contains(at->first)) {
                folders.insert(folder);
                break;
            }
    return folders;
}

bool is_lost_to_refused_flush(const std::vector<Operation>& log, std::size_t renamed, std::size_t cut) {
    const Operation& rename = log[renamed];
    if (unprotected_folders(log, cut).contains(rename.to_folder))
        return true;
    std::optional<bool> data_flushed;
    std::optional<bool> name_flushed;
    for (std::size_t index = 0; index < cut; ++index) {
        const Operation& operation = log[index];
        if (operation.kind == OperationKind::Flush && operation.node == rename.node)
            data_flushed = standin::crash::makes_durable(operation);
        else if (index > renamed && operation.kind == OperationKind::FlushFolder &&
                 operation.folder == rename.to_folder && name_flushed != true)
            name_flushed = standin::crash::makes_durable(operation);
    }
    return data_flushed == false || name_flushed == false;
}

std::set<std::string> unprotected_names(const std::vector<Operation>& log, std::size_t cut) {
    std::map<std::uint64_t, bool> file_flushed;
    std::map<std::uint64_t, bool> folder_flushed;
    for (std::size_t index = 0; index < cut; ++index) {
        const Operation& operation = log[index];
        if (operation.kind == OperationKind::Flush)
            file_flushed[operation.node] = standin::crash::makes_durable(operation);
        else if (operation.kind == OperationKind::FlushFolder)
            folder_flushed[operation.folder] = standin::crash::makes_durable(operation);
    }
    const auto refused = [](const std::map<std::uint64_t, bool>& flushed, std::uint64_t subject) {
        const auto last = flushed.find(subject);
        return last != flushed.end() && !last->second;
    };
    const std::set<std::uint64_t> folders = unprotected_folders(log, cut);
    const auto unprotected = [&](std::uint64_t node, std::uint64_t folder) {
        return refused(file_flushed, node) || refused(folder_flushed, folder) || folders.contains(folder);
    };
    // Only the names of files, by their dots: a bare folder's name such as "quorvine" is part of too many
    // others. What came before the barrier is on the disk whatever was refused.
    std::set<std::string> names;
    for (std::size_t index = barrier_of(log); index < cut; ++index) {
        const Operation& operation = log[index];
        if (contains(operation.name, ".") && unprotected(operation.node, operation.folder))
            names.insert(operation.name);
        if (contains(operation.to_name, ".") && unprotected(operation.node, operation.to_folder))
            names.insert(operation.to_name);
    }
    return names;
}

std::size_t excuse_refused_flushes(const CheckedCut& checked, std::vector<std::string>& broken) {
    if (checked.road.faults.kind == Kind::None || checked.road.faults.kind == Kind::FoldersUnsupported)
        return 0;
    const std::set<std::string> names = unprotected_names(checked.road.log, checked.cut);
    const auto [first, last] = std::ranges::remove_if(broken, [&](const std::string& failure) {
        return std::ranges::any_of(names, [&](const std::string& name) { return contains(failure, name); });
    });
    const auto excused = static_cast<std::size_t>(last - first);
    broken.erase(first, last);
    return excused;
}

void keep_warnings(RoadLog& road, const json::Value& desktop) {
    road.warnings.clear();
    if (const json::Array* warnings = desktop["recording"]["warnings"].as_array())
        for (const json::Value& warning : *warnings)
            if (const std::optional<std::string> text = warning.as_string())
                road.warnings.push_back(*text);
    for (const std::string_view field : {"warning", "cleanup_problem"})
        if (const std::optional<std::string> text = desktop["recording"]["storage"][field].as_string())
            road.warnings.push_back(*text);
}

std::vector<std::string> repeated_warnings(const RoadLog& clean, const RoadLog& faulted) {
    std::vector<std::string> added = faulted.warnings;
    for (const std::string& known : clean.warnings)
        if (const auto same = std::ranges::find(added, known); same != added.end())
            added.erase(same);
    std::vector<std::string> folders{to_utf8(faulted.mount_point)};
    const CutState made = CutState::build(faulted.log, faulted.log.size(), CutMode::Everything);
    for (const CutState::Entry& entry : made.entries())
        if (entry.kind == CutState::Kind::Folder)
            folders.push_back(to_utf8(faulted.mount_point / to_path(entry.path)));
    // A warning about a disk names each of its folders on a line of its own, and is about each of them.
    std::map<std::string, std::vector<std::string>> by_folder;
    for (const std::string& text : added) {
        std::set<std::string> named_folders;
        for (const std::string_view line : split_lines(text)) {
            std::string named;
            for (const std::string& folder : folders)
                if (folder.size() > named.size() && contains(line, folder))
                    named = folder;
            if (!named.empty())
                named_folders.insert(named);
        }
        if (named_folders.empty())
            named_folders.insert("");
        for (const std::string& named : named_folders)
            by_folder[named].push_back(text);
    }
    std::vector<std::string> failures;
    for (const auto& [folder, texts] : by_folder)
        if (texts.size() > 1)
            failures.push_back(fmt::format("the player was warned {} times {}: {}", texts.size(),
                                           folder.empty() ? "without a folder named" : "of " + folder,
                                           join(texts, " | ")));
    return failures;
}

void expect_road_holds_under_faults(std::string_view name,
                                    const std::function<RoadLog(const FlushFaults&)>& play_and_check) {
    const RoadLog clean = play_and_check({});
    for (const FlushFaults& faults : fault_modes(clean, crash_settings().every_cut)) {
        const std::string title = fmt::format("{} under {}", name, to_text(faults));
        try {
            const RoadLog faulted = play_and_check(faults);
            const std::vector<std::string> repeated = repeated_warnings(clean, faulted);
            for (const std::string& failure : repeated)
                fmt::print("crash road {}: {}\n", title, failure);
            std::fflush(stdout);
            EXPECT_TRUE(repeated.empty())
                << title << ": the same fault was told more than once, listed above";
        } catch (const std::exception& exception) {
            fmt::print("crash road {}: the run did not end: {}\n", title, exception.what());
            std::fflush(stdout);
            ADD_FAILURE() << title << ": the run did not end: " << exception.what();
        }
    }
}

} // namespace quorvine::test
