#include "platform/windows/sound/audio_client.hpp"

#include <mmdeviceapi.h>

namespace quorvine::platform {
namespace {

/// AUDIOCLIENT_ACTIVATION_PARAMS, which the compiler's headers lack.
struct LoopbackParameters {
    static constexpr DWORD process_loopback = 1;
    static constexpr DWORD include_process_tree = 0;

    DWORD activation_type = process_loopback;
    DWORD target_process_id = 0;
    DWORD loopback_mode = include_process_tree;
};

/// The system calls it from a thread of its own, and refuses a handler that is not agile.
class ActivationWaiter final : public ComObject<IActivateAudioInterfaceCompletionHandler> {
public:
    HRESULT prepare() {
        completed_ = Handle(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!completed_)
            return HRESULT_FROM_WIN32(::GetLastError());
        return ::CoCreateFreeThreadedMarshaler(this, marshaler_.put());
    }

    void wait() const { ::WaitForSingleObject(completed_.get(), INFINITE); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == __uuidof(IMarshal) && marshaler_)
            return marshaler_->QueryInterface(id, object);
        return ComObject::QueryInterface(id == __uuidof(IAgileObject) ? __uuidof(IUnknown) : id, object);
    }

    HRESULT STDMETHODCALLTYPE ActivateCompleted(IActivateAudioInterfaceAsyncOperation*) override {
        ::SetEvent(completed_.get());
        return S_OK;
    }

private:
    Handle completed_;
    ComPtr<IUnknown> marshaler_;
};

} // namespace

Result<void> check_audio_call(HRESULT result) {
    return check_hresult_in_words(result).context("Windows returned an error: ");
}

Result<ComPtr<IAudioClient>> activate_process_loopback(DWORD process) {
    LoopbackParameters parameters{.target_process_id = process};
    PROPVARIANT blob{};
    blob.vt = VT_BLOB;
    blob.blob = {sizeof parameters, reinterpret_cast<BYTE*>(&parameters)};

    const auto waiter = ComPtr<ActivationWaiter>::adopt(new ActivationWaiter);
    TRY(check_audio_call(waiter->prepare()));
    ComPtr<IActivateAudioInterfaceAsyncOperation> operation;
    TRY(check_audio_call(::ActivateAudioInterfaceAsync(L"VAD\\Process_Loopback", __uuidof(IAudioClient),
                                                       &blob, waiter.get(), operation.put())));
    waiter->wait();

    HRESULT activation = E_FAIL;
    ComPtr<IUnknown> activated;
    TRY(check_audio_call(operation->GetActivateResult(&activation, activated.put())));
    TRY(check_audio_call(activation));
    ComPtr<IAudioClient> client;
    TRY(check_audio_call(activated ? activated->QueryInterface(__uuidof(IAudioClient), client.put_void())
                                   : E_POINTER));
    return client;
}

Result<ComPtr<IAudioClient>> activate_default_microphone() {
    ComPtr<IMMDeviceEnumerator> devices;
    TRY(check_audio_call(::CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                            __uuidof(IMMDeviceEnumerator), devices.put_void())));
    ComPtr<IMMDevice> microphone;
    TRY(check_audio_call(devices->GetDefaultAudioEndpoint(eCapture, eConsole, microphone.put())));
    ComPtr<IAudioClient> client;
    TRY(check_audio_call(
        microphone->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, client.put_void())));
    return client;
}

} // namespace quorvine::platform
