/*
 * Checks that a symlink to a folder is reported as a link, and that removing the folder around it
 * leaves the link's target whole.
 */
#include "platform/files.hpp"
#include "support/testing.hpp"

namespace quorvine::platform {
namespace {

using test::must;

TEST(Links, AreSeenAsLinksAndNeverEnteredByARemoval) {
    const test::ScratchFolder scratch;
    scratch.write("kept/video.mp4", "");
    must(create_folder(scratch / "doomed"));
    std::filesystem::create_directory_symlink(scratch / "kept", scratch / "doomed/link");

    EXPECT_EQ(must(link_info(scratch / "doomed/link")).kind, FileKind::Link);
    EXPECT_EQ(must(list_directory(scratch / "doomed")).at(0).kind, FileKind::Link);
    // Unlike link_info, is_folder answers for the target, so it cannot tell a link from a real
    // folder.
    EXPECT_TRUE(is_folder(scratch / "doomed/link"));
    must(remove_tree(scratch / "doomed"));
    EXPECT_THAT(scratch.files(), testing::ElementsAre("kept/video.mp4"));
}

} // namespace
} // namespace quorvine::platform
