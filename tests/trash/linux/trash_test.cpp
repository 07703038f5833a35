#include "platform/trash.hpp"

#include "platform/file_faults.hpp"
#include "platform/files.hpp"
#include "support/testing.hpp"

#include <cstdlib>

namespace quorvine::platform {
namespace {

using testing::ElementsAre;

struct ScratchProfile : test::ScratchFolder {
    ScratchProfile() { ::setenv("LOCALAPPDATA", path().c_str(), 1); }
};

TEST(Trash, KeepsEveryFileOfOneNameWithANoteOfWhereItWas) {
    const ScratchProfile profile;
    profile.write("Trash/files/a 録.2.mp4", "has lost its note");
    test::must(recycle_file(profile.write("videos/a 録.mp4", "first")));
    test::must(recycle_file(profile.write("videos/a 録.mp4", "second")));

    EXPECT_THAT(profile.files(),
                ElementsAre("Trash/files/a 録.2.mp4", "Trash/files/a 録.3.mp4", "Trash/files/a 録.mp4",
                            "Trash/info/a 録.3.mp4.trashinfo", "Trash/info/a 録.mp4.trashinfo"));
    EXPECT_EQ(profile.read("Trash/files/a 録.mp4"), "first");
    EXPECT_EQ(profile.read("Trash/files/a 録.3.mp4"), "second");
    EXPECT_THAT(profile.read("Trash/info/a 録.3.mp4.trashinfo"),
                testing::MatchesRegex("\\[Trash Info]\nPath=/.*/videos/a%20%E9%8C%B2.mp4\n"
                                      "DeletionDate=[-0-9]{10}T[:0-9]{8}\n"));
}

TEST(Trash, LeavesTheFileAloneWhenTheTrashIsALink) {
    const ScratchProfile profile;
    test::must(create_folder(profile / "elsewhere"));
    std::filesystem::create_directory_symlink(profile / "elsewhere", profile / "Trash");
    EXPECT_FALSE(recycle_file(profile.write("a.mp4", "video")));
    EXPECT_EQ(profile.read("a.mp4"), "video");
}

TEST(Trash, AFailureAtAnyPointLeavesTheFileAndNoNote) {
    for (std::int64_t operation = 1;; ++operation) {
        const ScratchProfile profile;
        const Path video = profile.write("a.mp4", "video");
        std::optional<FileFaults> faults(std::in_place, operation, FileFaults::Mode::Once);
        const bool moved = recycle_file(video).has_value();
        if (!faults->triggered())
            break;
        faults.reset();
        if (moved)
            EXPECT_THAT(profile.files(), ElementsAre("Trash/files/a.mp4", "Trash/info/a.mp4.trashinfo"));
        else
            EXPECT_THAT(profile.files(), ElementsAre("a.mp4"));
    }
}

} // namespace
} // namespace quorvine::platform
