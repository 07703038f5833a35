/*
 * Binds a folder onto itself and remounts that bind read-only, which needs the right to mount. The
 * destructor detaches the mount, even while something still uses it, and the folder beneath shows
 * again.
 */
#include "support/linux/read_only_folder.hpp"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <stdexcept>
#include <sys/mount.h>

namespace quorvine::test {

ReadOnlyFolder::ReadOnlyFolder(Path folder) : folder_(std::move(folder)) {
    const char* path = folder_.c_str();
    if (::mount(path, path, nullptr, MS_BIND, nullptr) != 0)
        throw std::runtime_error(fmt::format("cannot bind {}: {}", folder_.native(), std::strerror(errno)));
    // A bind mount takes its flags only from a second call.
    if (::mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        // Kept before the unmount, which may overwrite errno.
        const int error = errno;
        ::umount2(path, MNT_DETACH);
        throw std::runtime_error(
            fmt::format("cannot make {} read-only: {}", folder_.native(), std::strerror(error)));
    }
}

ReadOnlyFolder::~ReadOnlyFolder() {
    ::umount2(folder_.c_str(), MNT_DETACH);
}

} // namespace quorvine::test
