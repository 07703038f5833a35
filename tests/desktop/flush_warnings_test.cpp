/*
 * Feeds lists of folders whose flush failed to `flush_warnings` and checks the texts that come
 * back. The input is grouped by disk, one warning each. Within a text a heading line says what
 * happened, and the folders it happened to follow on lines of their own.
 */
#include "base/text.hpp"
#include "desktop/flush_warnings.hpp"
#include "support/testing.hpp"

namespace quorvine::desktop {
namespace {

using platform::UnflushedFolder;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

std::vector<std::string> lines_of(const std::string& text) {
    // Holds copies, since the pieces from `split` are views into the text.
    std::vector<std::string> lines;
    for (const std::string_view line : split(text, "\n"))
        lines.emplace_back(line);
    return lines;
}

// The third field tells the two helpers apart: false for a disk that tried to flush and failed,
// true for one that has no such operation. A disk of `nullopt` marks a folder whose disk is not
// known.
UnflushedFolder failed(const char* folder, std::optional<std::uint64_t> disk, const char* answer = "EIO") {
    return {folder, disk, false, answer};
}

UnflushedFolder unsupported(const char* folder, std::optional<std::uint64_t> disk) {
    return {folder, disk, true, "EINVAL"};
}

TEST(FlushWarnings, EachDiskIsToldOfOnceWithEveryFolderOnIt) {
    // Six entries give three warnings, in the order in which each disk first appears: 7, 9 and the
    // unknown one. Disk 7 has four entries but three folders, as the repeated one is named once.
    const std::vector<DiskWarning> warnings = flush_warnings({
        unsupported("/home/a/.local/share/kivra", 7),
        unsupported("/mnt/share/videos", 9),
        unsupported("/home/a/.config/kivra", 7),
        unsupported("/home/a/.local/share/kivra", 7),
        unsupported("/lost", std::nullopt),
        unsupported("/home/a", 7),
    });
    ASSERT_EQ(warnings.size(), 3u);
    // A key is either the number of a disk or, where that is not known, the path of the folder
    // itself.
    EXPECT_EQ(warnings[0].disk, DiskKey(std::uint64_t{7}));
    EXPECT_THAT(lines_of(warnings[0].text),
                ElementsAre(HasSubstr("対応していません"), "/home/a/.local/share/kivra",
                            "/home/a/.config/kivra", "/home/a"));
    EXPECT_EQ(warnings[1].disk, DiskKey(std::uint64_t{9}));
    EXPECT_THAT(lines_of(warnings[1].text), ElementsAre(HasSubstr("対応していません"), "/mnt/share/videos"));
    // A folder that could not be looked at shares a warning with no other.
    EXPECT_EQ(warnings[2].disk, DiskKey(Path("/lost")));
    EXPECT_THAT(lines_of(warnings[2].text), ElementsAre(HasSubstr("対応していません"), "/lost"));
}

TEST(FlushWarnings, ADiskThatFailedToWriteIsNotOneThatHasNoFlush) {
    // These two texts, each from a single folder, also supply the headings that are expected in
    // the combined warning below.
    const std::string has_none = flush_warnings({unsupported("/v", 1)}).at(0).text;
    const std::string failed_to_write = flush_warnings({failed("/v", 1, "Input/output error")}).at(0).text;
    EXPECT_THAT(has_none, Not(HasSubstr("エラー")));
    EXPECT_THAT(has_none, HasSubstr("停電の直後には最後の変更が失われることがあります"));
    EXPECT_THAT(failed_to_write, Not(HasSubstr("対応していません")));
    EXPECT_THAT(failed_to_write, HasSubstr("エラーを返しました（Input/output error）"));
    EXPECT_THAT(failed_to_write, HasSubstr("停電がなくても"));

    // On one disk that did both, each folder is named under what happened to it, its first failure told.
    const std::vector<DiskWarning> both = flush_warnings({
        unsupported("/v/folders", 1),
        failed("/v/files", 1, "Input/output error"),
        failed("/v/more", 1, "No space left on device"),
    });
    ASSERT_EQ(both.size(), 1u);
    // The text up to the first line break is the heading. Failures come before the unsupported
    // folders, although the input has them the other way round. The two failures share one
    // heading, which quotes the first answer, so "No space left on device" does not appear.
    EXPECT_THAT(lines_of(both[0].text),
                ElementsAre(failed_to_write.substr(0, failed_to_write.find('\n')), "/v/files", "/v/more",
                            has_none.substr(0, has_none.find('\n')), "/v/folders"));
}

} // namespace
} // namespace quorvine::desktop
