#include "mp4/keyframes.hpp"
#include "mp4/sample_times.hpp"
#include "mp4/track_probe.hpp"

#include <algorithm>
#include <cstdlib>

using namespace quorvine::mp4;

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    Reader reader(std::string(data, size));
    const auto times = read_mp4_sample_times(reader);
    if (std::ranges::adjacent_find(times.seconds, std::greater_equal{}) != times.seconds.end())
        std::abort();
    if (const auto timing = read_mp4_keyframes(reader))
        timing->video.keyframe_at_or_before(1.5);
    probe_mp4_tracks(reader);
    return 0;
}
