#include "base/channel.hpp"
#include "platform/single_instance.hpp"
#include "platform/windows/native_window.hpp"
#include "support/testing.hpp"

#include <atomic>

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

/// Counts the access violations of every thread while it lives. One in a window procedure shows nowhere
/// else: the system may swallow it, and the sender then reads the answer as a refusal.
class AccessViolations {
public:
    AccessViolations() : handler_(::AddVectoredExceptionHandler(1, count)) { count_ = 0; }
    ~AccessViolations() { ::RemoveVectoredExceptionHandler(handler_); }

    int count() const { return count_; }

private:
    static LONG CALLBACK count(EXCEPTION_POINTERS* exception) {
        if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION)
            ++count_;
        return EXCEPTION_CONTINUE_SEARCH;
    }

    static inline std::atomic<int> count_ = 0;
    void* handler_;
};

struct Names {
    explicit Names(const test::ScratchFolder& folder)
        : instance{"other-start-" + file_name_of(folder.path()), folder.path()},
          window_class(widen(instance.identifier + "-sic")),
          window_title(widen(instance.identifier + "-siw")),
          show_request(::RegisterWindowMessageW(widen(instance.identifier + "-sis").c_str())) {}

    InstanceName instance;
    std::wstring window_class;
    std::wstring window_title;
    UINT show_request;
};

// Any program can find the window that hears of later starts. Copied data comes only from its own
// integrity level, and what does not read as a start's arguments is turned away; from any level, the
// start's request to show the window comes through, and it asks for nothing more.
TEST(OtherStartWindow, TakesAStartsArgumentsFromItsOwnLevelAndOnlyTheRequestToShowFromLowerOnes) {
    const test::ScratchFolder folder;
    const Names names(folder);
    ASSERT_NE(names.show_request, 0u);
    Channel<Arguments> received;
    const std::unique_ptr<SingleInstance> first = must(SingleInstance::claim(names.instance, {}));
    ASSERT_TRUE(first);
    must(first->listen([&](const Arguments& arguments) { received.send(arguments); }));
    const HWND window = ::FindWindowW(names.window_class.c_str(), names.window_title.c_str());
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
    {
        const AccessViolations violations;
        EXPECT_EQ(::SendMessageW(window, WM_COPYDATA, 0, 0), FALSE) << "no data at all";
        EXPECT_EQ(violations.count(), 0) << "no data at all";
    }
    EXPECT_FALSE(must(SingleInstance::claim(names.instance, {"--quit"})));
    // Nothing that was turned away reached the application before the real start.
    EXPECT_EQ(received.receive_for(std::chrono::minutes(2)), Arguments{"--quit"});

    EXPECT_NE(::SendMessageW(window, names.show_request, 0, 0), FALSE);
    EXPECT_EQ(received.receive_for(std::chrono::minutes(2)), Arguments{});

    // Wine has no integrity levels and keeps no filter.
    if (!under_wine()) {
        CHANGEFILTERSTRUCT filter{.cbSize = sizeof filter};
        ASSERT_TRUE(::ChangeWindowMessageFilterEx(window, names.show_request, MSGFLT_ALLOW, &filter));
        EXPECT_EQ(filter.ExtStatus, static_cast<DWORD>(MSGFLTINFO_ALREADYALLOWED_FORWND));
        ASSERT_TRUE(::ChangeWindowMessageFilterEx(window, WM_COPYDATA, MSGFLT_DISALLOW, &filter));
        EXPECT_EQ(filter.ExtStatus, static_cast<DWORD>(MSGFLTINFO_ALREADYDISALLOWED_FORWND));
    }
}

/// A message that the window of a later start's holder was sent.
struct Seen {
    UINT id;
    std::string copied;

    bool operator==(const Seen&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Seen& seen) {
        return out << "message " << seen.id << " with " << seen.copied.size() << " bytes copied";
    }
};

// What a later start sends, seen by a holder of the test's own: a start without arguments only the
// request to show, which is the one message that a lower level may send; one with arguments copies them.
TEST(OtherStartWindow, ALaterStartAsksOnlyToShowTheWindowUnlessItHasArguments) {
    const test::ScratchFolder folder;
    const Names names(folder);
    const Handle claim(::CreateMutexW(nullptr, FALSE, widen(names.instance.identifier + "-sim").c_str()));
    ASSERT_TRUE(claim);
    Channel<Seen> seen;
    const auto holder = must(WindowThread::start(
        "holder", {.class_name = names.window_class, .title = names.window_title},
        [&](const WindowMessage& message) -> std::optional<LRESULT> {
            if (message.id == WM_COPYDATA) {
                const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(message.lparam);
                seen.send({message.id, {static_cast<const char*>(data.lpData), data.cbData}});
                return TRUE;
            }
            if (message.id != names.show_request)
                return std::nullopt;
            seen.send({message.id, {}});
            return TRUE;
        }));

    EXPECT_FALSE(must(SingleInstance::claim(names.instance, {})));
    EXPECT_EQ(seen.receive_for(std::chrono::minutes(2)), (Seen{names.show_request, {}}));
    EXPECT_FALSE(must(SingleInstance::claim(names.instance, {"--quit"})));
    EXPECT_EQ(seen.receive_for(std::chrono::minutes(2)), (Seen{WM_COPYDATA, std::string("--quit\0", 7)}));
}

// A holder that turns a start away has answered: the start fails at once and says so, rather than trying
// again as for a holder that is still starting and then telling of a time-out.
TEST(OtherStartWindow, AStartThatTheHolderTurnsAwayFailsAtOnceAsARefusal) {
    const test::ScratchFolder folder;
    const Names names(folder);
    const Handle claim(::CreateMutexW(nullptr, FALSE, widen(names.instance.identifier + "-sim").c_str()));
    ASSERT_TRUE(claim);
    std::atomic<int> asked = 0;
    const auto holder =
        must(WindowThread::start("holder", {.class_name = names.window_class, .title = names.window_title},
                                 [&](const WindowMessage& message) -> std::optional<LRESULT> {
                                     if (message.id != WM_COPYDATA && message.id != names.show_request)
                                         return std::nullopt;
                                     ++asked;
                                     return FALSE;
                                 }));

    for (const Arguments& arguments : {Arguments{}, Arguments{"--quit"}}) {
        SCOPED_TRACE(arguments.size());
        asked = 0;
        const auto claimed = SingleInstance::claim(names.instance, arguments);
        ASSERT_FALSE(claimed);
        EXPECT_EQ(claimed.error().kind, ErrorKind::InvalidData);
        EXPECT_THAT(claimed.error().message, testing::HasSubstr("受け付けなかった"));
        EXPECT_EQ(asked, 1);
    }
}

} // namespace
} // namespace quorvine::platform
