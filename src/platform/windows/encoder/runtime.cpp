/*
 * Starts Media Foundation for as long as the returned object lives, and lists the names of the
 * hardware encoders for a codec, leaving the list empty when the enumeration fails.
 */
#include "base/owned.hpp"
#include "platform/windows/encoder/media_types.hpp"

namespace quorvine::platform {
namespace {

struct MediaFoundationRuntime final : MediaRuntime {
    MediaFoundation started;
};

} // namespace

Result<std::unique_ptr<MediaRuntime>> start_media_runtime() {
    auto runtime = std::make_unique<MediaFoundationRuntime>();
    TRY(check_hresult(runtime->started.result()));
    return runtime;
}

HardwareEncoder enum_hardware_encoders(VideoCodec codec) {
    HardwareEncoder found{codec};
    const MFT_REGISTER_TYPE_INFO output{MFMediaType_Video, subtype_of(codec)};
    IMFActivate** activations = nullptr;
    UINT32 count = 0;
    if (FAILED(::MFTEnumEx(MFT_CATEGORY_VIDEO_ENCODER, MFT_ENUM_FLAG_HARDWARE | MFT_ENUM_FLAG_SORTANDFILTER,
                           nullptr, &output, &activations, &count)))
        return found;
    // The array and its elements are released separately: this owner frees the array, while adopt
    // takes over each activation's reference, including those without a name.
    const Owned<IMFActivate*, ::CoTaskMemFree> owner(activations);
    for (IMFActivate* activation : std::span(activations, count)) {
        if (std::optional<std::string> name = friendly_name_in(ComPtr<IMFActivate>::adopt(activation).get()))
            found.names.push_back(std::move(*name));
    }
    return found;
}

} // namespace quorvine::platform
