/*
 * Hands branch_table() records written out by hand and checks the verdict it returns and the text
 * it builds. That text holds rows for the features and ends in a one-line summary, which has to
 * agree with the verdict. Most cases start from one complete record and spoil a single thing in
 * it, so that a false verdict can be put down to that change.
 */
#include "base/text.hpp"
#include "branch_table/branch_table.hpp"
#include "support/testing.hpp"

namespace quorvine::standin {
namespace {

using testing::HasSubstr;
using testing::Not;

// A line holds four fields with tabs between them: feature, state, the test that asked, and a
// detail. These ten lines name nine features, since two tests report graphics-capture; hence "all
// 9 features present" below.
const std::string full_machine = "graphics-capture\tpresent\tWindowsCapture.AStart\tadapter found\n"
                                 "graphics-capture\tpresent\tWindowsRecording.Records\tclass registered\n"
                                 "hardware-direct3d\tpresent\tWindowsCapture.AStart\tadapter found\n"
                                 "h264-encoder\tpresent\tWindowsRecording.Records\tone encoder\n"
                                 "process-loopback\tpresent\tWindowsRecording.Records\tbuild 22631\n"
                                 "ocr-en-US\tpresent\tWindowsOcr.ReadsDrawn\tinstalled\n"
                                 "ocr-ja-JP\tpresent\tWindowsOcr.ReadsDrawn\tinstalled\n"
                                 "recycle-bin\tpresent\tRecycleBin.ARecycledFile\tlisted\n"
                                 "second-volume\tpresent\tFlushLog.EachRefusal\tD:\\ on another volume\n"
                                 "webview2\tpresent\tWebView.ShowsAPage\tmsedgewebview2.exe found\n";

// Copies the line out, as the views from split_lines point into the text. A text without lines
// gives an empty string, which then fails the comparison instead of reading past the end.
std::string last_line(const std::string& text) {
    const std::vector<std::string_view> lines = split_lines(text);
    return lines.empty() ? "" : std::string(lines.back());
}

TEST(BranchTable, SaysWhetherEveryBranchWasTheRealOneAndNamesEachFeatureThatFellShort) {
    struct Case {
        std::string name;
        std::string record;
        bool every_branch_real;
        std::string last_line;
        std::vector<std::string> rows;
    };
    // The text searched for has to match its line in full_machine to the tab. If the two drift
    // apart nothing is replaced, and the case below sees a machine that has its encoder.
    const std::string partial =
        replace_all(full_machine, "h264-encoder\tpresent\tWindowsRecording.Records\tone encoder",
                    "h264-encoder\tabsent\tWindowsRecording.Records\tno encoder listed");
    // A feature can fall short in three ways: reported absent, judged both ways by two tests, or
    // not reported. A line that cannot be read also spoils the verdict by itself: in the last case
    // all nine features are still present.
    const std::vector<Case> cases{
        {"a full machine, with Windows line ends and a repeated line",
         replace_all(full_machine, "\n", "\r\n") + "ocr-en-US\tpresent\tWindowsOcr.ReadsDrawn\tinstalled\n",
         true,
         "Every branch was the real one: all 9 features present.",
         {"graphics-capture   present        real   WindowsCapture.AStart\n"
          "                                  real   WindowsRecording.Records\n",
          "webview2           present        real   WebView.ShowsAPage\n"}},
        {"a machine without an encoder or Japanese recognition",
         replace_all(partial, "ocr-ja-JP\tpresent\tWindowsOcr.ReadsDrawn\tinstalled\n", ""),
         false,
         "Not every branch was the real one: absent h264-encoder; not reported ocr-ja-JP.",
         {"h264-encoder       ABSENT         other  WindowsRecording.Records (no encoder listed)\n",
          "ocr-ja-JP          NOT REPORTED   no test that ran asked for it\n"}},
        {"a feature that two tests judged differently",
         full_machine + ("webview2\tabsent\tInstaller.Installs\tno runtime folder\n"),
         false,
         "Not every branch was the real one: mixed webview2.",
         {"webview2           MIXED          real   WebView.ShowsAPage\n"
          "                                  other  Installer.Installs (no runtime folder)\n"}},
        {"an empty record",
         "",
         false,
         "Not every branch was the real one: not reported graphics-capture, h264-encoder, hardware-direct3d, "
         "ocr-en-US, ocr-ja-JP, process-loopback, recycle-bin, second-volume, webview2.",
         {"recycle-bin        NOT REPORTED   no test that ran asked for it\n"}},
        {"a line that cannot be read",
         full_machine + ("webview2\tmaybe\tWebView.ShowsAPage\t\n"),
         false,
         "Not every branch was the real one: 1 unreadable lines.",
         {"1 lines of the record could not be read\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BranchTable table = branch_table(c.record);
        EXPECT_EQ(table.every_branch_real, c.every_branch_real);
        EXPECT_EQ(last_line(table.text), c.last_line);
        // The rows are looked up with their padding and line ends, so a change of column width
        // fails here. Rows that a case doesn't list go unchecked.
        for (const std::string& row : c.rows)
            EXPECT_THAT(table.text, HasSubstr(row));
    }
}

// A machine with features beyond those that the check knows still needs all of those.
TEST(BranchTable, AnUnknownFeatureIsShownAndCannotStandInForAKnownOne) {
    const BranchTable table = branch_table("ocr-fr-FR\tpresent\tWindowsOcr.ReadsDrawn\tinstalled\n");
    EXPECT_FALSE(table.every_branch_real);
    EXPECT_THAT(table.text, HasSubstr("ocr-fr-FR          present        real   WindowsOcr.ReadsDrawn\n"));
    // The summary names features that fell short, and this one was present; it has a row but no
    // place among them.
    EXPECT_THAT(last_line(table.text), Not(HasSubstr("ocr-fr-FR")));
}

} // namespace
} // namespace quorvine::standin
