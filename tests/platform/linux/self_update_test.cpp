#include "platform/files.hpp"
#include "platform/run.hpp"
#include "support/testing.hpp"

namespace quorvine::platform {
namespace {

using test::must;

// The program in place is the update done, whatever the flushes after it answer; one whose own flush
// failed is not put in place, since a cut could leave a program that cannot start.
TEST(SelfUpdate, IsDoneOnceTheNewProgramIsInPlaceAndRefusedWhileItIsNotOnTheDisk) {
    const std::pair<const char*, bool> cases[] = {{"2", true}, {"1", false}};
    for (const auto& [first_failing_flush, updates] : cases) {
        SCOPED_TRACE(first_failing_flush);
        const test::ScratchFolder scratch;
        const Path program = scratch / "puppet";
        std::filesystem::copy_file(test::built_program("puppet"), program);
        const std::string old_program = scratch.read("puppet");

        const RunOutcome outcome = must(run_command({program, {"self-update", first_failing_flush}}));
        EXPECT_EQ(outcome.exit_code, updates ? 0 : 1) << outcome.errors;
        if (updates) {
            EXPECT_TRUE(test::eventually([&] { return is_file(scratch / "puppet.ran"); }));
            EXPECT_TRUE(test::eventually([&] { return scratch.read("puppet.ran") == "self-update 2\n"; }));
        } else {
            EXPECT_EQ(scratch.read("puppet"), old_program);
        }
        EXPECT_THAT(scratch.files(), testing::Contains("puppet"));
        EXPECT_FALSE(is_file(scratch / "puppet.update"));
    }
}

} // namespace
} // namespace quorvine::platform
