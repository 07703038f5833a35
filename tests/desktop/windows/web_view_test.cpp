#include "platform/windows/native_window.hpp"
#include "platform/windows/shell/webview2.hpp"
#include "support/testing.hpp"
#include "support/windows/registered_runtime.hpp"
#include "support/windows/system_features.hpp"

#include <map>

namespace quorvine::platform {
namespace {

using namespace webview2;
using namespace std::chrono_literals;
using test::must;

/// Settings that refuse the put in one slot and note every other.
class RecordingSettings final : public ComObject<Settings> {
public:
    explicit RecordingSettings(int refused_slot) : refused_slot_(refused_slot) {}

    HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL on) override { return put(6, on); }
    HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL on) override { return put(10, on); }
    HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL on) override { return put(12, on); }
    HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL on) override { return put(16, on); }
    void slot3() override {}
    void slot4() override {}
    void slot5() override {}
    void slot7() override {}
    void slot8() override {}
    void slot9() override {}
    void slot11() override {}
    void slot13() override {}
    void slot14() override {}
    void slot15() override {}

    std::map<int, BOOL> values;

private:
    HRESULT put(int slot, BOOL on) {
        if (slot == refused_slot_)
            return E_ACCESSDENIED;
        values[slot] = on;
        return S_OK;
    }

    int refused_slot_;
};

TEST(WebView, EachSettingThatTheViewRefusesFailsItsStart) {
    const std::pair<int, std::string_view> cases[] = {
        {6, "WebView2 の設定 IsWebMessageEnabled を切れません: 0x80070005 "},
        {16, "WebView2 の設定 AreHostObjectsAllowed を切れません: 0x80070005 "},
        {12, "WebView2 の設定 AreDevToolsEnabled を切れません: 0x80070005 "},
        {10, "WebView2 の設定 IsStatusBarEnabled を切れません: 0x80070005 "},
    };
    for (const auto& [slot, error] : cases) {
        const auto settings = ComPtr<RecordingSettings>::adopt(new RecordingSettings(slot));
        EXPECT_THAT(test::error_of(restrict_settings(*settings.get())), testing::StartsWith(error)) << slot;
    }
    const auto settings = ComPtr<RecordingSettings>::adopt(new RecordingSettings(0));
    EXPECT_TRUE(restrict_settings(*settings.get()));
    EXPECT_EQ(settings->values, (std::map<int, BOOL>{{6, FALSE}, {10, FALSE}, {12, FALSE}, {16, FALSE}}));
}

/// Runs a script in the page and serves this thread's messages until its answer, in JSON, is back.
std::string answer_of(View& view, const std::wstring& script) {
    std::optional<std::string> answer;
    const auto handler = make_handler<ScriptCompletedHandler>(
        [&](HRESULT result, LPCWSTR json) { answer = SUCCEEDED(result) && json ? narrow(json) : "failed"; });
    EXPECT_TRUE(SUCCEEDED(view.ExecuteScript(script.c_str(), handler.get())));
    EXPECT_TRUE(pump_messages_until([&] { return answer.has_value(); }));
    return answer.value_or("");
}

// With the runtime installed this starts a real view in a window of its own, restricts it and reads
// back the text of a page that it shows; without it the start says that the runtime is missing. The
// runtime is looked for by its files, not by the registration that the program reads, and Windows 11
// brings it with the system, so there the real branch is the only one.
TEST(WebView, ShowsAPageThroughTheInstalledRuntimeElseSaysThatItIsMissing) {
    const ComApartment apartment(COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(SUCCEEDED(apartment.result_in_any_model()));
    const test::ScratchFolder folder;
    const auto window = must(NativeWindow::create({L"quorvine-test-view", L"Kivra", WS_OVERLAPPEDWINDOW},
                                                  [](const WindowMessage&) { return std::nullopt; }));
    const Result<ComPtr<Controller>> controller = create_controller(window->handle(), folder / "data");
    if (!test::branch_on("webview2", test::webview2_runtime())) {
        EXPECT_LT(test::windows_build(), 22000U) << "Windows 11 comes with the runtime, and none was found";
        EXPECT_EQ(test::error_of(controller), "Microsoft Edge WebView2 ランタイムが見つかりません");
        return;
    }

    ASSERT_TRUE(controller) << test::error_of(controller);
    ::ShowWindow(window->handle(), SW_SHOW);
    EXPECT_TRUE(SUCCEEDED((*controller)->put_Bounds({0, 0, 800, 600})));
    EXPECT_TRUE(SUCCEEDED((*controller)->put_IsVisible(TRUE)));
    ComPtr<View> view;
    ASSERT_TRUE(SUCCEEDED((*controller)->get_CoreWebView2(view.put())));
    ComPtr<Settings> settings;
    ASSERT_TRUE(SUCCEEDED(view->get_Settings(settings.put())));
    EXPECT_TRUE(restrict_settings(*settings.get()));
    ASSERT_TRUE(
        SUCCEEDED(view->NavigateToString(L"<!doctype html><title>Kivra</title><p>録画を確認 ready</p>")));

    // The page replaces the empty one at some point after the call.
    const auto shown = [&] {
        return answer_of(*view.get(),
                         L"document.querySelector('p') ? document.querySelector('p').textContent : ''");
    };
    EXPECT_TRUE(test::eventually([&] { return shown() == R"("録画を確認 ready")"; }, 60s)) << shown();
    EXPECT_EQ(answer_of(*view.get(), L"document.title"), R"("Kivra")");
    (*controller)->Close();
}

// The shell's loop ends the program on WM_QUIT, so a quit that comes while the view starts ends the start
// and still reaches that loop. The view is the installed runtime's where there is one, else the stand-in's.
TEST(WebView, AQuitWhileTheViewStartsReachesTheShellsLoop) {
    const ComApartment apartment(COINIT_APARTMENTTHREADED);
    std::optional<test::RegisteredRuntime> stand_in;
    if (!test::branch_on("webview2", test::webview2_runtime()))
        stand_in.emplace();
    const test::ScratchFolder folder;
    const auto window = must(NativeWindow::create({L"quorvine-test-view", L"Kivra", WS_OVERLAPPEDWINDOW},
                                                  [](const WindowMessage&) { return std::nullopt; }));
    ::PostQuitMessage(3);
    EXPECT_EQ(test::error_of(create_controller(window->handle(), folder / "data")),
              fail_with_last_error(ERROR_CANCELLED).value().message);
    MSG message{};
    ASSERT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3U);
}

} // namespace
} // namespace quorvine::platform
