#pragma once

#include "crash_roads/road_run.hpp"

#include <set>

// A road under a file system that refuses some of its flushes: the run itself is played again through a
// mount that refuses them, and checked as the road's run on a working disk is, with its cuts.
namespace quorvine::test {

using standin::crash::FlushFaults;

/// The fault modes that a road runs under once its run on a working disk has left `clean`: each kind of
/// fault on every flush of its kind, and on one flush alone, at each of the flushes of that kind that the
/// clean run made after its barrier when `every_flush`, else at the last of them. QUORVINE_CRASH_FAULTS,
/// a list such as "folders-eio,files-eio@3", names others instead ("none" for none).
std::vector<FlushFaults> fault_modes(const RoadLog& clean, bool every_flush);

/// The cuts at which a run under faults is checked. Under `./dev crash` every cut point (a sample of 2,000
/// where there are more) when every flush of a kind failed, and right after the refused flush and each
/// dangerous operation, with four more, when one did; else right after four of the refused flushes and at
/// the end.
CutPlan faulted_plan(const RoadLog& road, const DangerousOperation& is_dangerous,
                     const CrashSettings& settings);

/// The faults of the disk that the application's start on a cut state meets: those of the run when every
/// flush of their kind failed, for a file system that cannot flush stays so after the cut; none when one
/// flush alone failed.
FlushFaults start_faults(const RoadLog& road);

/// The folders whose names a refused flush left unprotected at the cut: each folder made or moved since the
/// barrier into a folder whose flushes since were refused and none succeeded, and each folder below one. A
/// folder's own flushes do not put it on the disk while its name is not.
std::set<std::uint64_t> unprotected_folders(const std::vector<Operation>& log, std::size_t cut);

/// Whether a cut may lose the save that renamed a file into place at `renamed`, because the disk refused a
/// flush that it needed: the file's last flush before the cut, or the flushes of the folder that it went to
/// since the rename, all failed, or its folder is one that `unprotected_folders` names. No program can make
/// durable what the disk will not flush; a later flush that succeeded makes it durable again.
bool is_lost_to_refused_flush(const std::vector<Operation>& log, std::size_t renamed, std::size_t cut);

/// The names of the files whose changes since the barrier a refused flush left unprotected at the cut: each
/// name of a file whose last flush before the cut failed, and each file's name made, renamed or removed in a
/// folder whose last flush before the cut failed or that `unprotected_folders` names. A flush that failed
/// makes nothing durable, and a program that goes on after it is as safe as one that never asked: a cut may
/// cost those changes.
std::set<std::string> unprotected_names(const std::vector<Operation>& log, std::size_t cut);

/// Takes out of `broken` the invariants broken about a file that `unprotected_names` names, and gives how
/// many it took.
std::size_t excuse_refused_flushes(const CheckedCut& checked, std::vector<std::string>& broken);

/// Keeps what the dashboard warns the player of: its list of warnings, and the storage panel's warning and
/// problem.
void keep_warnings(RoadLog& road, const json::Value& desktop);

/// The warnings that a run under faults gave beyond those of the clean run, when a folder has more than
/// one: a warning is about the deepest folder of the run that each of its lines names, or about none.
std::vector<std::string> repeated_warnings(const RoadLog& clean, const RoadLog& faulted);

/// Plays the road and checks it on a working disk, then once under each fault mode: `play_and_check` plays
/// it through a mount that refuses what it is given, checks it with `expect_road_holds` and gives its log.
/// A run that ends in an exception fails, and the next mode is played.
void expect_road_holds_under_faults(std::string_view name,
                                    const std::function<RoadLog(const FlushFaults&)>& play_and_check);

} // namespace quorvine::test
