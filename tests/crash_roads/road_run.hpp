#pragma once

#include "crash/cut_state.hpp"
#include "crash/flush_faults.hpp"
#include "scratch/environment.hpp"
#include "json/value.hpp"

#include <functional>

namespace quorvine::standin::crash {
class CrashMount;
}

// A road is something that the application does through the crash-simulating file system once, after which
// every cut point of its log (or a sample of them) is turned into the files that a power cut would leave,
// the application starts once on those files, and the road's invariants are checked on what that start left.
namespace quorvine::test {

using standin::crash::CutMode;
using standin::crash::CutState;
using standin::crash::Operation;

/// What a road's run through the mount left for the checks.
struct RoadLog {
    std::vector<Operation> log;
    /// The first operation after the barrier: cuts are made after it and later ones.
    std::size_t first_cut = 0;
    /// The folder where the mount was, which each start of the application sees again, holding a cut state.
    Path mount_point;
    /// The profile's folders, below the mount.
    std::string profile;
    /// What the application was started with: its environment, and its flags.
    standin::Environment environment;
    std::vector<std::string> app_arguments;
    /// Whether the application's start on a cut state has done what the checks wait for, asked of its
    /// dashboard's state (GET /api/desktop). Without it the start is over once the application is up.
    std::function<bool(const json::Value& desktop)> is_started;
    /// The flushes that the mount refused during the run.
    standin::crash::FlushFaults faults;
    /// What the run's own end broke of the road's invariants, in words.
    std::vector<std::string> run_failures;
    /// What the dashboard warned the player of at the run's end.
    std::vector<std::string> warnings;
    /// What the player changes in a cut state before the application starts on it, given the profile's
    /// folder there.
    std::function<void(const Path& profile)> before_start;
    /// What a cut may leave for the start to repair, such as a journal, named by its path in the cut state.
    /// The start on a strict state that holds one is cut a second time, right after each of its own
    /// operations that `is_recovery_step` names. Without them no start is cut.
    std::function<bool(std::string_view path)> is_left_over;
    std::function<bool(const Operation&)> is_recovery_step;
};

/// One cut state, as the checks see it.
struct CheckedCut {
    const RoadLog& road;
    std::size_t cut = 0;
    /// What the programs saw at the cut: nothing lost.
    const CutState& seen;
    /// What the disk held when the application started on it: the cut state, or what the second cut left.
    const CutState& started_on;
    /// The cut state, after the application's one start on it.
    Path state;
    /// Whether the state is what a second cut left, during the start's repairs of the first one.
    bool cut_again = false;
    /// Where `started_on` holds the paths of `seen`.
    std::string started_on_root = {};
    /// The checks that the invariants skipped for a save that had returned but that a refused flush left
    /// promising nothing (`save_returned`), counted as they go.
    mutable std::size_t skipped_saves = 0;

    /// The path below the state of one below the profile, such as "home/Videos/quorvine".
    Path in_profile(std::string_view relative) const { return state / road.profile / to_path(relative); }
    std::string seen_path(std::string_view relative) const {
        return road.profile + "/" + std::string(relative);
    }
    std::string started_on_path(std::string_view relative) const {
        return started_on_root + seen_path(relative);
    }
};

/// What a cut state lacks of a file that the programs saw: its name in its folder (the file is missing, one
/// that they had removed or moved away is back, or an older one is there in its place), or what it holds (it
/// is there, short of what was written).
struct LostFile {
    enum class Part : std::uint8_t { Name, Content };
    /// As in the seen state, such as "profile/home/Videos/quorvine/a.mp4".
    std::string path;
    Part part = Part::Name;

    bool operator==(const LostFile&) const = default;
};

/// A broken invariant, in words, and the files whose loss at the cut would each explain it on its own: a
/// refused flush excuses it only where it left one of them unprotected. With none, nothing excuses it.
struct Broken {
    std::string what;
    std::vector<LostFile> lost = {};
};

/// Gives the broken invariants of a cut state.
using Invariants = std::function<std::vector<Broken>(const CheckedCut&)>;
/// Gives what a cut state broke, in words.
using CutCheck = std::function<std::vector<std::string>(const CheckedCut&)>;

/// Failures that no lost file explains.
std::vector<Broken> unexplained(std::vector<std::string> failures);

/// What the state after the start lacks at `path` of the seen state, if anything: its name when the file is
/// in one of the two alone, its content when it is in both (what it holds is the caller's to judge), and its
/// name too where the cut left another file under it than the programs saw.
std::vector<LostFile> lost_at(const CheckedCut& checked, const std::string& path);
/// The same, for a file below the state folder, as the checks find it there.
std::vector<LostFile> lost_at(const CheckedCut& checked, const Path& file);

struct CutPlan {
    std::vector<std::size_t> cuts;
    /// Picks the sample, where there is one, and what the reordered states keep.
    std::uint64_t seed = 0;
};

/// Every cut point after the barrier, or `limit` of them picked with `seed` where there are more.
CutPlan every_cut(const RoadLog& road, std::size_t limit, std::uint64_t seed);
/// The cut right after each operation that `is_wanted`, then `extra` picked with `seed`.
CutPlan cuts_after(const RoadLog& road, const std::function<bool(const Operation&)>& is_wanted,
                   std::size_t extra, std::uint64_t seed);

struct RoadFailure {
    CutMode mode;
    std::uint64_t seed = 0;
    std::size_t cut = 0;
    std::string what;
};

/// Checks the plan's cuts in strict and in reordered states, `jobs` at a time, and prints per road the cut
/// points tried, the states checked and each failure with its seed and cut.
std::vector<RoadFailure> check_road(std::string_view name, const RoadLog& road, const CutPlan& plan,
                                    const CutCheck& invariants, unsigned jobs);

/// Whether the save that renamed a file into place at `renamed` had returned before the checked cut: the
/// same thread went on to other work than flushing, or the road marked the log after seeing the save's
/// outcome; and whether the disk took its flushes (see `is_lost_to_refused_flush`), without which it
/// promises nothing. A save that had returned but promises nothing is counted in `skipped_saves`: the
/// caller skips the checks that stand on it.
bool save_returned(const CheckedCut& checked, std::size_t renamed);
/// The same, where the log also shows the save's return by an operation of another thread that only the
/// return started, as the recorder's first write to the growing video comes once the live record's save
/// returned, while the thread that saved it sits idle.
bool save_returned(const CheckedCut& checked, std::size_t renamed,
                   const std::function<bool(const Operation&)>& started_by_return);

/// The mark that a road leaves once the application has ended by itself.
inline constexpr std::string_view app_ended_mark = "app-ended";

/// The settings of `./dev crash`: all cut points rather than a sample, a seed, and the jobs at a time.
struct CrashSettings {
    bool every_cut = false;
    std::uint64_t seed = 0;
    unsigned jobs = 4;
};
CrashSettings crash_settings();

/// Keeps the log that the road's run left in the mount, and where its cuts begin.
void take_log(RoadLog& road, standin::crash::CrashMount& mount);

/// What the dashboard at `url`, the address with its token, tells of the application's state.
std::optional<json::Value> desktop_at(std::string_view url);

/// Whether a cut right after the operation is one that the short sample of a road must try.
using DangerousOperation = std::function<bool(const Operation&)>;
bool is_rename_or_flush(const Operation& operation);

/// Checks the road's cuts against all the invariants, and fails the test with the broken ones: under
/// `./dev crash` every cut point (a sample of 2,000 where there are more), else the cut after each
/// dangerous operation and a few more.
void expect_road_holds(std::string_view name, const RoadLog& road, const DangerousOperation& is_dangerous,
                       const std::vector<Invariants>& invariants);

} // namespace quorvine::test
