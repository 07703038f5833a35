#pragma once

#include "base/owned.hpp"
#include "base/result.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace quorvine::platform {

/// Success for a call that returned 0 or more, else the library's own text for the code.
inline Result<void> check_av(int returned) {
    if (returned >= 0)
        return {};
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ::av_strerror(returned, text, sizeof text);
    return fail(text);
}

template <class T, void (*release)(T**)>
void release_av(T* pointer) {
    release(&pointer);
}

/// Owns what the library frees through a pointer to the pointer.
template <class T, void (*release)(T**)>
using AvOwned = Owned<T, release_av<T, release>>;

using AvCodecContext = AvOwned<AVCodecContext, ::avcodec_free_context>;
using AvFrame = AvOwned<AVFrame, ::av_frame_free>;
using AvPacket = AvOwned<AVPacket, ::av_packet_free>;
using AvScaler = Owned<SwsContext, ::sws_freeContext>;

} // namespace quorvine::platform
