/*
 * Checks that a log gives the same events whole and in steps of 1 to 61.
 */
#include "../detector/log_lines.hpp"

#include <cstdlib>

using quorvine::test::events_of;

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    const std::string_view log(data, size);
    if (events_of(log, size) != events_of(log, 1 + size % 61))
        std::abort();
    return 0;
}
