// crash_fs [--fail-flushes=FAULTS] BACKING LOG MOUNT [FUSE-OPTION...]: a file system that passes every call
// through to the empty folder BACKING and appends to LOG each call that changes what a power cut could leave
// (see crash/log.hpp). It runs in the foreground until MOUNT is unmounted. FAULTS (see
// crash/flush_faults.hpp) names the flushes that it refuses from the barrier on, every one of a kind or only
// the N-th; a refused flush is logged with what it answered. With `--pass-through BACKING MOUNT` it logs
// nothing and BACKING may hold files, which look to the programs above as they did in a logged run: with no
// time of creation; FAULTS then apply from the start.
//
// The programs that drive a run speak to it through names at the top of the mount, which it answers
// itself and passes on to nobody: looking up ".crash-barrier" logs a barrier, ".crash-stop" ends the log
// (calls still pass through), and ".crash-mark/TEXT" logs a mark with TEXT.

#define FUSE_USE_VERSION 35

#include "crash/flush_faults.hpp"
#include "crash/log.hpp"

#include <fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>
#include <unordered_map>

namespace quorvine::standin::crash {
namespace {

constexpr std::string_view barrier_name = "/.crash-barrier";
constexpr std::string_view stop_name = "/.crash-stop";
constexpr std::string_view mark_folder = "/.crash-mark";

struct Run {
    std::string backing;
    std::FILE* log = nullptr;
    bool logging = true;
    /// Guards everything below, and makes each call and its entry in the log one step.
    std::mutex lock;
    std::unordered_map<ino_t, std::uint64_t> nodes;
    std::uint64_t next_node = root_node + 1;
    FlushFaults faults;
    /// Whether the barrier has been logged, from which on the faults apply.
    bool faulting = false;
    /// The flushes of the faults' kind since the barrier.
    std::uint64_t flushes = 0;
};

Run run;

struct Handle {
    int descriptor = -1;
    std::uint64_t node = 0;
    bool appends = false;
};

struct FolderHandle {
    DIR* listing = nullptr;
    std::uint64_t node = 0;
};

std::string backing_path(const char* path) {
    return run.backing + path;
}

std::string parent_of(const char* path) {
    const std::string_view whole = path;
    const std::size_t slash = whole.rfind('/');
    return slash == 0 ? std::string("/") : std::string(whole.substr(0, slash));
}

std::string name_of(const char* path) {
    const std::string_view whole = path;
    return std::string(whole.substr(whole.rfind('/') + 1));
}

std::uint32_t caller() {
    return static_cast<std::uint32_t>(fuse_get_context()->pid);
}

ino_t inode_at(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

/// The node of what lies at `path`, or 0 when nothing does. Caller holds the lock.
std::uint64_t node_at(const char* path) {
    const ino_t inode = inode_at(backing_path(path));
    if (inode == 0)
        return 0;
    const auto [entry, added] = run.nodes.try_emplace(inode, run.next_node);
    if (added)
        ++run.next_node;
    return entry->second;
}

/// A new node for what was just made at `path`: the backing file system may give a freed inode again.
std::uint64_t new_node_at(const char* path) {
    const std::uint64_t node = run.next_node++;
    run.nodes[inode_at(backing_path(path))] = node;
    return node;
}

void append(Operation operation) {
    if (!run.log || !run.logging)
        return;
    operation.thread = caller();
    const std::string bytes = encode(operation);
    std::fwrite(bytes.data(), 1, bytes.size(), run.log);
}

std::uint64_t nanoseconds(const timespec& time) {
    return static_cast<std::uint64_t>(time.tv_sec) * 1'000'000'000 + static_cast<std::uint64_t>(time.tv_nsec);
}

/// The time of last change that a write or truncation left, which reaches the disk with its data.
std::uint64_t modified_time(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 ? nanoseconds(status.st_mtim) : 0;
}

std::uint64_t modified_time(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? nanoseconds(status.st_mtim) : 0;
}

int outcome(int returned) {
    return returned < 0 ? -errno : 0;
}

Handle& handle_of(fuse_file_info* info) {
    return *reinterpret_cast<Handle*>(info->fh);
}

/// The control names: true when `path` was one of them, with what to answer.
bool control(const char* path, struct stat* status, int& answer) {
    const std::string_view name = path;
    if (name == mark_folder) {
        *status = {};
        status->st_mode = S_IFDIR | 0755;
        status->st_nlink = 2;
        answer = 0;
        return true;
    }
    std::optional<Operation> note;
    if (name == barrier_name)
        note = Operation{.kind = OperationKind::Barrier};
    else if (name.starts_with(std::string(mark_folder) + "/"))
        note =
            Operation{.kind = OperationKind::Mark, .data = std::string(name.substr(mark_folder.size() + 1))};
    else if (name != stop_name)
        return false;
    const std::scoped_lock hold(run.lock);
    if (note)
        append(*note);
    else
        run.logging = false;
    if (note && note->kind == OperationKind::Barrier)
        run.faulting = true;
    std::fflush(run.log);
    answer = -ENOENT;
    return true;
}

int get_attributes(const char* path, struct stat* status, fuse_file_info* info) {
    if (info)
        return outcome(::fstat(handle_of(info).descriptor, status));
    if (int answer = 0; control(path, status, answer))
        return answer;
    return outcome(::lstat(backing_path(path).c_str(), status));
}

int read_link(const char* path, char* buffer, std::size_t size) {
    const ssize_t length = ::readlink(backing_path(path).c_str(), buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

int make_other(const char* path, mode_t mode, dev_t device) {
    const std::scoped_lock hold(run.lock);
    const std::string backing = backing_path(path);
    const int made =
        S_ISFIFO(mode) ? ::mkfifo(backing.c_str(), mode) : ::mknod(backing.c_str(), mode, device);
    if (made < 0)
        return -errno;
    const OperationKind kind = S_ISREG(mode) ? OperationKind::CreateFile : OperationKind::CreateOther;
    append({.kind = kind,
            .node = new_node_at(path),
            .folder = node_at(parent_of(path).c_str()),
            .name = name_of(path)});
    return 0;
}

int make_folder(const char* path, mode_t mode) {
    const std::scoped_lock hold(run.lock);
    if (::mkdir(backing_path(path).c_str(), mode) < 0)
        return -errno;
    append({.kind = OperationKind::CreateFolder,
            .node = new_node_at(path),
            .folder = node_at(parent_of(path).c_str()),
            .name = name_of(path)});
    return 0;
}

int remove(const char* path, bool folder) {
    const std::scoped_lock hold(run.lock);
    const std::uint64_t node = node_at(path);
    const std::string backing = backing_path(path);
    if ((folder ? ::rmdir(backing.c_str()) : ::unlink(backing.c_str())) < 0)
        return -errno;
    append({.kind = folder ? OperationKind::RemoveFolder : OperationKind::Unlink,
            .node = node,
            .folder = node_at(parent_of(path).c_str()),
            .name = name_of(path)});
    return 0;
}

int unlink_file(const char* path) {
    return remove(path, false);
}

int remove_folder(const char* path) {
    return remove(path, true);
}

int make_link(const char* target, const char* path) {
    const std::scoped_lock hold(run.lock);
    if (::symlink(target, backing_path(path).c_str()) < 0)
        return -errno;
    append({.kind = OperationKind::CreateLink,
            .node = new_node_at(path),
            .folder = node_at(parent_of(path).c_str()),
            .name = name_of(path),
            .data = target});
    return 0;
}

int rename_entry(const char* from, const char* to, unsigned int flags) {
    const std::scoped_lock hold(run.lock);
    const std::uint64_t node = node_at(from);
    const std::uint64_t other = node_at(to);
    if (::renameat2(AT_FDCWD, backing_path(from).c_str(), AT_FDCWD, backing_path(to).c_str(), flags) < 0)
        return -errno;
    append({.kind = (flags & RENAME_EXCHANGE) ? OperationKind::Exchange : OperationKind::Rename,
            .node = node,
            .folder = node_at(parent_of(from).c_str()),
            .name = name_of(from),
            .to_folder = node_at(parent_of(to).c_str()),
            .to_name = name_of(to),
            .other = other});
    return 0;
}

int hard_link(const char* from, const char* to) {
    const std::scoped_lock hold(run.lock);
    if (::link(backing_path(from).c_str(), backing_path(to).c_str()) < 0)
        return -errno;
    append({.kind = OperationKind::Link,
            .node = node_at(to),
            .folder = node_at(parent_of(to).c_str()),
            .name = name_of(to)});
    return 0;
}

int change_mode(const char* path, mode_t mode, fuse_file_info* info) {
    return outcome(info ? ::fchmod(handle_of(info).descriptor, mode)
                        : ::chmod(backing_path(path).c_str(), mode));
}

int change_owner(const char* path, uid_t user, gid_t group, fuse_file_info* info) {
    return outcome(info ? ::fchown(handle_of(info).descriptor, user, group)
                        : ::lchown(backing_path(path).c_str(), user, group));
}

int truncate_file(const char* path, off_t size, fuse_file_info* info) {
    const std::scoped_lock hold(run.lock);
    const std::uint64_t node = info ? handle_of(info).node : node_at(path);
    if ((info ? ::ftruncate(handle_of(info).descriptor, size)
              : ::truncate(backing_path(path).c_str(), size)) < 0)
        return -errno;
    append({.kind = OperationKind::Truncate,
            .node = node,
            .other = info ? modified_time(handle_of(info).descriptor) : modified_time(backing_path(path)),
            .offset = static_cast<std::uint64_t>(size)});
    return 0;
}

int set_times(const char* path, const timespec times[2], fuse_file_info* info) {
    const std::scoped_lock hold(run.lock);
    const std::uint64_t node = info ? handle_of(info).node : node_at(path);
    const int changed = info ? ::futimens(handle_of(info).descriptor, times)
                             : ::utimensat(AT_FDCWD, backing_path(path).c_str(), times, AT_SYMLINK_NOFOLLOW);
    if (changed < 0)
        return -errno;
    if (times && times[1].tv_nsec != UTIME_OMIT) {
        timespec modified = times[1];
        if (modified.tv_nsec == UTIME_NOW)
            ::clock_gettime(CLOCK_REALTIME, &modified);
        append({.kind = OperationKind::SetModified, .node = node, .offset = nanoseconds(modified)});
    }
    return 0;
}

/// Opens the backing file for `path`, noting an emptying that O_TRUNC made. Caller holds the lock.
int open_backing(const char* path, int flags, mode_t mode, fuse_file_info* info) {
    const std::string backing = backing_path(path);
    struct stat before {};
    const bool existed = ::lstat(backing.c_str(), &before) == 0;
    const int descriptor = ::open(backing.c_str(), flags | O_CLOEXEC, mode);
    if (descriptor < 0)
        return -errno;
    const std::uint64_t node = existed ? node_at(path) : new_node_at(path);
    if (!existed)
        append({.kind = OperationKind::CreateFile,
                .node = node,
                .folder = node_at(parent_of(path).c_str()),
                .name = name_of(path)});
    else if ((flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY && before.st_size > 0)
        append({.kind = OperationKind::Truncate, .node = node, .other = modified_time(descriptor)});
    info->fh = reinterpret_cast<std::uint64_t>(
        new Handle{.descriptor = descriptor, .node = node, .appends = (flags & O_APPEND) != 0});
    return 0;
}

int open_file(const char* path, fuse_file_info* info) {
    const std::scoped_lock hold(run.lock);
    return open_backing(path, info->flags, 0, info);
}

int create_file(const char* path, mode_t mode, fuse_file_info* info) {
    const std::scoped_lock hold(run.lock);
    return open_backing(path, info->flags | O_CREAT, mode, info);
}

int read_file(const char*, char* buffer, std::size_t size, off_t offset, fuse_file_info* info) {
    const ssize_t read = ::pread(handle_of(info).descriptor, buffer, size, offset);
    return read < 0 ? -errno : static_cast<int>(read);
}

int write_file(const char*, const char* bytes, std::size_t size, off_t offset, fuse_file_info* info) {
    const std::scoped_lock hold(run.lock);
    const Handle& handle = handle_of(info);
    // An appending descriptor writes at the end whatever the offset says.
    if (handle.appends) {
        struct stat status {};
        if (::fstat(handle.descriptor, &status) < 0)
            return -errno;
        offset = status.st_size;
    }
    const ssize_t written = ::pwrite(handle.descriptor, bytes, size, offset);
    if (written < 0)
        return -errno;
    append({.kind = OperationKind::Write,
            .node = handle.node,
            .other = modified_time(handle.descriptor),
            .offset = static_cast<std::uint64_t>(offset),
            .data = std::string(bytes, static_cast<std::size_t>(written))});
    return static_cast<int>(written);
}

int file_system_status(const char*, struct statvfs* status) {
    return outcome(::statvfs(run.backing.c_str(), status));
}

int flush_on_close(const char*, fuse_file_info*) {
    return 0;
}

int release_file(const char*, fuse_file_info* info) {
    const Handle* handle = &handle_of(info);
    ::close(handle->descriptor);
    delete handle;
    return 0;
}

/// What a flush of a folder (or else of a file) answers under the faults, as a negative errno or 0. Caller
/// holds the lock.
int flush_outcome(bool folder) {
    if (!run.faulting || run.faults.kind == FlushFaults::Kind::None || run.faults.hits_folders() != folder)
        return 0;
    ++run.flushes;
    const bool refused = run.faults.only == 0 || run.flushes == run.faults.only ||
                         (run.faults.onward && run.flushes > run.faults.only);
    return refused ? -run.faults.error() : 0;
}

// The backing folder need not reach the disk: a run's crash is simulated, and only the log says what
// it would keep.
int sync_file(const char*, int, fuse_file_info* info) {
    const std::scoped_lock hold(run.lock);
    const int answer = flush_outcome(false);
    append({.kind = OperationKind::Flush,
            .node = handle_of(info).node,
            .other = static_cast<std::uint64_t>(-answer)});
    return answer;
}

int open_folder(const char* path, fuse_file_info* info) {
    const std::scoped_lock hold(run.lock);
    DIR* listing = ::opendir(backing_path(path).c_str());
    if (!listing)
        return -errno;
    info->fh = reinterpret_cast<std::uint64_t>(new FolderHandle{.listing = listing, .node = node_at(path)});
    return 0;
}

int read_folder(const char*, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info* info,
                fuse_readdir_flags) {
    DIR* listing = reinterpret_cast<FolderHandle*>(info->fh)->listing;
    ::rewinddir(listing);
    while (const dirent* entry = ::readdir(listing)) {
        struct stat status {};
        status.st_ino = entry->d_ino;
        status.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &status, 0, static_cast<fuse_fill_dir_flags>(0)) != 0)
            break;
    }
    return 0;
}

int release_folder(const char*, fuse_file_info* info) {
    const FolderHandle* handle = reinterpret_cast<FolderHandle*>(info->fh);
    ::closedir(handle->listing);
    delete handle;
    return 0;
}

int sync_folder(const char*, int, fuse_file_info* info) {
    const std::scoped_lock hold(run.lock);
    const int answer = flush_outcome(true);
    append({.kind = OperationKind::FlushFolder,
            .folder = reinterpret_cast<FolderHandle*>(info->fh)->node,
            .other = static_cast<std::uint64_t>(-answer)});
    return answer;
}

int check_access(const char* path, int mode) {
    return outcome(::access(backing_path(path).c_str(), mode));
}

void* start_up(fuse_conn_info* connection, fuse_config* config) {
    // The kernel keeps nothing that the next call should see from us, and sends every write and flush.
    connection->want &= ~FUSE_CAP_WRITEBACK_CACHE;
    config->use_ino = 1;
    config->hard_remove = 1;
    config->nullpath_ok = 1;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 0;
    config->kernel_cache = 0;
    return nullptr;
}

void shut_down(void*) {
    const std::scoped_lock hold(run.lock);
    std::fflush(run.log);
}

constexpr fuse_operations operations{
    .getattr = get_attributes,
    .readlink = read_link,
    .mknod = make_other,
    .mkdir = make_folder,
    .unlink = unlink_file,
    .rmdir = remove_folder,
    .symlink = make_link,
    .rename = rename_entry,
    .link = hard_link,
    .chmod = change_mode,
    .chown = change_owner,
    .truncate = truncate_file,
    .open = open_file,
    .read = read_file,
    .write = write_file,
    .statfs = file_system_status,
    .flush = flush_on_close,
    .release = release_file,
    .fsync = sync_file,
    .opendir = open_folder,
    .readdir = read_folder,
    .releasedir = release_folder,
    .fsyncdir = sync_folder,
    .init = start_up,
    .destroy = shut_down,
    .access = check_access,
    .create = create_file,
    .utimens = set_times,
};

bool is_empty_folder(const std::string& path) {
    DIR* listing = ::opendir(path.c_str());
    if (!listing)
        return false;
    bool empty = true;
    while (const dirent* entry = ::readdir(listing))
        empty = empty && (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0);
    ::closedir(listing);
    return empty;
}

} // namespace
} // namespace quorvine::standin::crash

int main(int argc, char** argv) {
    using namespace quorvine::standin::crash;
    constexpr std::string_view faults_flag = "--fail-flushes=";
    if (argc > 1 && std::string_view(argv[1]).starts_with(faults_flag)) {
        const std::optional<FlushFaults> faults =
            parse_flush_faults(std::string_view(argv[1]).substr(faults_flag.size()));
        if (!faults) {
            std::fprintf(stderr, "crash_fs: no such faults: %s\n", argv[1]);
            return 2;
        }
        run.faults = *faults;
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    const bool passes_through = argc > 1 && std::string_view(argv[1]) == "--pass-through";
    if (argc < 4) {
        std::fputs(
            "usage: crash_fs [--fail-flushes=FAULTS] BACKING LOG MOUNT [FUSE-OPTION...]\n"
            "       crash_fs --pass-through BACKING MOUNT [FUSE-OPTION...]\n"
            "FAULTS: folders-unsupported, folders-eio or files-eio, each with @N for the N-th only or @N+ for the N-th and every later one\n",
            stderr);
        return 2;
    }
    run.backing = argv[passes_through ? 2 : 1];
    // Without a log there is no barrier: the faults apply from the start.
    run.faulting = passes_through;
    if (!passes_through) {
        // Files that were there before the log began could not be rebuilt from it.
        if (!is_empty_folder(run.backing)) {
            std::fprintf(stderr, "crash_fs: %s is not an empty folder\n", argv[1]);
            return 1;
        }
        run.log = std::fopen(argv[2], "wbxe");
        if (!run.log) {
            std::fprintf(stderr, "crash_fs: %s: %s\n", argv[2], std::strerror(errno));
            return 1;
        }
        std::setvbuf(run.log, nullptr, _IOFBF, 1 << 20);
    }
    run.nodes[inode_at(run.backing)] = root_node;

    // With no number of idle threads given, the FUSE library warns of its own default at every mount.
    std::vector<char*> arguments{
        argv[0], argv[3], const_cast<char*>("-f"), const_cast<char*>("-o"),
        const_cast<char*>(
            "default_permissions,fsname=crash_fs,subtype=crash,max_threads=32,max_idle_threads=32")};
    arguments.insert(arguments.end(), argv + 4, argv + argc);
    const int ended = fuse_main(static_cast<int>(arguments.size()), arguments.data(), &operations, nullptr);
    if (run.log)
        std::fclose(run.log);
    return ended;
}
