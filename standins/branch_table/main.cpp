// `branch_table clear` empties the record of branches before the tests; `branch_table [--whole-check]`
// prints its table after them, and with --whole-check fails unless every branch was the real one, so that
// a machine that lacked a feature cannot pass for one that checked everything. The record lies in the
// parent of this program's folder, where the tests' programs write it.
#include "branch_table/branch_table.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/process.hpp"

#include <cstdio>

using namespace quorvine;

namespace {

int complain(std::string_view message) {
    std::fputs(fmt::format("branch_table: {}\n", message).c_str(), stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = platform::start_process(argc, argv);
    const Result<Path> program = platform::executable_path();
    if (!program)
        return complain(program.error().message);
    const Path record = program->parent_path().parent_path() / to_path("branches.tsv");

    if (arguments == std::vector<std::string>{"clear"}) {
        const Result<void> removed = platform::remove_file(record);
        return removed || removed.error().is_not_found() ? 0 : complain(removed.error().message);
    }
    const bool whole_check = arguments == std::vector<std::string>{"--whole-check"};
    if (!arguments.empty() && !whole_check)
        return complain("usage: branch_table clear | branch_table [--whole-check]");

    Result<std::string> text = platform::read_file(record);
    if (!text && !text.error().is_not_found())
        return complain(text.error().message);
    const standin::BranchTable table = standin::branch_table(text ? *text : "");
    std::fputs(table.text.c_str(), stdout);
    return whole_check && !table.every_branch_real ? 1 : 0;
}
