#include "platform/trash/recycle_policy.hpp"

namespace quorvine::platform {

Result<void> check_recycle_policy(const RecycleSettings& settings, std::uint64_t file_bytes) {
    if (TRY(settings.nuke_on_delete).value_or(0) != 0)
        return fail("保存先のごみ箱を使わない設定になっています");

    const std::uint32_t user_policy = TRY(settings.user_forbids_recycling).value_or(0);
    const std::uint32_t machine_policy = TRY(settings.machine_forbids_recycling).value_or(0);
    if (user_policy != 0 || machine_policy != 0)
        return fail("Windows のポリシーでごみ箱が無効になっています");

    const std::optional<std::uint64_t> capacity_mib = TRY(settings.max_capacity_mib);
    if (capacity_mib && file_bytes >= *capacity_mib << 20)
        return fail("ファイルの大きさが保存先のごみ箱の上限以上です");
    return {};
}

} // namespace quorvine::platform
