#include "platform/linux/sound/pulse_connection.hpp"

#include "base/numbers.hpp"

namespace quorvine::platform {
namespace {

using namespace std::chrono_literals;

/// A server that hangs must not keep the recording from ending.
constexpr auto answer_limit = 10s;

void note_playback(pa_context*, const pa_sink_input_info* info, int, void* playbacks) {
    const char* process = info ? ::pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID) : nullptr;
    if (const std::optional<std::uint32_t> id = parse_integer<std::uint32_t>(process ? process : ""))
        static_cast<std::vector<Playback>*>(playbacks)->push_back({info->index, info->sink, *id});
}

void note_monitor(pa_context*, const pa_sink_info* info, int, void* name) {
    if (info && info->monitor_source_name)
        *static_cast<std::string*>(name) = info->monitor_source_name;
}

void note_change(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* changed) {
    *static_cast<bool*>(changed) = true;
}

} // namespace

Result<std::unique_ptr<PulseConnection>> PulseConnection::open() {
    auto pulse = std::make_unique<PulseConnection>();
    pulse->loop_.reset(::pa_mainloop_new());
    if (pulse->loop_)
        pulse->context_.reset(::pa_context_new(::pa_mainloop_get_api(pulse->loop_.get()), "Kivra"));
    if (!pulse->context_)
        return fail(::pa_strerror(PA_ERR_INTERNAL));
    if (::pa_context_connect(pulse->context(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return pulse->last_error();
    TRY(pulse->run_until([&] { return ::pa_context_get_state(pulse->context()) == PA_CONTEXT_READY; }));
    return pulse;
}

void PulseConnection::disconnect(pa_context* context) {
    ::pa_context_disconnect(context);
    ::pa_context_unref(context);
}

tl::unexpected<Error> PulseConnection::last_error() const {
    return fail(::pa_strerror(::pa_context_errno(context())));
}

void PulseConnection::run(std::chrono::milliseconds timeout) {
    pa_mainloop* loop = loop_.get();
    if (::pa_mainloop_prepare(loop, std::chrono::microseconds(timeout).count()) < 0 ||
        ::pa_mainloop_poll(loop) < 0)
        return;
    // One turn handles one message. Stopping early would make the ones behind it look late.
    for (int handled = ::pa_mainloop_dispatch(loop); handled > 0;)
        handled = ::pa_mainloop_iterate(loop, false, nullptr);
}

Result<void> PulseConnection::run_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + answer_limit;
    while (!done()) {
        if (!PA_CONTEXT_IS_GOOD(::pa_context_get_state(context())))
            return last_error();
        if (std::chrono::steady_clock::now() > deadline)
            return fail(::pa_strerror(PA_ERR_TIMEOUT));
        run(100ms);
    }
    return {};
}

Result<void> PulseConnection::complete(pa_operation* operation) {
    if (!operation)
        return last_error();
    const Owned<pa_operation, ::pa_operation_unref> owner(operation);
    Result<void> done = run_until([&] { return ::pa_operation_get_state(operation) == PA_OPERATION_DONE; });
    // Its callback writes to the caller's variables.
    if (!done)
        ::pa_operation_cancel(operation);
    return done;
}

Result<std::vector<Playback>> PulseConnection::list_playbacks() {
    std::vector<Playback> playbacks;
    TRY(complete(::pa_context_get_sink_input_info_list(context(), note_playback, &playbacks)));
    return playbacks;
}

Result<std::string> PulseConnection::monitor_of(std::uint32_t sink) {
    std::string name;
    TRY(complete(::pa_context_get_sink_info_by_index(context(), sink, note_monitor, &name)));
    if (name.empty())
        return fail(::pa_strerror(PA_ERR_NOENTITY));
    return name;
}

Result<void> PulseConnection::watch_playbacks() {
    ::pa_context_set_subscribe_callback(context(), note_change, &playbacks_changed_);
    return complete(::pa_context_subscribe(context(), PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr));
}

} // namespace quorvine::platform
