/*
 * Prepares the process and GoogleMock, adds the slow-case watch if a time limit is defined, and
 * runs the tests.
 */
#include "platform/process.hpp"
#include "support/slow_case_watch.hpp"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    quorvine::platform::start_process(argc, argv);
    testing::InitGoogleMock(&argc, argv);
#ifdef QUORVINE_TIME_LIMIT_SECONDS
    quorvine::test::name_cases_that_run_past(std::chrono::seconds(QUORVINE_TIME_LIMIT_SECONDS));
#endif
    return RUN_ALL_TESTS();
}
