#include "crash/cut_state.hpp"

#include "platform/linux/posix.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvine::standin::crash {
namespace {

Result<void> check(int outcome, std::string_view what, const Path& path) {
    if (outcome >= 0)
        return {};
    return fail(fmt::format("{} {}: {}", what, to_utf8(path), std::strerror(errno)));
}

timespec from_nanoseconds(std::uint64_t nanoseconds) {
    return {static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
}

} // namespace

Result<void> CutState::write_to(const Path& folder) const {
    TRY(check(::mkdir(folder.c_str(), 0777), "mkdir", folder));
    // The first name of a file with several is made with its data, and the others are links to it.
    std::map<std::uint64_t, Path> made;
    for (const Entry& entry : entries_) {
        const Path path = folder / to_path(entry.path);
        if (const auto first = made.find(entry.node); first != made.end()) {
            TRY(check(::link(first->second.c_str(), path.c_str()), "link", path));
            continue;
        }
        made.emplace(entry.node, path);
        switch (entry.kind) {
        case Kind::Folder:
            TRY(check(::mkdir(path.c_str(), 0777), "mkdir", path));
            break;
        case Kind::Link:
            TRY(check(::symlink(link_targets_.at(entry.node).c_str(), path.c_str()), "symlink", path));
            break;
        case Kind::Other:
            // A socket or FIFO leaves only its name, which nobody can open any more: an empty file
            // stands in for it, as the programs above see no difference in a name that they cannot use.
            [[fallthrough]];
        case Kind::File: {
            const platform::Descriptor file(
                ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            TRY(check(file.get(), "create", path));
            std::optional<timespec> modified;
            if (const auto data = data_.find(entry.node); data != data_.end())
                for (const std::size_t index : data->second) {
                    const Operation& operation = (*log_)[index];
                    // A write's time of last change reaches the disk with it.
                    if (operation.kind != OperationKind::SetModified && operation.other != 0)
                        modified = from_nanoseconds(operation.other);
                    if (operation.kind == OperationKind::Write) {
                        const auto written =
                            ::pwrite(file.get(), operation.data.data(), operation.data.size(),
                                     static_cast<off_t>(operation.offset));
                        TRY(check(written == static_cast<ssize_t>(operation.data.size()) ? 0 : -1, "write",
                                  path));
                    } else if (operation.kind == OperationKind::Truncate) {
                        TRY(check(::ftruncate(file.get(), static_cast<off_t>(operation.offset)), "truncate",
                                  path));
                    } else {
                        modified = from_nanoseconds(operation.offset);
                    }
                }
            if (modified) {
                const timespec times[] = {{0, UTIME_OMIT}, *modified};
                TRY(check(::futimens(file.get(), times), "futimens", path));
            }
            break;
        }
        }
    }
    return {};
}

} // namespace quorvine::standin::crash
