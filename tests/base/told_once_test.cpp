/*
 * Feeds ToldOnce runs of failures and successes and checks which failures it lets through, first
 * by its answers and then by what reaches standard error.
 */
#include "base/told_once.hpp"
#include "support/testing.hpp"

namespace quorvine {
namespace {

// Each step is a failure's text, or nothing for a success; the flags say which failures are told.
TEST(ToldOnce, TellsAFailureAgainOnlyOnceItChangedOrSomethingSucceeded) {
    const struct {
        const char* name;
        std::vector<std::optional<std::string>> steps;
        // One character a step: 't' for a failure told, '-' for one held back, a space for a
        // success. In "tt-t" the last "a" is told again because "b" came between.
        std::string told;
    } cases[] = {
        {"the same failure each pass", {"a", "a", "a"}, "t--"},
        {"another failure", {"a", "b", "b", "a"}, "tt-t"},
        {"a success between", {"a", std::nullopt, "a", "a"}, "t t-"},
        {"successes only", {std::nullopt, std::nullopt}, "  "},
    };
    for (const auto& [name, steps, told] : cases) {
        SCOPED_TRACE(name);
        ToldOnce latch;
        std::string flags;
        for (const std::optional<std::string>& step : steps) {
            if (!step) {
                latch.settle();
                flags += ' ';
            } else {
                flags += latch.is_news(*step) ? 't' : '-';
            }
        }
        EXPECT_EQ(flags, told);
    }
}

TEST(ToldOnce, WritesOnlyTheNewsToStandardError) {
    ToldOnce latch;
    testing::internal::CaptureStderr();
    // Passes 1 and 2 give the same text and pass 3 another, so three calls leave two lines.
    for (const int pass : {1, 2, 3})
        latch.tell("取り込めない: {}", pass < 3 ? "refused" : "gone");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "取り込めない: refused\n取り込めない: gone\n");
}

} // namespace
} // namespace quorvine
