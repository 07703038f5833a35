#pragma once

#include "crash_roads/road_run.hpp"

#include <optional>
#include <set>

// A road under a file system that refuses some of its flushes: the run itself is played again through a
// mount that refuses them, and checked as the road's run on a working disk is, with its cuts.
namespace quorvine::test {

using standin::crash::FlushFaults;

/// A flush that the short sample refuses alone, where the last one of its kind shows too little: it finds the
/// flush in a run's log, if the run made it.
struct SampleRefusal {
    FlushFaults::Kind kind = FlushFaults::Kind::FilesFail;
    std::function<std::optional<std::size_t>(const std::vector<Operation>& log)> find;
    /// That flush and every later one of its kind, as a disk that fails then and stays so: a mode that
    /// `./dev crash` plays too, for no single refusal shows what a second one in the same save does.
    bool onward = false;
};

/// The fault modes that a road runs under once its run on a working disk has left `clean`: each kind of
/// fault on every flush of its kind, and on one flush alone, at each of the flushes of that kind that the
/// clean run made after its barrier when `every_flush`, else at each of the `sampled` ones of that kind,
/// or the last one where none is of that kind. QUORVINE_CRASH_FAULTS, a list such as
/// "folders-eio,files-eio@3", names others instead ("none" for none).
std::vector<FlushFaults> fault_modes(const RoadLog& clean, bool every_flush,
                                     const std::vector<SampleRefusal>& sampled = {});

/// The last flush of a file before the first rename that `is_wanted` names, which took it there: a save
/// that the program makes again after a refusal of that flush comes later, and is not the one to refuse.
std::optional<std::size_t> flush_before_rename(const std::vector<Operation>& log,
                                               const std::function<bool(const Operation&)>& is_wanted);

/// The first flush of the folder that the first rename since the barrier that `is_wanted` names went to,
/// after that rename: the flush that puts its name on the disk.
std::optional<std::size_t> folder_flush_after_rename(const std::vector<Operation>& log,
                                                     const std::function<bool(const Operation&)>& is_wanted);

/// The place of the flush at `index` among the flushes of `kind` since the barrier, counting from 1, as
/// `FlushFaults::only` counts.
std::uint64_t flush_number(const std::vector<Operation>& log, std::size_t index, FlushFaults::Kind kind);

/// The cuts at which a run under faults is checked. Under `./dev crash` every cut point (a sample of 2,000
/// where there are more) when every flush of a kind failed, and right after the refused flush and each
/// dangerous operation, with four more, when one did. Else right after four of the refused flushes and at
/// the end when every one failed; and when one did, right after it, after each of the next three dangerous
/// operations of the thread that asked for it, where what the refusal left shows, and at the end.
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
/// flush that it needed: the file's last flush before the cut failed, or a refused one left a write of it off
/// the disk for good, or the flushes of the folder that it went to since the rename all failed, or its folder
/// is one that `unprotected_folders` names. No program can make durable what the disk will not flush; a later
/// flush of the folder that succeeded puts the name on the disk again.
bool is_lost_to_refused_flush(const std::vector<Operation>& log, std::size_t renamed, std::size_t cut);

/// Whether a write or truncation of `node` since the barrier was followed first by a flush of it that the
/// disk refused and that the program did not answer before the cut by writing it again and a flush that the
/// disk took (`answer_to_refused_flush`): the disk marked those pages clean, and a later flush of the file
/// alone answers success without them.
bool has_unflushed_refused_content(const std::vector<Operation>& log, std::size_t cut, std::uint64_t node);

/// Whether a refused flush left `lost` unprotected at the cut, where `seen` is what the programs saw there
/// and `kept` what the cut left. Its name: the last change of that name in its folder since the barrier was
/// followed by a refused flush of the folder and by none that the disk took, or its folder is one that
/// `unprotected_folders` names; where `kept` holds an older file under the name than `seen`, a change of it
/// since the folder's last flush that the disk took was followed by a refused flush of the folder. Its
/// content: of the file that the programs saw at its path, or of the one that the cut left there, a write or
/// truncation since the barrier was followed first by a refused flush of that file, whatever later flushes of
/// it answered (`has_unflushed_refused_content`). A flush that failed makes nothing durable, and a program
/// that goes on after it is as safe as one that never asked: a cut may cost that change. Before the barrier
/// everything is on the disk, and what no flush followed is the program's.
bool is_unprotected(const std::vector<Operation>& log, std::size_t cut, const CutState& seen,
                    const CutState& kept, const LostFile& lost);

/// Takes out of `broken` the invariants broken about a file that `is_unprotected` names, and gives how many
/// it took. A flush refused as unsupported excuses nothing.
std::size_t excuse_refused_flushes(const CheckedCut& checked, std::vector<Broken>& broken);

/// Whether a refused flush may still excuse what a cut at `cut` costs. When every flush of a kind is
/// refused, always: asking again gets the same answer. When one alone is, only from the refusal to the
/// program's next ask of the same flush (of a file that stands where the refused one stood, as a new save's
/// temporary file does, then up to its folder's flush; or of the same folder), which the disk takes; the cuts
/// after the refusal and before that ask. A flush of the refused file itself that the disk takes ends it too,
/// but not past the thread's next other work: it keeps what the program wrote again of what the refusal lost,
/// and nothing else of it, for the disk marked those pages clean. Where the program never asks again, only
/// until the thread that asked goes on to other work than flushing or writing the refused file again, or
/// until the road marks a reply that it saw, whichever comes first. A refused
/// folder flush's window closes too at the first removal or rename in that folder, which relies on the names
/// that the refusal left off the disk. Past that the program had its chance to keep its net until the disk
/// took the new one, and what a cut still costs there is what it let go of.
bool may_excuse(const RoadLog& road, std::size_t cut);

/// What a road's checks excused and skipped for refused flushes: where `may_excuse` allows it, and beyond.
struct RefusalTally {
    std::size_t excused = 0;
    std::size_t skipped = 0;
    std::size_t excused_late = 0;
    std::size_t skipped_late = 0;
};

/// The lines that tell a road's tally under `road.faults`, each to follow "crash road TITLE: ".
std::vector<std::string> tally_lines(const RoadLog& road, const RefusalTally& tally);

/// Whether the tally fails the run: under one refused flush, anything excused or skipped where `may_excuse`
/// no longer allows it.
bool tally_fails(const RoadLog& road, const RefusalTally& tally);

/// Whether the disk refuses every flush of the faults' kind after the barrier: with none named, or from the
/// first on, which is the same disk.
bool refuses_every_flush(const FlushFaults& faults);

/// Whether the disk refuses every flush of a file, as the fault mode says: no save whose content the library
/// must flush is ever taken, and what needs one is left for a later pass.
bool refuses_every_file_flush(const FlushFaults& faults);

/// Whether the disk refuses every flush of a file from some flush on and stays so: every one, or the N-th
/// and every later one. From there no save whose content the library must flush is taken, and what needs
/// one waits for a later pass that the same disk refuses too.
bool refuses_later_file_flushes(const FlushFaults& faults);

/// Whether the painted recordings have got as far as a disk that refuses every later flush of a file lets
/// them, once the library has measured them (`desktop["recording"]["storage"]["used_bytes"]`): each of the
/// `recordings` in `matches` is shown with its clips, or the dashboard tells that the disk refused the saves
/// that the others wait for, or the application's standard error (`errors`) tells that the disk refused
/// what its verification pass or a clip's record would save. The rest is then put off to a later pass,
/// which asks the same disk.
bool are_verified_or_put_off(const json::Value& desktop, const json::Value& matches, std::string_view errors,
                             std::size_t recordings);

/// Whether the dashboard tells the player that the disk refused a save's content: its account's problem,
/// one of its warnings, or the storage panel's warning or problem holds the refusal's words. A warning of
/// the disk that failed to write tells nothing of the saves.
bool tells_of_refused_save(const json::Value& desktop);

/// Whether the file `node` had a flush since the barrier and the disk refused each one: its content is what
/// the disk would not take. A flush refused as unsupported counts as taken.
bool is_content_refused(const RoadLog& road, std::uint64_t node);

/// The JSON files that the run's end holds from a save that the disk refused, in words: on a disk that
/// refuses every file's flush each save is refused, so a file of the earlier life stays as it was, and a
/// file made since the barrier holds no content whose every flush failed. On one that refuses them from the
/// N-th on the saves before it were taken, and no file holds new content whose every flush failed. A file
/// that is gone from its path (removed, or renamed to a journal) is the road's to judge, and one that nobody
/// flushed, the cut states'.
std::vector<std::string> refused_json_saves(const RoadLog& road);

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
                                    const std::function<RoadLog(const FlushFaults&)>& play_and_check,
                                    const std::vector<SampleRefusal>& sampled = {});

/// Where the faults name the N-th flush of a kind and the run made fewer, in words: the run played a working
/// disk, and its checks show nothing of the refusal that the mode names.
std::optional<std::string> unreached_refusal(const RoadLog& road);

/// Throws, before anything is checked, where `unreached_refusal` tells of the run: its cut states would be
/// the working disk's again. `expect_road_holds_under_faults` fails the mode where QUORVINE_CRASH_FAULTS
/// named it, and plays a mode that the working disk's run chose again first, since a run's timing can make
/// one flush fewer.
void expect_reached_refusal(const RoadLog& road);

/// Throws, before anything is checked, when the road's run under one refused flush that the sample chose
/// refused another one, as a run's timing can make it: `expect_road_holds_under_faults` plays it again at
/// the place where this run made it.
void expect_sampled_refusal(const RoadLog& road);

} // namespace quorvine::test
