#include "core/recording_files.hpp"
#include "detector/log_lines.hpp"
#include "platform/files.hpp"
#include "platform/windows/win32.hpp"
#include "support/running_app.hpp"
#include "support/windows/capture_start.hpp"

namespace quorvine::desktop {
namespace {

using namespace test;
using testing::StartsWith;

class RunningOnWindows : public testing::Test {
protected:
    Path install(const Path& built, std::string_view name) {
        return profile.folder.write(name, must(platform::read_file(built)));
    }

    Profile profile;
};

std::string text_of(HWND window) {
    wchar_t text[2048] = {};
    ::SendMessageW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return platform::narrow(text);
}

/// A top-level window of the given class that belongs to the process. Other tests in the same prefix may
/// show windows of the same class or title.
HWND window_of(std::uint32_t process, const wchar_t* class_name) {
    struct Search {
        DWORD process;
        std::wstring_view class_name;
        HWND found = nullptr;
    } search{process, class_name};
    ::EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            wchar_t name[256] = {};
            ::GetClassNameW(window, name, std::size(name));
            if (owner != search.process || name != search.class_name)
                return TRUE;
            search.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::pair<int, int> content_size(HWND window) {
    RECT content{};
    ::GetClientRect(window, &content);
    return {content.right, content.bottom};
}

TEST_F(RunningOnWindows, FollowsTheLogAndRecordsWhyTheCaptureFailed) {
    profile.append_to_game_log(match_begins);
    const Path game_program = install(built_program("puppet"), profile.game_process);
    const platform::Child game = must(platform::Child::start({game_program, {"sleep"}}));
    RunningApp app(profile, {"--no-window", "--post-match-ms", "0"});
    ASSERT_TRUE(eventually([&] {
        const auto entries = platform::list_directory(profile.save_dir());
        return entries && !entries->empty();
    }));

    profile.append_to_game_log(match_ends);
    ASSERT_TRUE(eventually([&] { return !core::load_recent_recordings(profile.save_dir()).empty(); }));
    const core::RecordingMeta record = core::load_recent_recordings(profile.save_dir())[0];
    EXPECT_EQ(record.match.id, match_id);
    EXPECT_EQ(record.stop_reason, "試合終了");
    EXPECT_NE(record.status, "完了");
    EXPECT_THAT(record.error.value(), windowless_start_failure(profile.game_process));
    EXPECT_EQ(app.quit(), 0);
}

TEST_F(RunningOnWindows, TheWindowHidesComesBackAndFillsTheMonitor) {
    install(with_extension(built_program("webview2_standin"), "dll"), "WebView2Loader.dll");
    RunningApp app(profile, {}, install(built_program("quorvine-dev"), "quorvine-dev.exe"));
    HWND window = nullptr;
    HWND page = nullptr;
    ASSERT_TRUE(eventually([&] {
        window = window_of(app.process().id(), L"quorvine-window");
        page = ::GetWindow(window, GW_CHILD);
        return ::IsWindowVisible(page);
    }));
    EXPECT_EQ(text_of(window), "Kivra");
    EXPECT_EQ(content_size(page), content_size(window));

    const std::pair<int, int> framed = content_size(page);
    ::SendMessageW(page, WM_USER, 0, 0);
    EXPECT_EQ(content_size(page),
              std::pair(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
    ::SendMessageW(page, WM_USER, 0, 0);
    EXPECT_EQ(content_size(page), framed);
    ::SetWindowPos(window, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(content_size(page), std::pair(800, 560));

    ::SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindowVisible(window));
    app.start_again();
    ASSERT_TRUE(eventually([&] { return ::IsWindowVisible(page); }));
    EXPECT_EQ(text_of(page), "location.hash = '#overview'");

    ::SendMessageW(window, WM_CLOSE, 0, 0);
    ::SendMessageW(window_of(app.process().id(), L"quorvine-tray"), WM_APP, 0, WM_LBUTTONUP);
    EXPECT_TRUE(::IsWindowVisible(page));

    ::SendNotifyMessageW(window_of(app.process().id(), L"quorvine-exit"), WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(app.wait_for_exit(), 0);
}

} // namespace
} // namespace quorvine::desktop
