// Takes the place of WebView2Loader.dll under Wine, or of the installed runtime's library when it is
// registered as one. Its "page" is a child window that draws nothing: the window's text is the last thing
// loaded or run in it, and WM_USER enters or leaves full screen.
//
// The objects are built from slot numbers, not from the product's declarations, and so check those.

#include <windows.h>

#include <unknwn.h>

#include <algorithm>
#include <cstdlib>

namespace {

using Self = void*;

/// A COM object that lives for ever. A call to a slot that was not filled in ends the process.
class Object {
public:
    Object() {
        std::ranges::fill(slots_, reinterpret_cast<void*>(&std::abort));
        fill(0, [](Self self, REFIID, void** result) { *result = self; });
        fill(1, [](Self) {});
        fill(2, [](Self) {});
    }

    template <class Method>
    void fill(int slot, Method method) {
        slots_[slot] = thunk(method, +method);
    }

private:
    template <class Method, class... Arguments>
    static void* thunk(Method, void (*)(Arguments...)) {
        return reinterpret_cast<void*>(+[](Arguments... arguments) {
            Method()(arguments...);
            return S_OK;
        });
    }

    void** table_ = slots_;
    void* slots_[64];
};

Object environment, controller, view, settings;
HWND page;
BOOL full_screen = FALSE;
IUnknown* full_screen_handler;

/// Every handler has its one method in slot 3.
template <class First>
void invoke(IUnknown* handler, First first, Object* second) {
    using Invoke = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, First, Object*);
    (*reinterpret_cast<Invoke**>(handler))[3](handler, first, second);
}

LRESULT CALLBACK on_page_message(HWND window, UINT id, WPARAM wparam, LPARAM lparam) {
    if (id != WM_USER)
        return ::DefWindowProcW(window, id, wparam, lparam);
    full_screen = !full_screen;
    invoke(full_screen_handler, &view, nullptr);
    return 0;
}

void build_view() {
    for (const int setter : {6, 10, 12, 16})
        settings.fill(setter, [](Self, BOOL) {});
    view.fill(3, [](Self, Object** result) { *result = &settings; });
    for (const int loads_or_runs : {5, 6, 29})
        view.fill(loads_or_runs, [](Self, LPCWSTR text) { ::SetWindowTextW(page, text); });
    for (const int adds_handler : {7, 44})
        view.fill(adds_handler, [](Self) {});
    view.fill(52, [](Self, IUnknown* handler) { (full_screen_handler = handler)->AddRef(); });
    view.fill(54, [](Self, BOOL* result) { *result = full_screen; });
}

void build_controller() {
    controller.fill(4, [](Self, BOOL visible) { ::ShowWindow(page, visible ? SW_SHOW : SW_HIDE); });
    controller.fill(6, [](Self, RECT to) {
        ::MoveWindow(page, to.left, to.top, to.right - to.left, to.bottom - to.top, TRUE);
    });
    for (const int needs_no_answer : {12, 23, 24})
        controller.fill(needs_no_answer, [](Self) {});
    controller.fill(25, [](Self, Object** result) { *result = &view; });
}

void create_page(HWND parent) {
    const WNDCLASSW page_class{.lpfnWndProc = on_page_message, .lpszClassName = L"page"};
    ::RegisterClassW(&page_class);
    page = ::CreateWindowW(L"page", L"", WS_CHILD, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
}

IUnknown* waiting_handler;

/// The real runtime answers from the message loop too.
void CALLBACK announce_controller(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    invoke(waiting_handler, S_OK, &controller);
    waiting_handler->Release();
}

} // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI
    CreateCoreWebView2EnvironmentWithOptions(PCWSTR, PCWSTR, IUnknown*, IUnknown* handler) {
    build_view();
    build_controller();
    environment.fill(3, [](Self, HWND parent, IUnknown* on_created) {
        create_page(parent);
        (waiting_handler = on_created)->AddRef();
        ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, announce_controller);
    });
    invoke(handler, S_OK, &environment);
    return S_OK;
}

/// The installed runtime's entry, which is found through the registry when no loader lies beside the program.
extern "C" __declspec(dllexport) HRESULT WINAPI
    CreateWebViewEnvironmentWithOptionsInternal(bool, INT32, PCWSTR data_folder, IUnknown* options,
                                                IUnknown* handler) {
    return CreateCoreWebView2EnvironmentWithOptions(nullptr, data_folder, options, handler);
}
