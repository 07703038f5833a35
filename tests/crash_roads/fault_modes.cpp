#include "crash_roads/fault_modes.hpp"

#include "base/text.hpp"
#include "platform/files.hpp"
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

std::optional<std::size_t> flush_before_rename(const std::vector<Operation>& log,
                                               const std::function<bool(const Operation&)>& is_wanted) {
    for (std::size_t renamed = 0; renamed < log.size(); ++renamed)
        if (log[renamed].kind == OperationKind::Rename && is_wanted(log[renamed])) {
            for (std::size_t index = renamed; index-- > 0;)
                if (log[index].kind == OperationKind::Flush && log[index].node == log[renamed].node)
                    return index;
            return std::nullopt;
        }
    return std::nullopt;
}

std::optional<std::size_t> folder_flush_after_rename(const std::vector<Operation>& log,
                                                     const std::function<bool(const Operation&)>& is_wanted) {
    const auto renamed =
        std::find_if(log.begin() + static_cast<std::ptrdiff_t>(barrier_of(log)), log.end(),
                     [&](const Operation& operation) {
                         return operation.kind == OperationKind::Rename && is_wanted(operation);
                     });
    if (renamed == log.end())
        return std::nullopt;
    const auto flushed = std::find_if(renamed + 1, log.end(), [&](const Operation& operation) {
        return operation.kind == OperationKind::FlushFolder && operation.folder == renamed->to_folder;
    });
    if (flushed == log.end())
        return std::nullopt;
    return static_cast<std::size_t>(flushed - log.begin());
}

std::uint64_t flush_number(const std::vector<Operation>& log, std::size_t index, Kind kind) {
    return static_cast<std::uint64_t>(
        std::count_if(log.begin() + static_cast<std::ptrdiff_t>(barrier_of(log)),
                      log.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                      [&](const Operation& operation) { return is_flush_of(operation, kind); }));
}

std::vector<FlushFaults> fault_modes(const RoadLog& clean, bool every_flush,
                                     const std::vector<SampleRefusal>& sampled) {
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
        if (every_flush)
            for (std::uint64_t only = 1; only <= flushes; ++only)
                modes.push_back({kind, only});
        // A disk that fails from a chosen flush on is played in every run: no single refusal shows it.
        bool chosen = false;
        for (const SampleRefusal& refusal : sampled)
            if (refusal.kind == kind && (refusal.onward || !every_flush))
                if (const std::optional<std::size_t> index = refusal.find(clean.log)) {
                    modes.push_back({kind, flush_number(clean.log, *index, kind), refusal.onward});
                    chosen = chosen || !refusal.onward;
                }
        if (every_flush)
            continue;
        if (!chosen && flushes != 0)
            modes.push_back({kind, flushes});
    }
    return modes;
}

CutPlan faulted_plan(const RoadLog& road, const DangerousOperation& is_dangerous,
                     const CrashSettings& settings) {
    if (settings.every_cut && !road.faults.refuses_one())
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
    if (road.faults.refuses_one() && !cuts.empty()) {
        // What a refusal left shows only once the program has gone on: the rename that it published, the
        // record written after it, the removal that it let through.
        const std::size_t refused = cuts.front() - 1;
        std::size_t followed = 0;
        for (std::size_t index = refused + 1; index < road.log.size() && followed < 3; ++index)
            if (road.log[index].thread == road.log[refused].thread && is_dangerous(road.log[index])) {
                cuts.push_back(index + 1);
                ++followed;
            }
    } else if (cuts.size() > 4) {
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
    return road.faults.refuses_one() ? FlushFaults{} : FlushFaults{road.faults.kind};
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
    if (has_unflushed_refused_content(log, cut, rename.node))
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

namespace {

bool changes_name(const Operation& operation, std::uint64_t folder, std::string_view name) {
    switch (operation.kind) {
    case OperationKind::CreateFile:
    case OperationKind::CreateFolder:
    case OperationKind::CreateLink:
    case OperationKind::CreateOther:
    case OperationKind::Link:
    case OperationKind::Unlink:
    case OperationKind::RemoveFolder:
        return operation.folder == folder && operation.name == name;
    case OperationKind::Rename:
    case OperationKind::Exchange:
        return (operation.folder == folder && operation.name == name) ||
               (operation.to_folder == folder && operation.to_name == name);
    default:
        return false;
    }
}

bool changes_content(const Operation& operation, std::uint64_t node) {
    return (operation.kind == OperationKind::Write || operation.kind == OperationKind::Truncate) &&
           operation.node == node;
}

/// Whether the operation removes or renames a name in `folder`.
bool changes_names_in(const Operation& operation, std::uint64_t folder) {
    switch (operation.kind) {
    case OperationKind::Unlink:
    case OperationKind::RemoveFolder:
        return operation.folder == folder;
    case OperationKind::Rename:
    case OperationKind::Exchange:
        return operation.folder == folder || operation.to_folder == folder;
    default:
        return false;
    }
}

/// Whether the change binds the name to a file, rather than taking it away.
bool binds_name(const Operation& operation, std::uint64_t folder, std::string_view name) {
    switch (operation.kind) {
    case OperationKind::Unlink:
    case OperationKind::RemoveFolder:
        return false;
    case OperationKind::Rename:
        return operation.to_folder == folder && operation.to_name == name;
    default:
        return true;
    }
}

/// Whether a cut can leave the name bound to nothing. Where the disk held it at the folder's last flush that
/// it took, only a removal since then, kept without what came after it, can: a cut that takes back a file
/// put in its place brings the older file back.
bool can_lose_name(const std::vector<Operation>& log, std::size_t cut, std::uint64_t folder,
                   std::string_view name) {
    std::size_t durable = std::min(barrier_of(log), cut);
    for (std::size_t index = cut; index-- > durable;)
        if (log[index].kind == OperationKind::FlushFolder && log[index].folder == folder &&
            standin::crash::makes_durable(log[index])) {
            durable = index;
            break;
        }
    bool held = false;
    for (std::size_t index = 0; index < durable; ++index)
        if (changes_name(log[index], folder, name))
            held = binds_name(log[index], folder, name);
    return !held ||
           std::any_of(log.begin() + static_cast<std::ptrdiff_t>(durable),
                       log.begin() + static_cast<std::ptrdiff_t>(cut), [&](const Operation& operation) {
                           return changes_name(operation, folder, name) &&
                                  !binds_name(operation, folder, name);
                       });
}

/// Whether the last change before the cut that `changes` names, since the barrier, was followed by a
/// flush that `flushes` names and that failed, and by none that made it durable.
template <class Changes, class Flushes>
bool refused_after_last(const std::vector<Operation>& log, std::size_t cut, const Changes& changes,
                        const Flushes& flushes) {
    std::optional<std::size_t> last;
    for (std::size_t index = barrier_of(log); index < cut; ++index)
        if (changes(log[index]))
            last = index;
    if (!last)
        return false;
    bool refused = false;
    for (std::size_t index = *last + 1; index < cut; ++index)
        if (flushes(log[index])) {
            if (standin::crash::makes_durable(log[index]))
                return false;
            refused = true;
        }
    return refused;
}

/// Whether a change that `changes` names, since the last flush that `flushes` names and that the disk took
/// (or the barrier), was followed by a refused one of those flushes: a later change does not bring back
/// what the refusal left off the disk.
template <class Changes, class Flushes>
bool refused_since_last_taken(const std::vector<Operation>& log, std::size_t cut, const Changes& changes,
                              const Flushes& flushes) {
    std::size_t since = barrier_of(log);
    for (std::size_t index = cut; index-- > since;)
        if (flushes(log[index]) && standin::crash::makes_durable(log[index])) {
            since = index;
            break;
        }
    bool changed = false;
    for (std::size_t index = since; index < cut; ++index) {
        changed = changed || changes(log[index]);
        if (changed && flushes(log[index]))
            return true;
    }
    return false;
}

} // namespace

bool has_unflushed_refused_content(const std::vector<Operation>& log, std::size_t cut, std::uint64_t node) {
    bool written = false;
    for (std::size_t index = barrier_of(log); index < cut; ++index) {
        if (changes_content(log[index], node))
            written = true;
        else if (log[index].kind == OperationKind::Flush && log[index].node == node) {
            // Unless the program wrote again what the refusal lost and a flush that the disk took kept it.
            if (written && !standin::crash::makes_durable(log[index])) {
                const std::optional<std::size_t> answer = standin::crash::answer_to_refused_flush(log, index);
                if (!answer || *answer >= cut)
                    return true;
            }
            written = false;
        }
    }
    return false;
}

namespace {

/// Whether a change of the name in `folder` since the folder's last flush that the disk took was followed by
/// a refused flush of the folder: a cut may take the name back to the file that it held at that flush,
/// however many renames came after the refusal.
bool has_unflushed_refused_name(const std::vector<Operation>& log, std::size_t cut, std::uint64_t folder,
                                std::string_view name) {
    return refused_since_last_taken(
        log, cut, [&](const Operation& operation) { return changes_name(operation, folder, name); },
        [&](const Operation& operation) {
            return operation.kind == OperationKind::FlushFolder && operation.folder == folder;
        });
}

} // namespace

bool is_unprotected(const std::vector<Operation>& log, std::size_t cut, const CutState& seen,
                    const CutState& kept, const LostFile& lost) {
    const std::size_t slash = lost.path.rfind('/');
    std::uint64_t folder = standin::crash::root_node;
    if (slash != std::string::npos) {
        const CutState::Entry* parent = seen.find(std::string_view(lost.path).substr(0, slash));
        if (!parent || parent->kind != CutState::Kind::Folder)
            return false;
        folder = parent->node;
    }
    const std::string_view name = std::string_view(lost.path).substr(slash + 1);
    if (lost.part == LostFile::Part::Content) {
        // The file that the programs saw there, or else the one that they last removed or moved away from
        // there, which a cut can bring back; and the file that the cut left there, an older one where it
        // lost the name of the newer, whose own refused flush may have cost what it holds.
        std::set<std::uint64_t> nodes;
        if (const CutState::Entry* file = seen.find(lost.path)) {
            if (file->kind == CutState::Kind::File)
                nodes.insert(file->node);
        } else
            for (std::size_t index = cut; index-- > 0;)
                if (changes_name(log[index], folder, name) && log[index].folder == folder &&
                    log[index].name == name) {
                    nodes.insert(log[index].node);
                    break;
                }
        if (const CutState::Entry* file = kept.find(lost.path); file && file->kind == CutState::Kind::File)
            nodes.insert(file->node);
        return std::ranges::any_of(
            nodes, [&](std::uint64_t node) { return has_unflushed_refused_content(log, cut, node); });
    }
    // A name that never changed since the barrier is on the disk, in a folder whose own name may not be.
    const bool changed =
        std::any_of(log.begin() + static_cast<std::ptrdiff_t>(barrier_of(log)),
                    log.begin() + static_cast<std::ptrdiff_t>(cut),
                    [&](const Operation& operation) { return changes_name(operation, folder, name); });
    if (changed && unprotected_folders(log, cut).contains(folder))
        return true;
    // The cut left an older file under the name than the programs saw there: it took back a rename.
    const CutState::Entry* newer = seen.find(lost.path);
    if (const CutState::Entry* older = kept.find(lost.path); newer && older && newer->node != older->node)
        return has_unflushed_refused_name(log, cut, folder, name);
    return refused_after_last(
               log, cut, [&](const Operation& operation) { return changes_name(operation, folder, name); },
               [&](const Operation& operation) {
                   return operation.kind == OperationKind::FlushFolder && operation.folder == folder;
               }) &&
           can_lose_name(log, cut, folder, name);
}

std::size_t excuse_refused_flushes(const CheckedCut& checked, std::vector<Broken>& broken) {
    if (checked.road.faults.kind == Kind::None || checked.road.faults.kind == Kind::FoldersUnsupported)
        return 0;
    const auto [first, last] = std::ranges::remove_if(broken, [&](const Broken& failure) {
        return std::ranges::any_of(failure.lost, [&](const LostFile& lost) {
            // After a second cut the state that the start ran on is the start's, which holds the paths of the
            // seen state below a folder of its own; its refusals are not the road's.
            return is_unprotected(checked.road.log, checked.cut, checked.seen,
                                  checked.cut_again ? checked.seen : checked.started_on, lost);
        });
    });
    const auto excused = static_cast<std::size_t>(last - first);
    broken.erase(first, last);
    return excused;
}

namespace {

/// The folder and name of each file as the log goes, enough to tell two saves under one name apart from
/// two files.
struct NamesOfFiles {
    using Place = std::pair<std::uint64_t, std::string>;
    std::map<std::uint64_t, Place> places;

    void follow(const Operation& operation) {
        if (operation.kind == OperationKind::CreateFile)
            places[operation.node] = {operation.folder, operation.name};
        else if (operation.kind == OperationKind::Rename)
            places[operation.node] = {operation.to_folder, operation.to_name};
    }
    std::optional<Place> of(std::uint64_t node) const {
        const auto found = places.find(node);
        return found == places.end() ? std::nullopt : std::optional(found->second);
    }
};

} // namespace

bool may_excuse(const RoadLog& road, std::size_t cut) {
    if (!road.faults.refuses_one())
        return true;
    const auto refused = std::find_if(road.log.begin() + static_cast<std::ptrdiff_t>(road.first_cut),
                                      road.log.end(), is_refused_flush);
    if (refused == road.log.end())
        return false;
    // A new save under a name asks again for what the refused flush of its earlier temporary file would
    // have kept: the flush of a file that stands where the refused one stood when it was refused.
    NamesOfFiles names;
    std::for_each(road.log.begin(), refused, [&](const Operation& operation) { names.follow(operation); });
    const std::optional<NamesOfFiles::Place> refused_place = names.of(refused->node);
    const auto is_ask_again = [&](const Operation& operation) {
        names.follow(operation);
        if (operation.kind != refused->kind)
            return false;
        if (operation.kind == OperationKind::FlushFolder)
            return operation.folder == refused->folder;
        // The next flush of the refused file that the disk takes keeps what the program wrote again of what
        // the refusal lost, and nothing else of it: the disk marked those pages clean.
        if (operation.node == refused->node)
            return standin::crash::makes_durable(operation);
        return refused_place && names.of(operation.node) == refused_place;
    };
    // Writing again what the refusal lost is the thread's answer, not other work.
    const auto went_on = [&](const Operation& operation) {
        return operation.thread == refused->thread && operation.kind != OperationKind::Flush &&
               operation.kind != OperationKind::FlushFolder &&
               !(operation.kind == OperationKind::Write && operation.node == refused->node);
    };
    // The window closes with the operation that ends it: a cut right after the ask has its flush. A new
    // save has asked once its name is on the disk too, with the flush of the folder that it stands in.
    auto end = std::find_if(refused + 1, road.log.end(), is_ask_again);
    if (end != road.log.end() && end->kind == OperationKind::Flush && end->node != refused->node)
        if (const std::optional<NamesOfFiles::Place> place = names.of(end->node))
            end = std::find_if(end, road.log.end(), [&](const Operation& operation) {
                return operation.kind == OperationKind::FlushFolder && operation.folder == place->first;
            });
    // A thread that answers and then sits idle has said all it will of the save once the road saw the
    // reply; the application's end is no reply. Nor does a flush of the refused file itself keep the window
    // open past the thread's other work.
    const bool flushed_itself =
        end != road.log.end() && refused->kind == OperationKind::Flush && end->node == refused->node;
    if (end == road.log.end() || flushed_itself)
        end = std::min({end, std::find_if(refused + 1, road.log.end(), went_on),
                        std::find_if(refused + 1, road.log.end(), [](const Operation& operation) {
                            return operation.kind == OperationKind::Mark && operation.data != app_ended_mark;
                        })});
    // A removal or a rename in a folder whose names the disk refused relies on them: a cut may keep it and
    // lose what came before, such as a journal's name before the removal that it guards.
    if (refused->kind == OperationKind::FlushFolder)
        end = std::find_if(refused + 1, end, [&](const Operation& operation) {
            return changes_names_in(operation, refused->folder);
        });
    const auto first = static_cast<std::size_t>(refused - road.log.begin()) + 1;
    const auto last = static_cast<std::size_t>(end - road.log.begin());
    return cut >= first && cut <= last;
}

std::vector<std::string> tally_lines(const RoadLog& road, const RefusalTally& tally) {
    std::vector<std::string> lines;
    if (tally.excused != 0)
        lines.push_back(fmt::format(
            "{} broken invariants excused{}: a refused flush left a file unprotected "
            "at the cut whose loss explains them",
            tally.excused, road.faults.refuses_one() ? " while the program could still ask again" : ""));
    if (tally.skipped != 0)
        lines.push_back(fmt::format(
            "{} checks skipped{}: a refused flush left a save that had returned "
            "promising nothing",
            tally.skipped, road.faults.refuses_one() ? " while the program could still ask again" : ""));
    if (road.faults.refuses_one())
        lines.push_back(fmt::format("at the run's end {} checks excused and {} skipped", tally.excused_late,
                                    tally.skipped_late));
    return lines;
}

bool tally_fails(const RoadLog& road, const RefusalTally& tally) {
    return road.faults.refuses_one() && tally.excused_late + tally.skipped_late != 0;
}

bool refuses_every_flush(const FlushFaults& faults) {
    return faults.only == 0 || (faults.only == 1 && faults.onward);
}

bool refuses_every_file_flush(const FlushFaults& faults) {
    return faults.kind == Kind::FilesFail && refuses_every_flush(faults);
}

bool refuses_later_file_flushes(const FlushFaults& faults) {
    return faults.kind == Kind::FilesFail && !faults.refuses_one();
}

bool are_verified_or_put_off(const json::Value& desktop, const json::Value& matches, std::string_view errors,
                             std::size_t recordings) {
    if (!desktop["recording"]["storage"]["used_bytes"].as_double().has_value())
        return false;
    const json::Array* entries = matches.as_array();
    const auto clipped = entries
                             ? std::ranges::count_if(*entries,
                                                     [](const json::Value& entry) {
                                                         const json::Array* clips = entry["clips"].as_array();
                                                         return clips && !clips->empty();
                                                     })
                             : 0;
    // The library tells of a pass that the disk refused on standard error alone; the dashboard's warning of
    // the disk that failed to write is there already.
    const bool put_off = std::ranges::any_of(split_lines(errors), [](std::string_view line) {
        return (line.starts_with("録画を確かめられない: ") ||
                line.starts_with("クリップを記録に書けない（")) &&
               contains(line, platform::content_refused);
    });
    return static_cast<std::size_t>(clipped) >= recordings || put_off || tells_of_refused_save(desktop);
}

bool tells_of_refused_save(const json::Value& desktop) {
    RoadLog shown;
    keep_warnings(shown, desktop);
    if (const std::optional<std::string> problem = desktop["account"]["problem"].as_string())
        shown.warnings.push_back(*problem);
    // The save's own refusal, not the status's warning of the disk that failed to write: that one tells of
    // every refused flush, whether or not the save that asked for it was refused.
    return std::ranges::any_of(
        shown.warnings, [](const std::string& text) { return contains(text, platform::content_refused); });
}

bool is_content_refused(const RoadLog& road, std::uint64_t node) {
    bool refused = false;
    for (std::size_t index = road.first_cut; index < road.log.size(); ++index)
        if (road.log[index].kind == OperationKind::Flush && road.log[index].node == node) {
            if (standin::crash::makes_durable(road.log[index]))
                return false;
            refused = true;
        }
    return refused;
}

std::vector<std::string> refused_json_saves(const RoadLog& road) {
    const CutState before = CutState::build(road.log, road.first_cut, CutMode::Everything);
    const CutState after = CutState::build(road.log, road.log.size(), CutMode::Everything);
    std::vector<std::string> failures;
    for (const CutState::Entry& entry : after.entries()) {
        if (entry.kind != CutState::Kind::File || !entry.path.ends_with(".json"))
            continue;
        const std::optional<std::string> now = after.contents(entry.path);
        const CutState::Entry* older = before.find(entry.path);
        if (older && older->kind == CutState::Kind::File && now == before.contents(entry.path))
            continue;
        // The saves before the first refused flush were taken; what came after them must not stand.
        if (!refuses_every_file_flush(road.faults)) {
            if (is_content_refused(road, entry.node))
                failures.push_back(fmt::format("{} holds {} bytes whose every flush the disk refused",
                                               entry.path, now.value_or("").size()));
            continue;
        }
        if (older) {
            if (older->kind == CutState::Kind::File)
                failures.push_back(fmt::format("{} was replaced although the disk refused every file's "
                                               "flush: {} bytes instead of the older {}",
                                               entry.path, now.value_or("").size(),
                                               before.contents(entry.path).value_or("").size()));
        } else if (is_content_refused(road, entry.node))
            failures.push_back(fmt::format("{} was made of {} bytes whose flush the disk refused", entry.path,
                                           now.value_or("").size()));
    }
    return failures;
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

namespace {

/// The refusal that the sample chose for the run under way, if it chose one.
thread_local const SampleRefusal* chosen_refusal = nullptr;

/// The place at which a run made the flush that the sample chose to refuse, when it refused another.
struct MissedRefusal : std::runtime_error {
    explicit MissedRefusal(FlushFaults faults)
        : std::runtime_error(
              fmt::format("the refused flush was not the chosen one, which was {}", to_text(faults))),
          faults(faults) {}
    FlushFaults faults;
};

/// A run that never reached the flush that its mode refuses.
struct UnreachedRefusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

std::optional<std::string> unreached_refusal(const RoadLog& road) {
    const FlushFaults& faults = road.faults;
    if (faults.only == 0)
        return std::nullopt;
    const std::uint64_t made =
        road.log.empty() ? 0 : flush_number(road.log, road.log.size() - 1, faults.kind);
    if (made >= faults.only)
        return std::nullopt;
    const auto ordinal = [](std::uint64_t number) {
        const std::uint64_t tens = number % 100;
        const std::uint64_t ones = number % 10;
        const char* suffix = tens >= 11 && tens <= 13 ? "th"
                             : ones == 1              ? "st"
                             : ones == 2              ? "nd"
                             : ones == 3              ? "rd"
                                                      : "th";
        return fmt::format("{}{}", number, suffix);
    };
    return fmt::format("{} names the {} flush of a {}, and the run made {} of them", to_text(faults),
                       ordinal(faults.only), faults.hits_folders() ? "folder" : "file", made);
}

void expect_reached_refusal(const RoadLog& road) {
    if (const std::optional<std::string> unreached = unreached_refusal(road))
        throw UnreachedRefusal(*unreached);
}

void expect_sampled_refusal(const RoadLog& road) {
    if (!chosen_refusal || road.faults.only == 0)
        return;
    const std::optional<std::size_t> index = chosen_refusal->find(road.log);
    if (!index)
        throw std::runtime_error("the run never made the flush that the sample refuses");
    // A disk that fails from the chosen flush on must not have failed before it.
    const bool first_refused =
        std::find_if(road.log.begin() + static_cast<std::ptrdiff_t>(road.first_cut), road.log.end(),
                     is_refused_flush) == road.log.begin() + static_cast<std::ptrdiff_t>(*index);
    if (!is_refused_flush(road.log[*index]) || !first_refused)
        throw MissedRefusal(
            {road.faults.kind, flush_number(road.log, *index, road.faults.kind), road.faults.onward});
}

void expect_road_holds_under_faults(std::string_view name,
                                    const std::function<RoadLog(const FlushFaults&)>& play_and_check,
                                    const std::vector<SampleRefusal>& sampled) {
    const RoadLog clean = play_and_check({});
    const bool every_flush = crash_settings().every_cut;
    for (FlushFaults faults : fault_modes(clean, every_flush, sampled)) {
        // The refusal that chose this mode, when the sample chose it: a run's timing may move the flush.
        chosen_refusal = nullptr;
        if ((!every_flush || faults.onward) && faults.only != 0 && !std::getenv("QUORVINE_CRASH_FAULTS"))
            for (const SampleRefusal& refusal : sampled)
                if (const std::optional<std::size_t> index = refusal.find(clean.log);
                    refusal.kind == faults.kind && refusal.onward == faults.onward && index &&
                    flush_number(clean.log, *index, faults.kind) == faults.only)
                    chosen_refusal = &refusal;
        for (int attempt = 1;; ++attempt) {
            const std::string title = fmt::format("{} under {}", name, to_text(faults));
            try {
                const RoadLog faulted = play_and_check(faults);
                const std::vector<std::string> repeated = repeated_warnings(clean, faulted);
                for (const std::string& failure : repeated)
                    fmt::print("crash road {}: {}\n", title, failure);
                std::fflush(stdout);
                EXPECT_TRUE(repeated.empty())
                    << title << ": the same fault was told more than once, listed above";
            } catch (const MissedRefusal& missed) {
                fmt::print("crash road {}: {}{}\n", title, missed.what(),
                           attempt < 3 ? ", played again" : "");
                std::fflush(stdout);
                if (attempt < 3) {
                    faults = missed.faults;
                    continue;
                }
                ADD_FAILURE() << title << ": " << missed.what();
            } catch (const UnreachedRefusal& unreached) {
                const bool again = !std::getenv("QUORVINE_CRASH_FAULTS") && attempt < 3;
                fmt::print("crash road {}: the refusal never came: {}{}\n", title, unreached.what(),
                           again ? ", played again" : "");
                std::fflush(stdout);
                if (again)
                    continue;
                ADD_FAILURE() << title << ": the refusal never came: " << unreached.what();
            } catch (const std::exception& exception) {
                fmt::print("crash road {}: the run did not end: {}\n", title, exception.what());
                std::fflush(stdout);
                ADD_FAILURE() << title << ": the run did not end: " << exception.what();
            }
            break;
        }
    }
    chosen_refusal = nullptr;
}

} // namespace quorvine::test
