/*
 * Registers a class factory under the shell's CLSID_FileOperation, so that code asking COM for a
 * file operation gets one that works on a plain folder. The factory hands its folder to a new
 * operation for each request. That operation takes flags and deletions first and touches the disk
 * only in PerformOperations, where each item passes through its sink's PreDeleteItem, the move or
 * deletion, and PostDeleteItem. Failures of single items show up through GetAnyOperationsAborted.
 */
#include "trash/windows/standin_file_operation.hpp"

#include "base/owned.hpp"

#include <shellapi.h>
#include <shobjidl.h>

#include <stdexcept>
#include <vector>

namespace quorvine::test {
namespace {

using platform::ComObject;
using platform::ComPtr;

struct Deletion {
    ComPtr<IShellItem> item;
    ComPtr<IFileOperationProgressSink> sink;
};

Path file_system_path(IShellItem* item) {
    wchar_t* name = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)))
        return {};
    // The shell allocates the name, so it has to be freed with CoTaskMemFree; the returned Path is
    // built from it before the owner lets go.
    const Owned<wchar_t, ::CoTaskMemFree> owner(name);
    return name;
}

// Has to be called straight after the call that failed, since a later Windows call may overwrite
// the thread's last error.
HRESULT last_error_code() {
    return HRESULT_FROM_WIN32(::GetLastError());
}

class Operation final : public ComObject<IFileOperation> {
public:
    explicit Operation(Path bin) : bin_(std::move(bin)) {}

    STDMETHODIMP SetOperationFlags(DWORD flags) override {
        flags_ = flags;
        return S_OK;
    }

    STDMETHODIMP DeleteItem(IShellItem* item, IFileOperationProgressSink* sink) override {
        if (!item)
            return E_INVALIDARG;
        // A null sink is accepted here; perform() then goes ahead without asking anyone.
        deletions_.push_back(
            {ComPtr<IShellItem>::share(item), ComPtr<IFileOperationProgressSink>::share(sink)});
        return S_OK;
    }

    STDMETHODIMP PerformOperations() override {
        // Recycles only where the operation was given both flags that ask the shell to, and tells the sink
        // so with each item, as the shell does; elsewhere the sink is offered a deletion for good.
        const DWORD recycles = FOF_ALLOWUNDO | FOFX_RECYCLEONDELETE;
        const DWORD item_flags = (flags_ & recycles) == recycles ? TSF_DELETE_RECYCLE_IF_POSSIBLE : 0;
        for (const Deletion& deletion : deletions_)
            if (FAILED(perform(deletion, item_flags)))
                aborted_ = TRUE;
        // Emptied so that a second call does not repeat deletions already carried out. The result
        // stays S_OK even if an item failed, so a caller must also ask GetAnyOperationsAborted.
        deletions_.clear();
        return S_OK;
    }

    STDMETHODIMP GetAnyOperationsAborted(BOOL* aborted) override {
        *aborted = aborted_;
        return S_OK;
    }

    // With no Advise, a sink hears of an item only if it was passed to DeleteItem along with it.
    STDMETHODIMP Advise(IFileOperationProgressSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetProgressMessage(LPCWSTR) override { return E_NOTIMPL; }
    STDMETHODIMP SetProgressDialog(IOperationsProgressDialog*) override { return E_NOTIMPL; }
    STDMETHODIMP SetProperties(IPropertyChangeArray*) override { return E_NOTIMPL; }
    STDMETHODIMP SetOwnerWindow(HWND) override { return E_NOTIMPL; }
    STDMETHODIMP ApplyPropertiesToItem(IShellItem*) override { return E_NOTIMPL; }
    STDMETHODIMP ApplyPropertiesToItems(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP RenameItem(IShellItem*, LPCWSTR, IFileOperationProgressSink*) override { return E_NOTIMPL; }
    STDMETHODIMP RenameItems(IUnknown*, LPCWSTR) override { return E_NOTIMPL; }
    STDMETHODIMP MoveItem(IShellItem*, IShellItem*, LPCWSTR, IFileOperationProgressSink*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP MoveItems(IUnknown*, IShellItem*) override { return E_NOTIMPL; }
    STDMETHODIMP CopyItem(IShellItem*, IShellItem*, LPCWSTR, IFileOperationProgressSink*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP CopyItems(IUnknown*, IShellItem*) override { return E_NOTIMPL; }
    STDMETHODIMP DeleteItems(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP NewItem(IShellItem*, DWORD, LPCWSTR, LPCWSTR, IFileOperationProgressSink*) override {
        return E_NOTIMPL;
    }

private:
    /// A sink's failure aborts its item, as the shell's does.
    HRESULT perform(const Deletion& deletion, DWORD item_flags) const {
        IFileOperationProgressSink* sink = deletion.sink.get();
        // Asked before the file is touched: a refusal leaves it in place, and PostDeleteItem is
        // not called for it.
        if (const HRESULT refused = sink ? sink->PreDeleteItem(item_flags, deletion.item.get()) : S_OK;
            FAILED(refused))
            return refused;
        const Path source = file_system_path(deletion.item.get());
        if (source.empty())
            return E_FAIL;
        const bool recycled = item_flags != 0;
        const Path target = bin_ / source.filename();
        // Without flags MoveFileExW neither replaces an existing file nor copies across volumes,
        // so `bin_` must be on the source's volume and hold no file of that name.
        const bool done = recycled ? ::MoveFileExW(source.c_str(), target.c_str(), 0) != 0
                                   : ::DeleteFileW(source.c_str()) != 0;
        const HRESULT result = done ? S_OK : last_error_code();
        ComPtr<IShellItem> item_in_bin;
        // The item can only be made once the file is at its target; after a permanent or failed
        // deletion it stays null.
        if (done && recycled &&
            FAILED(::SHCreateItemFromParsingName(target.c_str(), nullptr, __uuidof(IShellItem),
                                                 item_in_bin.put_void())))
            return E_FAIL;
        if (!sink)
            return result;
        const HRESULT answer =
            sink->PostDeleteItem(item_flags, deletion.item.get(), result, item_in_bin.get());
        // The sink hears of a failed move too, but cannot turn it into a success: with access
        // denied, the item fails even if the sink answers S_OK.
        return FAILED(result) ? result : answer;
    }

    const Path bin_;
    DWORD flags_ = 0;
    std::vector<Deletion> deletions_;
    BOOL aborted_ = FALSE;
};

class Factory final : public ComObject<IClassFactory> {
public:
    explicit Factory(Path bin) : bin_(std::move(bin)) {}

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The local reference ends on return, so the object lives on only through the one
        // QueryInterface gives out, and an unsupported `id` leaves nothing behind.
        const auto operation = ComPtr<Operation>::adopt(new Operation(bin_));
        return operation->QueryInterface(id, object);
    }

    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    const Path bin_;
};

} // namespace

StandInFileOperation::StandInFileOperation(Path bin) {
    const auto factory = ComPtr<Factory>::adopt(new Factory(std::move(bin)));
    // REGCLS_MULTIPLEUSE lets this one registration serve repeated requests.
    const HRESULT registered = ::CoRegisterClassObject(CLSID_FileOperation, factory.get(),
                                                       CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
    // A constructor that throws runs no destructor, so a registration that failed is never
    // revoked.
    if (FAILED(registered))
        throw std::runtime_error(
            fmt::format("CoRegisterClassObject: 0x{:08X}", static_cast<unsigned>(registered)));
}

StandInFileOperation::~StandInFileOperation() {
    ::CoRevokeClassObject(cookie_);
}

} // namespace quorvine::test
