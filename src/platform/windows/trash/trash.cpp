#include "platform/trash.hpp"

#include "base/owned.hpp"
#include "platform/files.hpp"
#include "platform/windows/trash/recycle_settings.hpp"
#include "platform/windows/trash/recycle_sink.hpp"

#include <shellapi.h>

#include <algorithm>

namespace quorvine::platform {
namespace {

constexpr DWORD operation_flags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR |
                                  FOF_NOERRORUI | FOF_NO_CONNECTED_ELEMENTS | FOFX_RECYCLEONDELETE |
                                  FOFX_EARLYFAILURE;
static_assert(operation_flags == 0x182654);

/// The shell takes neither the long form of a path nor forward slashes.
std::wstring shell_form(Path path) {
    constexpr std::wstring_view long_prefix = LR"(\\?\)";
    const std::wstring& text = path.make_preferred().native();
    return text.starts_with(long_prefix) ? text.substr(long_prefix.size()) : text;
}

/// Other drives have no Recycle Bin, and one of them may be mounted in a folder of a fixed one.
Result<std::wstring> fixed_mount_point(const std::wstring& path) {
    const auto not_fixed = fail("固定ドライブ以外はごみ箱へ移せません");
    const std::wstring drive_root = path.substr(0, 3);
    if (drive_root.size() != 3 || !drive_root.ends_with(L":\\") ||
        ::GetDriveTypeW(drive_root.c_str()) != DRIVE_FIXED)
        return not_fixed;

    std::wstring buffer(std::max<std::size_t>(path.size(), MAX_PATH) + 1, L'\0');
    TRY(check_win32(::GetVolumePathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()))));
    buffer.resize(buffer.find(L'\0'));
    if (::GetDriveTypeW(buffer.c_str()) != DRIVE_FIXED)
        return not_fixed;
    return buffer;
}

Result<ComPtr<IShellItem>> shell_item_of(const std::wstring& name, const Path& path) {
    ComPtr<IShellItem> item;
    TRY(check_hresult(
        ::SHCreateItemFromParsingName(name.c_str(), nullptr, __uuidof(IShellItem), item.put_void())));
    TRY(check_hresult(item ? S_OK : E_POINTER));

    wchar_t* understood = nullptr;
    TRY(check_hresult(item->GetDisplayName(SIGDN_FILESYSPATH, &understood)));
    const Owned<wchar_t, ::CoTaskMemFree> owner(understood);
    if (TRY(canonical_path(understood)) != TRY(canonical_path(path)))
        return fail("Shell が録画のパスを別のファイルとして解釈しました");
    return item;
}

/// The folder of the Recycle Bin that the file went to, where the shell named one.
Result<std::optional<Path>> shell_recycle_item(const std::wstring& name, const Path& path) {
    const ComPtr<IShellItem> item = TRY(shell_item_of(name, path));
    ComPtr<IFileOperation> operation;
    TRY(check_hresult(::CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_INPROC_SERVER,
                                         __uuidof(IFileOperation), operation.put_void())));
    TRY(check_hresult(operation->SetOperationFlags(operation_flags)));
    const auto sink = ComPtr<RecycleProgressSink>::adopt(new RecycleProgressSink);
    TRY(check_hresult(operation->DeleteItem(item.get(), sink.get())));

    const HRESULT performed = operation->PerformOperations();
    BOOL aborted = FALSE;
    TRY(check_hresult(operation->GetAnyOperationsAborted(&aborted)));
    TRY(check_hresult(performed));
    if (aborted || !sink->recycle_succeeded())
        return fail("Windows がごみ箱への移動を完了できませんでした");
    return sink->folder_in_bin();
}

} // namespace

Result<void> recycle_file(const Path& path) {
    const std::wstring name = shell_form(path);
    const std::wstring mount_point = TRY(fixed_mount_point(name));
    const std::uint64_t bytes = TRY(file_info(path)).size;
    const RecycleSettings settings = TRY(read_recycle_settings(mount_point));
    TRY(check_recycle_policy(settings, bytes));

    const ComApartment apartment(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    TRY(check_hresult(apartment.result()));
    const std::optional<Path> folder_in_bin = TRY(shell_recycle_item(name, path));
    // The shell flushes the Recycle Bin's side, if at all, so it is flushed here first, as `rename_durably`
    // flushes a new name. The save folder's loss of the name follows only once that flush succeeded:
    // flushed alone, it could outlast a cut that takes the new name, and the file would be under neither.
    // The move has happened, and its caller must hear so, whatever the flushes say.
    if (folder_in_bin && sync_folder(*folder_in_bin))
        sync_folder(path.parent_path()).ignore();
    return {};
}

} // namespace quorvine::platform
