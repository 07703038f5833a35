/*
 * Asks the platform which hardware encoders it has for three codecs, on a short-lived thread, and
 * tells from that list whether AV1 can be used.
 */
#include "recorder/hardware_encoders.hpp"

#include "platform/encoder.hpp"
#include "platform/thread.hpp"

#include <algorithm>

namespace quorvine::recorder {
namespace {

using platform::VideoCodec;

std::vector<HardwareEncoder> available_hardware_encoders() {
    // Kept in a local so that the runtime lasts until the last codec has been asked.
    const auto media_runtime = platform::start_media_runtime();
    if (!media_runtime)
        return {};
    std::vector<HardwareEncoder> encoders;
    for (const VideoCodec codec : {VideoCodec::H264, VideoCodec::Hevc, VideoCodec::Av1})
        encoders.push_back(platform::enum_hardware_encoders(codec));
    return encoders;
}

} // namespace

std::vector<HardwareEncoder> probe_hardware_encoders() {
    // On a thread of its own, because the caller's must stay free to choose its COM apartment.
    std::vector<HardwareEncoder> encoders;
    // The thread fills the local list by reference, so it must be joined before the return. If it
    // cannot start, the list stays empty.
    if (auto thread =
            platform::Thread::start("encoder-probe", [&] { encoders = available_hardware_encoders(); }))
        thread->join();
    return encoders;
}

bool is_av1_available(const std::vector<HardwareEncoder>& encoders) {
    // An entry for the codec is not enough, since its list of names may be empty.
    return std::ranges::any_of(encoders, [](const HardwareEncoder& encoder) {
        return encoder.codec == VideoCodec::Av1 && !encoder.names.empty();
    });
}

} // namespace quorvine::recorder
