#include "platform/windows/win32.hpp"
#include "support/testing.hpp"

namespace quorvine::platform {
namespace {

// The callers tell these causes apart, and the system has more than one code for some of them.
TEST(ErrorKind, ComesFromTheSystemsCode) {
    const std::pair<DWORD, ErrorKind> codes[] = {
        {ERROR_FILE_NOT_FOUND, ErrorKind::NotFound},
        {ERROR_PATH_NOT_FOUND, ErrorKind::NotFound},
        {ERROR_FILE_EXISTS, ErrorKind::AlreadyExists},
        {ERROR_ALREADY_EXISTS, ErrorKind::AlreadyExists},
        {ERROR_ACCESS_DENIED, ErrorKind::PermissionDenied},
        // Another program holds the file without sharing it, or holds a lock over the bytes asked for: that
        // passes, and is no refused right.
        {ERROR_SHARING_VIOLATION, ErrorKind::InUse},
        {ERROR_LOCK_VIOLATION, ErrorKind::InUse},
        {ERROR_WRITE_PROTECT, ErrorKind::ReadOnly},
        {ERROR_DISK_FULL, ErrorKind::Other},
    };
    for (const auto& [code, kind] : codes)
        EXPECT_EQ(fail_with_last_error(code).value().kind, kind) << code;
}

} // namespace
} // namespace quorvine::platform
