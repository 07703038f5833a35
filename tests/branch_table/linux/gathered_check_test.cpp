#include "base/text.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"
#include "support/testing.hpp"

#include <sys/stat.h>

namespace quorvine::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// A script in place of a test program of the Windows build. The three wait until all of them have started,
// so that they run at once and a table printed before their end would miss their lines; then each adds
// its lines to the record in the parent of its folder, as the programs do.
std::string stand_in_program(std::string_view lines) {
    return fmt::format(R"script(#!/bin/sh
here=$(dirname "$0")
touch "$here/../started.$$"
tries=0
while [ "$(ls "$here"/../started.* | wc -l)" -lt 3 ] && [ $tries -lt 2400 ]; do
    sleep 0.05
    tries=$((tries + 1))
done
printf '{}' >> "$here/../branches.tsv"
)script",
                       lines);
}

// The lists of a Windows build as CMake writes them, with programs run through Wine.
std::string build_list(const Path& bin) {
    const std::string program = to_utf8(bin);
    std::string list = fmt::format(
        "add_test([=[branch_record_cleared]=] \"wine\" \"{0}/branch_table\" \"clear\")\n"
        "set_tests_properties([=[branch_record_cleared]=] PROPERTIES  FIXTURES_SETUP \"branch_record\" "
        "LABELS \"unit\" _BACKTRACE_TRIPLES \"x;1;add_test\")\n"
        "add_test([=[every_branch_real]=] \"wine\" \"{0}/branch_table\")\n"
        "set_tests_properties([=[every_branch_real]=] PROPERTIES  FIXTURES_CLEANUP \"branch_record\" "
        "LABELS \"unit\" _BACKTRACE_TRIPLES \"x;3;add_test\")\n",
        program);
    for (const std::string_view name : {"capture", "ocr", "shell"})
        list += fmt::format("add_test([=[{0}]=] \"wine\" \"{1}/{0}\" \"--gtest_brief=1\")\n"
                            "set_tests_properties([=[{0}]=] PROPERTIES  FIXTURES_REQUIRED \"branch_record\" "
                            "LABELS \"unit\" TIMEOUT \"1200\" _BACKTRACE_TRIPLES \"x;5;add_test\")\n",
                            name, program);
    return list;
}

platform::RunOutcome run(const Path& program, std::vector<std::string> arguments) {
    return must(platform::run_command({.program = program, .arguments = std::move(arguments)}));
}

// The gathered check clears the record before its tests, also when it runs four at a time prints the
// table only after the last, and fails for a machine that lacked a feature.
TEST(GatheredCheck, ClearsTheRecordFirstPrintsItsTableLastAndFailsUnlessEveryBranchWasReal) {
    struct Case {
        std::string name;
        std::string shell_lines;
        bool passes;
        std::string says;
    };
    const std::vector<Case> cases{
        {"a full machine",
         "recycle-bin\\tpresent\\tRecycleBin.A\\tlisted\\nsecond-volume\\tpresent\\tFlushLog.A\\tfound\\n"
         "webview2\\tpresent\\tWebView.A\\tfound\\n",
         true, "Every branch was the real one: all 9 features present."},
        {"a machine without the web view",
         "recycle-bin\\tpresent\\tRecycleBin.A\\tlisted\\nsecond-volume\\tpresent\\tFlushLog.A\\tfound\\n"
         "webview2\\tabsent\\tWebView.A\\tnot found\\n",
         false, "Not every branch was the real one: absent webview2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder build;
        const ScratchFolder output;
        const Path check = output / "windows-check";
        const std::map<std::string, std::string> programs{
            {"capture", "graphics-capture\\tpresent\\tWindowsCapture.A\\tfound\\n"
                        "hardware-direct3d\\tpresent\\tWindowsCapture.A\\tfound\\n"
                        "h264-encoder\\tpresent\\tWindowsRecording.A\\tfound\\n"
                        "process-loopback\\tpresent\\tWindowsRecording.A\\tfound\\n"},
            {"ocr",
             "ocr-en-US\\tpresent\\tWindowsOcr.A\\tfound\\nocr-ja-JP\\tpresent\\tWindowsOcr.A\\tfound\\n"},
            {"shell", c.shell_lines},
        };
        for (const auto& [name, lines] : programs)
            ASSERT_EQ(::chmod(build.write("bin/" + name, stand_in_program(lines)).c_str(), 0755), 0);
        const Path table =
            build.write("bin/branch_table", must(platform::read_file(built_program("branch_table"))));
        ASSERT_EQ(::chmod(table.c_str(), 0755), 0);
        build.write("tests/all/CTestTestfile.cmake", build_list(build / "bin"));

        const platform::RunOutcome gathered =
            run(CMAKE_COMMAND, {"-DBUILD=" + to_utf8(build.path()), "-DOUTPUT=" + to_utf8(check), "-P",
                                SOURCE_FOLDER "/cmake/WindowsCheck.cmake"});
        ASSERT_TRUE(gathered.succeeded()) << gathered.errors;
        must(platform::write_file(check / to_path("branches.tsv"),
                                  "webview2\tabsent\tStale.Test\tfrom before\n"));

        const platform::RunOutcome checked =
            run(CTEST_COMMAND, {"--test-dir", to_utf8(check), "-j", "4", "--output-on-failure"});
        EXPECT_EQ(checked.succeeded(), c.passes) << checked.output;
        EXPECT_THAT(checked.output, HasSubstr(c.passes ? "100% tests passed" : "1 tests failed out of 5"));
        if (!c.passes) {
            EXPECT_THAT(checked.output, HasSubstr("every_branch_real (Failed)"));
            EXPECT_THAT(checked.output, HasSubstr(c.says));
        }
        const platform::RunOutcome printed = run(check / to_path("bin/branch_table"), {});
        EXPECT_THAT(printed.output, HasSubstr(c.says));
        EXPECT_THAT(printed.output, Not(HasSubstr("Stale.Test")));
    }
}

} // namespace
} // namespace quorvine::test
