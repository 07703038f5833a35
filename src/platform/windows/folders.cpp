/*
 * Reads the user's folders from environment variables, and asks Windows for the temporary folder
 * and the path of the running program. A folder whose variable is unset falls back to empty text
 * instead of an error.
 */
#include "platform/folders.hpp"

#include "platform/windows/win32.hpp"

namespace quorvine::platform {
namespace {

constexpr DWORD longest_path = 32'768;

Path folder_in(std::string_view variable) {
    return to_path(environment_variable(variable).value_or(""));
}

} // namespace

const std::string_view executable_suffix = ".exe";

std::optional<std::string> environment_variable(std::string_view name) {
    const std::wstring wide_name = widen(name);
    // This call counts the terminating NUL and the next one does not: `abc` gives 4, then 3. A
    // variable set to nothing gives 1, which tells it apart from an unset one with 0.
    std::wstring value(::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0), L'\0');
    if (value.empty())
        return std::nullopt;
    value.resize(::GetEnvironmentVariableW(wide_name.c_str(), value.data(), value.size()));
    return narrow(value);
}

Path roaming_data_folder() {
    return folder_in("APPDATA");
}

Path local_data_folder() {
    return folder_in("LOCALAPPDATA");
}

Path home_folder() {
    return folder_in("USERPROFILE");
}

Path temporary_folder() {
    std::wstring path(longest_path, L'\0');
    path.resize(::GetTempPathW(path.size(), path.data()));
    // GetTempPathW ends its answer with a backslash, so `parent_path` takes off just that and
    // keeps the last folder.
    return Path(path).parent_path();
}

Result<Path> executable_path() {
    std::wstring path(longest_path, L'\0');
    path.resize(::GetModuleFileNameW(nullptr, path.data(), path.size()));
    TRY(check_win32(!path.empty()));
    return Path(path);
}

} // namespace quorvine::platform
