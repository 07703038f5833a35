#include "support/windows/capture_start.hpp"

#include "platform/windows/com.hpp"
#include "support/windows/system_features.hpp"

#include <fmt/format.h>

namespace quorvine::test {

using namespace testing;

std::optional<Matcher<const std::string&>> missing_capture_failure() {
    const bool adapter = branch_on("hardware-direct3d", hardware_direct3d());
    const bool capture = branch_on("graphics-capture", graphics_capture());
    const auto system_error = ContainsRegex(" \\(0x8\\w\\w\\w\\w\\w\\w\\w\\)$");
    if (!adapter)
        return AllOf(StartsWith("D3D11 デバイスの作成: "), Not(StartsWith("D3D11 デバイスの作成: 0x")),
                     system_error);
    if (!direct3d_interop().present)
        return Eq("D3D11 デバイスの作成: " + platform::check_hresult_in_words(E_NOTIMPL).error().message);
    if (!capture)
        return AllOf(StartsWith("取り込み対象: "), Not(HasSubstr("の窓")), system_error);
    return std::nullopt;
}

Matcher<const std::string&> windowless_start_failure(std::string_view program) {
    return missing_capture_failure().value_or(
        Eq(fmt::format("取り込み対象: {} の窓が見つからない", program)));
}

} // namespace quorvine::test
