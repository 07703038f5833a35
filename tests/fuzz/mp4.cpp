#include "mp4/fragments.hpp"
#include "mp4/keyframes.hpp"
#include "mp4/sample_times.hpp"
#include "mp4/torn_fragment.hpp"
#include "mp4/track_probe.hpp"
#include "mp4/video_length.hpp"

#include <algorithm>
#include <cstdlib>

using namespace quorvine::mp4;

namespace {

void check_fragments(Reader& reader) {
    const BoxList top_level = reader.top_level();
    const auto movie = top_level.first("moov");
    const auto defaults = movie ? read_track_defaults(reader, *movie) : std::nullopt;
    for (const std::uint32_t track_id : {1, 2})
        if (defaults && present_samples(reader, top_level, track_id, *defaults).ticks < 0)
            std::abort();
    if (const auto length = read_video_length(reader); length && (length->frames < 0 || length->seconds < 0))
        std::abort();
}

// What is cut off is torn no more, and what is left of a torn file has nothing torn.
void check_torn_fragment(const std::string& bytes) {
    Reader reader(bytes);
    const auto start = torn_fragment_start(reader);
    if (!start)
        return;
    Reader kept(bytes.substr(0, *start));
    if (*start >= bytes.size() || torn_fragment_start(kept))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    Reader reader(std::string(data, size));
    const auto times = read_mp4_sample_times(reader);
    if (std::ranges::adjacent_find(times.seconds, std::greater_equal{}) != times.seconds.end())
        std::abort();
    if (const auto timing = read_mp4_keyframes(reader))
        timing->video.keyframe_at_or_before(1.5);
    probe_mp4_tracks(reader);
    check_fragments(reader);
    check_torn_fragment(std::string(data, size));
    return 0;
}
