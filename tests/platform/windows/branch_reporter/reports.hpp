#pragma once

// What branch_reporter reports, for the test that reads its lines back.
namespace quorvine::test::branch_reporter {

/// After one report from the main thread, this many threads report at the same time, each this many
/// lines.
constexpr int writers = 8, lines_each = 20;

} // namespace quorvine::test::branch_reporter
