#include "platform/single_instance.hpp"

#include "base/text.hpp"

#include <chrono>
#include <thread>

namespace quorvine::platform {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view argument_end("\0", 1);

} // namespace

Result<std::unique_ptr<SingleInstance>> SingleInstance::claim(const InstanceName& name,
                                                              const Arguments& arguments) {
    std::string message;
    for (const std::string& argument : arguments)
        message.append(argument).append(argument_end);

    // The holder of the claim cannot be reached while it is still starting or already ending.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (true) {
        if (std::unique_ptr<SingleInstance> claimed = TRY(try_claim(name)))
            return claimed;
        const Result<void> sent = send_message(name, message);
        if (sent)
            return nullptr;
        // A holder that may not be sent the arguments, or that has turned them away, will not take them
        // later either.
        const ErrorKind kind = sent.error().kind;
        if (kind == ErrorKind::PermissionDenied || kind == ErrorKind::InvalidData ||
            std::chrono::steady_clock::now() > deadline)
            return fail(sent.error());
        std::this_thread::sleep_for(50ms);
    }
}

Result<void> SingleInstance::listen(std::function<void(const Arguments&)> on_other_start) {
    return receive_messages([on_other_start = std::move(on_other_start)](std::string_view message) {
        // Only arguments as a start writes them are handed on, each one ended.
        if (!message.empty() && !message.ends_with(argument_end))
            return false;
        const std::vector<std::string_view> pieces = split(message, argument_end);
        on_other_start(Arguments(pieces.begin(), pieces.end() - 1));
        return true;
    });
}

} // namespace quorvine::platform
