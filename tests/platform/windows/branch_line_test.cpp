#include "platform/files.hpp"
#include "platform/windows/branch_reporter/reports.hpp"
#include "support/testing.hpp"

#include <set>

namespace quorvine::platform {
namespace {

using test::must;
using testing::ElementsAre;

using test::branch_reporter::lines_each;
using test::branch_reporter::writers;

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// The line on standard output names the feature, the branch and the reason; the file beside the
// program's folder gets one whole line a report, tabs in the reason made blanks, however many threads
// (or programs) append at the same time. The reporter runs from a scratch folder's bin/, so that the record
// that it appends to is the scratch folder's.
TEST(BranchLine, SaysTheBranchAndAppendsOneWholeLineToTheTable) {
    const test::ScratchFolder folder;
    const Path copy = folder / "bin" / "reporter.exe";
    must(create_folders(copy.parent_path()));
    must(write_file(copy, must(read_file(test::built_program("branch_reporter")))));
    const std::string output = test::output_of(copy, {});
    EXPECT_THAT(output, testing::HasSubstr("branch: webview2: absent (no runtime\there)\r\n"));
    EXPECT_THAT(output, testing::HasSubstr("branch: recycle-bin: present (writer 7 line 19)\r\n"));

    const std::vector<std::string> lines = split(must(read_file(folder / "branches.tsv")), '\n');
    ASSERT_EQ(lines.size(), 1U + writers * lines_each + 1);
    EXPECT_EQ(lines.back(), "");
    EXPECT_THAT(
        split(lines[0], '\t'),
        ElementsAre("webview2", "absent", "BranchReporter.ReportsFromManyThreadsAtOnce", "no runtime here"));
    std::set<std::string> reasons;
    for (std::size_t index = 1; index + 1 < lines.size(); ++index) {
        const std::vector<std::string> fields = split(lines[index], '\t');
        ASSERT_EQ(fields.size(), 4U) << lines[index];
        EXPECT_EQ(fields[0], "recycle-bin");
        EXPECT_EQ(fields[1], "present");
        reasons.insert(fields[3]);
    }
    EXPECT_EQ(reasons.size(), std::size_t{writers * lines_each});
}

} // namespace
} // namespace quorvine::platform
