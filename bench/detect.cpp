/*
 * Times a Detector replaying a long log of matches from its beginning, against grep counting lines
 * in the same file.
 */
#include "detector/detector.hpp"
#include "detector/log_lines.hpp"
#include "ratio.hpp"
#include "support/testing.hpp"

using namespace quorvine;

int main() {
    std::string text;
    // Whole matches are added until the text reaches 67,108,864 bytes, so it ends a little above
    // that.
    while (text.size() < 64 << 20) {
        text += test::match_begins;
        for (int line = 0; line < 5000; ++line)
            text += test::logged(fmt::format(
                "LogShooterGameState: Warning: /Game/Characters/Part_{} has no skin to load", line));
        text += test::match_ends;
    }
    const test::ScratchFolder folder;
    const Path log = folder.write("ShooterGame.log", text);

    const double ours = bench::best_seconds(5, [&] {
        // A new detector for each run, as one that is live has already caught up with the log.
        for (detector::Detector detector(log); !detector.is_live();)
            detector.poll();
    });
    const double reference = bench::best_seconds(5, [&] {
        test::output_of("grep", {"-c", "LogGameFlowStateManager", to_utf8(log)});
    });
    bench::report_ratio("replaying a 64 MiB log / grep -c", ours, reference, "at most 10");
}
