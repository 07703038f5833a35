#pragma once

#include "base/guarded.hpp"
#include "base/owned.hpp"
#include "base/path.hpp"
#include "platform/windows/com.hpp"

#include <shobjidl.h>

#include <optional>

namespace quorvine::platform {

/// Watches the shell delete one item, and stops it from doing so for good.
class RecycleProgressSink final : public ComObject<IFileOperationProgressSink> {
public:
    bool recycle_succeeded() const { return recycle_succeeded_; }
    /// The folder of the Recycle Bin that holds the file now, where the shell names one.
    std::optional<Path> folder_in_bin() const { return folder_in_bin_.copy(); }

    STDMETHODIMP PreDeleteItem(DWORD flags, IShellItem*) override {
        return (flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) != 0 ? S_OK : E_ABORT;
    }

    STDMETHODIMP PostDeleteItem(DWORD, IShellItem*, HRESULT result, IShellItem* item_in_bin) override {
        if (FAILED(result))
            return result;
        if (!item_in_bin)
            return E_ABORT;
        wchar_t* name = nullptr;
        if (SUCCEEDED(item_in_bin->GetDisplayName(SIGDN_FILESYSPATH, &name))) {
            const Owned<wchar_t, ::CoTaskMemFree> owner(name);
            folder_in_bin_.set(Path(name).parent_path());
        }
        recycle_succeeded_ = true;
        return S_OK;
    }

    STDMETHODIMP StartOperations() override { return S_OK; }
    STDMETHODIMP FinishOperations(HRESULT) override { return S_OK; }
    STDMETHODIMP PreRenameItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    STDMETHODIMP PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override { return S_OK; }
    STDMETHODIMP PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    STDMETHODIMP PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override {
        return S_OK;
    }
    STDMETHODIMP PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    STDMETHODIMP PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override {
        return S_OK;
    }
    STDMETHODIMP PreNewItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    STDMETHODIMP PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT, IShellItem*) override {
        return S_OK;
    }
    STDMETHODIMP UpdateProgress(UINT, UINT) override { return S_OK; }
    STDMETHODIMP ResetTimer() override { return S_OK; }
    STDMETHODIMP PauseTimer() override { return S_OK; }
    STDMETHODIMP ResumeTimer() override { return S_OK; }

private:
    std::atomic<bool> recycle_succeeded_ = false;
    Guarded<std::optional<Path>> folder_in_bin_;
};

} // namespace quorvine::platform
