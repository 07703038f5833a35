#include "platform/windows/shell/folder_dialog.hpp"

#include "base/owned.hpp"
#include "platform/windows/com.hpp"

#include <shobjidl.h>

namespace quorvine::platform {

FolderChoice run_folder_dialog(HWND parent, const std::string& title, const Path& start) {
    using Outcome = FolderChoice::Outcome;

    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                  dialog.put_void())))
        return {Outcome::Failed};
    dialog->SetOptions(FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR);
    dialog->SetTitle(widen(title).c_str());
    ComPtr<IShellItem> item;
    if (SUCCEEDED(::SHCreateItemFromParsingName(long_path(start).c_str(), nullptr, IID_IShellItem,
                                                item.put_void())))
        dialog->SetFolder(item.get());

    const HRESULT shown = dialog->Show(parent);
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return {Outcome::Cancelled};
    if (FAILED(shown) || FAILED(dialog->GetResult(item.put())))
        return {Outcome::Failed};

    LPWSTR folder = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &folder)))
        return {Outcome::NotAPath};
    const Owned<wchar_t, ::CoTaskMemFree> owner(folder);
    return {Outcome::Chosen, folder};
}

} // namespace quorvine::platform
