/*
 * Turns an asynchronous WinRT recognition into a blocking call. await_recognition attaches a
 * CompletionSignal, whose Invoke sets an event once the engine is done, waits for that event
 * without a time limit and then fetches the result. ClosedOnExit is created right after the null
 * check, so each later return closes the operation.
 */
#include "platform/windows/ocr/recognition.hpp"

namespace quorvine::platform::ocr {
namespace {

class CompletionSignal final : public ComObject<IRecognitionCompletedHandler> {
public:
    /// Agile, so that it is called on the engine's thread and never waits for ours, which is blocked.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        return ComObject::QueryInterface(id == __uuidof(IAgileObject) ? __uuidof(IUnknown) : id, object);
    }

    // The status is ignored, since a failed or cancelled recognition must end the wait too;
    // GetResults then reports the failure.
    HRESULT STDMETHODCALLTYPE Invoke(IInspectable*, INT32) override {
        ::SetEvent(completed_.get());
        return S_OK;
    }

    Result<void> wait() {
        return check_win32(::WaitForSingleObject(completed_.get(), INFINITE) == WAIT_OBJECT_0);
    }

private:
    // A manual-reset event stays set, so a completion that arrives before wait is not lost.
    Handle completed_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

class ClosedOnExit {
public:
    explicit ClosedOnExit(const ComPtr<IRecognitionOperation>& operation)
        : info_(operation.as<IAsyncInfo>().value_or(ComPtr<IAsyncInfo>())) {}
    ClosedOnExit(const ClosedOnExit&) = delete;
    ClosedOnExit& operator=(const ClosedOnExit&) = delete;
    ~ClosedOnExit() {
        if (!info_)
            return;
        // If the status cannot be read, the operation counts as still running and is cancelled.
        AsyncStatus status = Started;
        if (FAILED(info_->get_Status(&status)) || status == Started)
            info_->Cancel();
        info_->Close();
    }

private:
    ComPtr<IAsyncInfo> info_;
};

} // namespace

Result<ComPtr<IOcrResult>> await_recognition(const ComPtr<IRecognitionOperation>& operation) {
    TRY(check_hresult(operation ? S_OK : E_POINTER));
    const ClosedOnExit closer(operation);
    const auto completion = ComPtr<CompletionSignal>::adopt(new CompletionSignal);
    TRY(check_hresult(operation->put_Completed(completion.get())));
    TRY(completion->wait());
    ComPtr<IOcrResult> result;
    TRY(check_hresult(operation->GetResults(result.put())));
    TRY(check_hresult(result ? S_OK : E_POINTER));
    return result;
}

} // namespace quorvine::platform::ocr
