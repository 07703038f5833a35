#pragma once

#include <chrono>

namespace quorvine::test {

/// Prints the name of a test case that has run for `limit` without ending, on standard error. ctest shows
/// the output of a program that it stopped for its time, and with `--gtest_brief` nothing else there names
/// the case that hung.
void name_cases_that_run_past(std::chrono::seconds limit);

} // namespace quorvine::test
