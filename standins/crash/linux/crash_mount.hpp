#pragma once

#include "crash/flush_faults.hpp"
#include "crash/log.hpp"
#include "scratch/linux/background_program.hpp"
#include "scratch/scratch_folder.hpp"

namespace quorvine::standin::crash {

/// The crash-simulating file system (crash_fs, built beside us) over an empty folder of its own, mounted in
/// a scratch folder, refusing the flushes that `faults` names from the barrier on. Needs root and /dev/fuse;
/// throws without them.
class CrashMount {
public:
    explicit CrashMount(FlushFaults faults = {});
    CrashMount(const CrashMount&) = delete;
    CrashMount& operator=(const CrashMount&) = delete;
    ~CrashMount();

    /// Where the programs under test read and write.
    Path mount() const { return folder_ / "mount"; }
    /// What the calls left, unmodified by anything that reads the log.
    Path backing() const { return folder_ / "backing"; }
    const FlushFaults& faults() const { return faults_; }

    /// All that was written so far counts as on the disk.
    void barrier() const;
    /// A note in the log between the operations before and after it.
    void mark(std::string_view text) const;
    /// Ends the log, while calls still pass through, and gives it.
    std::vector<Operation> finish_log();
    /// Leaves `mount()` an empty folder, where the checks can show the cut states at the same paths.
    void unmount();

private:
    FlushFaults faults_;
    ScratchFolder folder_;
    std::optional<BackgroundProgram> file_system_;
};

/// `folder` through crash_fs without a log, at a scratch folder of its own: its files look as they did to
/// the programs of a logged run, with no time of creation. It refuses the flushes that `faults` names from
/// the start.
class PassThroughMount {
public:
    explicit PassThroughMount(const Path& folder, FlushFaults faults = {});
    PassThroughMount(const PassThroughMount&) = delete;
    PassThroughMount& operator=(const PassThroughMount&) = delete;
    ~PassThroughMount();

    Path mount() const { return folder_ / "mount"; }

private:
    ScratchFolder folder_;
    std::optional<BackgroundProgram> file_system_;
};

} // namespace quorvine::standin::crash
