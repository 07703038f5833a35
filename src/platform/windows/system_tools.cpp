#include "platform/system_tools.hpp"

#include "platform/windows/win32.hpp"

namespace quorvine::platform {
namespace {

Path system_folder() {
    return windows_folder() / "System32";
}

} // namespace

Path curl_program() {
    return system_folder() / "curl.exe";
}

Path tar_program() {
    return system_folder() / "tar.exe";
}

} // namespace quorvine::platform
