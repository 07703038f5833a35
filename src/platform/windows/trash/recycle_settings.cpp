#include "platform/windows/trash/recycle_settings.hpp"

#include "base/text.hpp"
#include "platform/windows/win32.hpp"

namespace quorvine::platform {
namespace {

constexpr std::string_view volumes_key =
    R"(Software\Microsoft\Windows\CurrentVersion\Explorer\BitBucket\Volume\)";
constexpr std::string_view policies_key = R"(Software\Microsoft\Windows\CurrentVersion\Policies\Explorer)";

Result<std::string> volume_guid(const std::wstring& mount_point) {
    wchar_t buffer[64] = {};
    TRY(check_win32(::GetVolumeNameForVolumeMountPointW(mount_point.c_str(), buffer, std::size(buffer))));
    const std::string name = narrow(buffer);
    const std::optional<std::string_view> guid =
        strip_suffix(strip_prefix(name, R"(\\?\Volume)").value_or(""), "\\");
    if (!guid)
        return fail("ごみ箱の設定を確認するためのボリューム名が分かりません");
    return std::string(*guid);
}

RecycleSettings::Value read_value(HKEY root, std::string_view key, std::string_view name,
                                  std::string_view label_prefix = {}) {
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status = ::RegGetValueW(root, widen(key).c_str(), widen(name).c_str(), RRF_RT_REG_DWORD,
                                          nullptr, &value, &size);
    switch (status) {
    case ERROR_SUCCESS:
        return value;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return std::nullopt;
    case ERROR_UNSUPPORTED_TYPE:
        return fail(fmt::format("ごみ箱の設定 {}{} の型が正しくありません", label_prefix, name));
    default:
        return fail(fmt::format("ごみ箱の設定 {}{} を確認できません（{}）", label_prefix, name,
                                fail_with_last_error(status).value()));
    }
}

} // namespace

Result<RecycleSettings> read_recycle_settings(const std::wstring& mount_point) {
    const std::string volume_key = std::string(volumes_key) + TRY(volume_guid(mount_point));
    return RecycleSettings{
        .nuke_on_delete = read_value(HKEY_CURRENT_USER, volume_key, "NukeOnDelete"),
        .max_capacity_mib = read_value(HKEY_CURRENT_USER, volume_key, "MaxCapacity"),
        .user_forbids_recycling = read_value(HKEY_CURRENT_USER, policies_key, "NoRecycleFiles", "HKCU の "),
        .machine_forbids_recycling =
            read_value(HKEY_LOCAL_MACHINE, policies_key, "NoRecycleFiles", "HKLM の "),
    };
}

} // namespace quorvine::platform
