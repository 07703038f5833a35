#include "mp4/sample_times.hpp"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    quorvine::mp4::Reader reader(std::string(data, size));
    const auto times = quorvine::mp4::read_mp4_sample_times(reader);
    if (std::ranges::adjacent_find(times.seconds, std::greater_equal{}) != times.seconds.end())
        std::abort();
    return 0;
}
