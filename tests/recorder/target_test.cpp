/*
 * Checks how a capture finds its process and window and how polling reacts to frame sizes, all
 * against a fake machine whose process, window and frame lists are set by hand.
 */
#include "recorder/capture_target.hpp"
#include "recorder/fake_machine.hpp"
#include "recorder/frame_poll.hpp"
#include "support/testing.hpp"

namespace quorvine::recorder {
namespace {

using platform::FrameSize;
using testing::ElementsAre;

TEST(CaptureTarget, ASourceNamesTheRootOfAProgramOrAProcessId) {
    FakeMachine machine;
    // Process 20 is a root although it has a parent, because process 5 bears another name; 21 and
    // 22 lead up to it through parents of the same name.
    machine.processes = {{21, 20, "Discord.exe"},
                         {5, 1, "Discord.exe.old"},
                         {20, 5, "Discord.exe"},
                         {22, 21, "Discord.exe"},
                         {30, 1, "Discord.exe"}};
    // Names match without regard to case but need the extension, and an id must be all digits
    // after an optional plus and fit 32 bits.
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"discord.EXE", 20}, {"Discord", {}}, {"pid:1234", 1234}, {"pid:+1234", 1234},    {"pid:", {}},
        {"pid:+", {}},       {"pid:-5", {}},  {"pid:12a", {}},    {"pid:99999999999", {}}};
    for (const auto& [source, process] : cases)
        EXPECT_EQ(resolve_process_source(machine.system(), source), process) << source;
}

TEST(CaptureTarget, TheFirstOfTheLargestVisibleWindowsIsChosen) {
    FakeMachine machine;
    machine.processes = {{10, 1, "game.exe"}, {11, 1, "hidden.exe"}};
    // 65536 x 65536 is 2^32, which would wrap to 0 in 32 bits and lose to 640 x 480. Windows 2 and
    // 3 are larger still, but one is hidden and the other belongs to another process.
    machine.windows = {{1, 10, true, {640, 480}},     {2, 10, false, {70000, 70000}},
                       {3, 99, true, {70000, 70000}}, {4, 10, true, {65536, 65536}},
                       {5, 10, true, {65536, 65536}}, {6, 11, false, {640, 480}}};
    EXPECT_EQ(find_main_window(machine.system(), "game.exe"), 4U);
    EXPECT_EQ(find_main_window(machine.system(), "hidden.exe"), std::nullopt);
    EXPECT_EQ(find_main_window(machine.system(), "pid:10"), std::nullopt);
}

TEST(FramePoll, FollowsAResizeButNotAMinimisedWindow) {
    FakeMachine machine;
    // 319 and 199 each fall one short of the smallest accepted size, 320 x 200, so those frames
    // are discarded without counting as a resize.
    machine.arriving = {std::nullopt,         FrameSize{1920, 1080}, FrameSize{319, 1080},
                        FrameSize{1920, 199}, FrameSize{1920, 1080}, FrameSize{320, 200},
                        FrameSize{320, 200}};
    const auto source = machine.frame_source();
    std::vector<PollResult> results;
    while (!machine.arriving.empty())
        results.push_back(test::must(poll_frame(*source)));

    using enum PollResult;
    EXPECT_THAT(results,
                ElementsAre(NothingNew, NewFrame, NothingNew, NothingNew, NewFrame, SizeChanged, NewFrame));
    // The frame that reveals the new size is not copied: the source is resized first, and the next
    // frame is the one delivered.
    EXPECT_THAT(machine.frame_calls, ElementsAre("copy", "discard", "discard", "copy", "resize", "copy"));
}

} // namespace
} // namespace quorvine::recorder
