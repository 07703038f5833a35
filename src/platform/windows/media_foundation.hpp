#pragma once

#include "platform/windows/com.hpp"

#include <mfapi.h>

namespace quorvine::platform {

/// Keeps COM and Media Foundation started for the calling thread.
class MediaFoundation {
public:
    MediaFoundation()
        : result_(FAILED(apartment_.result_in_any_model()) ? apartment_.result_in_any_model()
                                                           : ::MFStartup(MF_VERSION, MFSTARTUP_FULL)) {}
    ~MediaFoundation() {
        if (SUCCEEDED(result_))
            ::MFShutdown();
    }

    HRESULT result() const { return result_; }

private:
    ComApartment apartment_;
    HRESULT result_;
};

} // namespace quorvine::platform
