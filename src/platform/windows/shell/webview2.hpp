#pragma once

#include "platform/windows/com.hpp"

#include <eventtoken.h>

// The methods of WebView2 that we call; the toolchain has no header for it. A method is found by its
// position, so each one that we do not call has a placeholder named after its slot.
namespace quorvine::platform::webview2 {

struct Controller;
struct NavigationStartingArgs;
struct NewWindowRequestedArgs;
struct View;

enum class FocusReason : INT32 { Programmatic };

template <class First, class Second>
struct Handler : IUnknown {
    using FirstArgument = First;
    using SecondArgument = Second;

    virtual HRESULT STDMETHODCALLTYPE Invoke(First, Second) = 0;
};

struct EnvironmentCreatedHandler : Handler<HRESULT, IUnknown*> {};
struct ControllerCreatedHandler : Handler<HRESULT, Controller*> {};
struct NavigationStartingHandler : Handler<View*, NavigationStartingArgs*> {};
struct NewWindowRequestedHandler : Handler<View*, NewWindowRequestedArgs*> {};
struct FullScreenChangedHandler : Handler<View*, IUnknown*> {};
struct ScriptCompletedHandler : Handler<HRESULT, LPCWSTR> {};

struct NavigationStartingArgs : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    virtual void slot4() = 0, slot5() = 0, slot6() = 0, slot7() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
};

struct NewWindowRequestedArgs : IUnknown {
    virtual void slot3() = 0, slot4() = 0, slot5() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
};

struct Settings : IUnknown {
    virtual void slot3() = 0, slot4() = 0, slot5() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) = 0;
    virtual void slot7() = 0, slot8() = 0, slot9() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL enabled) = 0;
    virtual void slot11() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) = 0;
    virtual void slot13() = 0, slot14() = 0, slot15() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;
};

struct View : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Settings(Settings** settings) = 0;
    virtual void slot4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(NavigationStartingHandler* handler,
                                                             EventRegistrationToken* token) = 0;
    virtual void slot8() = 0, slot9() = 0, slot10() = 0, slot11() = 0, slot12() = 0, slot13() = 0,
                 slot14() = 0, slot15() = 0, slot16() = 0, slot17() = 0, slot18() = 0, slot19() = 0,
                 slot20() = 0, slot21() = 0, slot22() = 0, slot23() = 0, slot24() = 0, slot25() = 0,
                 slot26() = 0, slot27() = 0, slot28() = 0;
    virtual HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ScriptCompletedHandler* handler) = 0;
    virtual void slot30() = 0, slot31() = 0, slot32() = 0, slot33() = 0, slot34() = 0, slot35() = 0,
                 slot36() = 0, slot37() = 0, slot38() = 0, slot39() = 0, slot40() = 0, slot41() = 0,
                 slot42() = 0, slot43() = 0;
    virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(NewWindowRequestedHandler* handler,
                                                             EventRegistrationToken* token) = 0;
    virtual void slot45() = 0, slot46() = 0, slot47() = 0, slot48() = 0, slot49() = 0, slot50() = 0,
                 slot51() = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(FullScreenChangedHandler* handler,
                                                                           EventRegistrationToken* token) = 0;
    virtual void slot53() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* contains) = 0;
};

struct Controller : IUnknown {
    virtual void slot3() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) = 0;
    virtual void slot5() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
    virtual void slot7() = 0, slot8() = 0, slot9() = 0, slot10() = 0, slot11() = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveFocus(FocusReason reason) = 0;
    virtual void slot13() = 0, slot14() = 0, slot15() = 0, slot16() = 0, slot17() = 0, slot18() = 0,
                 slot19() = 0, slot20() = 0, slot21() = 0, slot22() = 0;
    virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(View** view) = 0;
};

struct Environment : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(HWND parent,
                                                                   ControllerCreatedHandler* handler) = 0;
};

/// A handler that calls a lambda.
template <class Interface, class Action>
ComPtr<Interface> make_handler(Action action) {
    struct Implementation final : ComObject<Interface> {
        explicit Implementation(Action held) : action(std::move(held)) {}

        HRESULT STDMETHODCALLTYPE Invoke(typename Interface::FirstArgument first,
                                         typename Interface::SecondArgument second) override {
            action(first, second);
            return S_OK;
        }

        Action action;
    };
    return ComPtr<Interface>::adopt(new Implementation(std::move(action)));
}

/// Turns off what the dashboard never uses and a page could misuse. A view that refuses stays unused.
Result<void> restrict_settings(Settings& settings);

/// Starts a web view in `parent`, serving this thread's messages until it is ready.
Result<ComPtr<Controller>> create_controller(HWND parent, const Path& data_folder);

} // namespace quorvine::platform::webview2

__CRT_UUID_DECL(quorvine::platform::webview2::Environment, 0xb96d755e, 0x0319, 0x4e92, 0xa2, 0x96, 0x23, 0x43,
                0x6f, 0x46, 0xa1, 0xfc)
__CRT_UUID_DECL(quorvine::platform::webview2::EnvironmentCreatedHandler, 0x4e8a3389, 0xc9d8, 0x4bd2, 0xb6,
                0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d)
__CRT_UUID_DECL(quorvine::platform::webview2::ControllerCreatedHandler, 0x6c4819f3, 0xc9b7, 0x4260, 0x81,
                0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c)
__CRT_UUID_DECL(quorvine::platform::webview2::NavigationStartingHandler, 0x9adbe429, 0xf36d, 0x432b, 0x9d,
                0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3)
__CRT_UUID_DECL(quorvine::platform::webview2::NewWindowRequestedHandler, 0xd4c185fe, 0xc81c, 0x4989, 0x97,
                0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51)
__CRT_UUID_DECL(quorvine::platform::webview2::FullScreenChangedHandler, 0xe45d98b1, 0xafef, 0x45be, 0x8b,
                0xaf, 0x6c, 0x77, 0x28, 0x86, 0x7f, 0x73)
__CRT_UUID_DECL(quorvine::platform::webview2::ScriptCompletedHandler, 0x49511172, 0xcc67, 0x4bca, 0x99, 0x23,
                0x13, 0x71, 0x12, 0xf4, 0xc4, 0xcc)
__CRT_UUID_DECL(quorvine::platform::webview2::Settings, 0xe562e4f0, 0xd7fa, 0x43ac, 0x8d, 0x71, 0xc0, 0x51,
                0x50, 0x49, 0x9f, 0x00)
