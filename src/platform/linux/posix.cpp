#include "platform/linux/posix.hpp"

#include <system_error>

namespace quorvine::platform {
namespace {

ErrorKind kind_of(int code) {
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return ErrorKind::NotFound;
    case EEXIST:
        return ErrorKind::AlreadyExists;
    case EACCES:
    case EPERM:
        return ErrorKind::PermissionDenied;
    case EROFS:
        return ErrorKind::ReadOnly;
    default:
        return ErrorKind::Other;
    }
}

} // namespace

tl::unexpected<Error> fail_with_errno(int code) {
    return fail(fmt::format("{} (os error {})", std::generic_category().message(code), code), kind_of(code));
}

Result<void> check_errno(long returned) {
    if (returned < 0)
        return fail_with_errno();
    return {};
}

} // namespace quorvine::platform
