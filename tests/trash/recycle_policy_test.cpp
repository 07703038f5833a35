/*
 * Runs one fixed file size against a table of settings and checks which reason is reported,
 * including when several settings object at once or one cannot be read.
 */
#include "platform/trash/recycle_policy.hpp"

#include "support/testing.hpp"

namespace quorvine::platform {
namespace {

TEST(RecyclePolicy, RefusesWhateverWindowsWouldDeleteForGood) {
    constexpr std::uint64_t file_bytes = 4096ULL << 20;
    const std::string nuked = "保存先のごみ箱を使わない設定になっています";
    const std::string forbidden = "Windows のポリシーでごみ箱が無効になっています";
    const std::string too_large = "ファイルの大きさが保存先のごみ箱の上限以上です";
    const RecycleSettings::Value unreadable = fail("unreadable");
    // The second value counts in MiB against the file's 4096: 4097 passes, 4096 is already
    // refused. A 1 in front wins over unreadable values behind it, yet an unreadable last value
    // wins over a 1 just before it.
    const std::pair<RecycleSettings, std::string> cases[] = {
        {{}, "(no error)"},
        {{0U, 4097U, 0U, 0U}, "(no error)"},
        {{0U, 4096U, 0U, 0U}, too_large},
        {{0U, 0U, 0U, 0U}, too_large},
        {{1U, unreadable, unreadable, 1U}, nuked},
        {{0U, unreadable, 1U, 0U}, forbidden},
        {{0U, 0U, 0U, 1U}, forbidden},
        {{unreadable, 4097U, 0U, 0U}, "unreadable"},
        {{0U, 4097U, 1U, unreadable}, "unreadable"},
        {{0U, unreadable, 0U, 0U}, "unreadable"},
    };
    for (const auto& [settings, expected] : cases)
        EXPECT_EQ(test::error_of(check_recycle_policy(settings, file_bytes)), expected);
}

} // namespace
} // namespace quorvine::platform
