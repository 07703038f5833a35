#include "platform/folders.hpp"

#include "platform/files.hpp"

#include <cstdlib>

namespace quorvine::platform {
namespace {

Path variable_or(std::string_view name, Path fallback) {
    const std::optional<std::string> value = environment_variable(name);
    return value && !value->empty() ? to_path(*value) : std::move(fallback);
}

} // namespace

const std::string_view executable_suffix;

std::optional<std::string> environment_variable(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

Path roaming_data_folder() {
    return variable_or("APPDATA", variable_or("XDG_CONFIG_HOME", home_folder() / ".config"));
}

Path local_data_folder() {
    return variable_or("LOCALAPPDATA", variable_or("XDG_DATA_HOME", home_folder() / ".local/share"));
}

Path home_folder() {
    return variable_or("USERPROFILE", variable_or("HOME", {}));
}

Path temporary_folder() {
    return variable_or("TMPDIR", "/tmp");
}

Result<Path> executable_path() {
    return canonical_path("/proc/self/exe");
}

} // namespace quorvine::platform
