/*
 * Runs crash_fs as a background program and steers it through the mount itself. Both mount classes
 * share `start` and `stop`, while `CrashMount` also has a log and sends its control messages as
 * lookups of reserved names below the mount. Those messages need a live mount, so `finish_log`
 * belongs before `unmount`.
 */
#include "crash/linux/crash_mount.hpp"

#include "platform/files.hpp"
#include "scratch/built_program.hpp"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace quorvine::standin::crash {
namespace {

constexpr long fuse_magic = 0x65735546;

bool is_mounted(const Path& folder) {
    struct statfs status {};
    // On a plain folder statfs succeeds too and describes the file system beneath it, hence the
    // comparison of the type.
    return ::statfs(folder.c_str(), &status) == 0 && status.f_type == fuse_magic;
}

/// Looking a control name up is the whole message; the answer is always that there is no such file.
void look_up(const Path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
}

void start(std::optional<BackgroundProgram>& file_system, std::vector<std::string> arguments,
           const Path& mount) {
    or_throw(platform::create_folder(mount));
    file_system.emplace(
        platform::Command{.program = built_program("crash_fs"), .arguments = std::move(arguments)},
        BackgroundProgram::Output::Inherit);
    // The wait also ends when the program exits, so an early failure need not use up the whole
    // wait; the second check tells the two endings apart.
    if (!eventually([&] { return is_mounted(mount) || file_system->child().wait_for({}).has_value(); }) ||
        !is_mounted(mount))
        throw std::runtime_error("crash_fs could not mount " + to_utf8(mount) +
                                 ": it needs root, /dev/fuse and the fuse3 package");
}

// With nothing mounted and `file_system` empty this does nothing, so a destructor may follow an
// explicit `unmount`.
void stop(std::optional<BackgroundProgram>& file_system, const Path& mount) {
    // A program that still holds a file open there keeps the mount busy; it goes once that program ends.
    if (is_mounted(mount) && ::umount2(mount.c_str(), 0) != 0)
        ::umount2(mount.c_str(), MNT_DETACH);
    if (file_system && !file_system->child().wait_for(std::chrono::seconds(30)))
        file_system->child().kill();
    file_system.reset();
}

} // namespace

CrashMount::CrashMount(FlushFaults faults) : faults_(faults) {
    or_throw(platform::create_folder(backing()));
    start(
        file_system_,
        {"--fail-flushes=" + to_text(faults), to_utf8(backing()), to_utf8(folder_ / "log"), to_utf8(mount())},
        mount());
}

// The body runs before the members are destroyed, so the unmounting comes before `folder_` goes.
CrashMount::~CrashMount() {
    unmount();
}

void CrashMount::barrier() const {
    look_up(mount() / ".crash-barrier");
}

void CrashMount::mark(std::string_view text) const {
    look_up(mount() / ".crash-mark" / to_path(text));
}

std::vector<Operation> CrashMount::finish_log() {
    look_up(mount() / ".crash-stop");
    return or_throw(decode_log(or_throw(platform::read_file(folder_ / "log"))));
}

void CrashMount::unmount() {
    stop(file_system_, mount());
}

PassThroughMount::PassThroughMount(const Path& folder, FlushFaults faults) {
    start(file_system_,
          {"--fail-flushes=" + to_text(faults), "--pass-through", to_utf8(folder), to_utf8(mount())},
          mount());
}

PassThroughMount::~PassThroughMount() {
    stop(file_system_, mount());
}

} // namespace quorvine::standin::crash
