#pragma once

#include <string>
#include <string_view>

// The record of branches is what the tests of system features append to `branches.tsv` beside the
// folder of their program: one line for each feature that a test asked the system about,
// `<feature>\t<present|absent>\t<Suite.Test>\t<why>`.
namespace quorvine::standin {

struct BranchTable {
    /// One row for each feature, with the tests that ran its real branch and those that ran the other,
    /// and a last line that says whether every branch was the real one.
    std::string text;
    /// Every feature that the Windows check knows was present, and no test took the other branch.
    bool every_branch_real = false;
};

BranchTable branch_table(std::string_view record);

} // namespace quorvine::standin
