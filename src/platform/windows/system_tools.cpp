#include "platform/system_tools.hpp"

#include "platform/folders.hpp"

namespace quorvine::platform {
namespace {

Path system_folder() {
    return to_path(environment_variable("WINDIR").value_or("C:\\Windows")) / "System32";
}

} // namespace

Path curl_program() {
    return system_folder() / "curl.exe";
}

Path tar_program() {
    return system_folder() / "tar.exe";
}

} // namespace quorvine::platform
