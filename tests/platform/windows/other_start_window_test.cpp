#include "base/channel.hpp"
#include "platform/single_instance.hpp"
#include "platform/windows/win32.hpp"
#include "support/testing.hpp"

namespace quorvine::platform {
namespace {

using test::must;
using Arguments = SingleInstance::Arguments;

bool under_wine() {
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

LRESULT send_copied(HWND window, ULONG_PTR tag, std::string_view bytes) {
    COPYDATASTRUCT data{
        .dwData = tag, .cbData = static_cast<DWORD>(bytes.size()), .lpData = const_cast<char*>(bytes.data())};
    return ::SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

// Any program can find the window that hears of later starts, and an elevated first instance lets the
// copied arguments through from lower integrity levels: what does not read as a start's is turned away.
TEST(OtherStartWindow, TakesOnlyAStartsArgumentsAndLetsThemThroughFromLowerIntegrityLevels) {
    const test::ScratchFolder folder;
    const InstanceName name{"other-start-" + file_name_of(folder.path()), folder.path()};
    Channel<Arguments> received;
    const std::unique_ptr<SingleInstance> first = must(SingleInstance::claim(name, {}));
    ASSERT_TRUE(first);
    must(first->listen([&](const Arguments& arguments) { received.send(arguments); }));
    const HWND window =
        ::FindWindowW(widen(name.identifier + "-sic").c_str(), widen(name.identifier + "-siw").c_str());
    ASSERT_TRUE(window);

    const ULONG_PTR tag = 0x5153'4931;
    const std::string quit("--quit\0", 7);
    const struct {
        std::string what;
        ULONG_PTR tag;
        std::string bytes;
    } refused[] = {
        {"another program's data", 0, quit},
        {"an argument without its end", tag, "--quit"},
        {"more than a command line holds", tag, std::string(100'000, 'x') + '\0'},
    };
    for (const auto& message : refused)
        EXPECT_EQ(send_copied(window, message.tag, message.bytes), FALSE) << message.what;
    EXPECT_FALSE(must(SingleInstance::claim(name, {"--quit"})));
    // Nothing that was turned away reached the application before the real start.
    EXPECT_EQ(received.receive_for(std::chrono::minutes(2)), Arguments{"--quit"});

    // Wine has no integrity levels and keeps no filter.
    if (!under_wine()) {
        CHANGEFILTERSTRUCT filter{.cbSize = sizeof filter};
        ASSERT_TRUE(::ChangeWindowMessageFilterEx(window, WM_COPYDATA, MSGFLT_ALLOW, &filter));
        EXPECT_EQ(filter.ExtStatus, static_cast<DWORD>(MSGFLTINFO_ALREADYALLOWED_FORWND));
    }
}

} // namespace
} // namespace quorvine::platform
