#include "platform/single_instance.hpp"

#include "platform/files.hpp"
#include "platform/linux/posix.hpp"
#include "platform/thread.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <atomic>

namespace quorvine::platform {
namespace {

constexpr std::size_t longest_message = 65'536;

Path socket_path(const InstanceName& name) {
    return name.folder / to_path(name.identifier + ".socket");
}

/// A new socket after `bind` or `connect`. An address holds only 107 bytes, so it names the folder by a
/// descriptor.
Result<Descriptor> open_socket(const InstanceName& name, int (*attach)(int, const sockaddr*, socklen_t)) {
    const Descriptor folder(::open(name.folder.c_str(), O_PATH | O_CLOEXEC));
    TRY(check_errno(folder.get()));
    sockaddr_un address{.sun_family = AF_UNIX};
    fmt::format("/proc/self/fd/{}/{}", folder.get(), file_name_of(socket_path(name)))
        .copy(address.sun_path, sizeof address.sun_path - 1);

    Descriptor socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    TRY(check_errno(socket.get()));
    // The socket's file takes this mode, so that no other user can send to it.
    TRY(check_errno(::fchmod(socket.get(), S_IRUSR | S_IWUSR)));
    TRY(check_errno(attach(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address)));
    return socket;
}

class LockedInstance final : public SingleInstance {
public:
    LockedInstance(File lock, Descriptor socket) : lock_(std::move(lock)), socket_(std::move(socket)) {}

    ~LockedInstance() override {
        ending_ = true;
        ::shutdown(socket_.get(), SHUT_RD);
    }

private:
    Result<void> receive_messages(std::function<bool(std::string_view)> on_message) override {
        receiver_ = TRY(Thread::start("other-starts", [this, on_message = std::move(on_message)] {
            std::string bytes(longest_message, '\0');
            while (true) {
                const ssize_t count =
                    retry_interrupted([&] { return ::recv(socket_.get(), bytes.data(), bytes.size(), 0); });
                if (count < 0 || ending_)
                    return;
                // A datagram has nobody waiting for the answer.
                on_message({bytes.data(), static_cast<std::size_t>(count)});
            }
        }));
        return {};
    }

    File lock_;
    Descriptor socket_;
    std::atomic<bool> ending_ = false;
    Thread receiver_;
};

} // namespace

Result<std::unique_ptr<SingleInstance>> SingleInstance::try_claim(const InstanceName& name) {
    TRY(create_folders(name.folder));
    File lock = TRY(File::open(name.folder / to_path(name.identifier + ".lock"), OpenMode::Append));
    if (!TRY(lock.try_lock()))
        return nullptr;
    remove_file(socket_path(name)).ignore();
    Descriptor socket = TRY(open_socket(name, ::bind));
    return std::make_unique<LockedInstance>(std::move(lock), std::move(socket));
}

Result<void> SingleInstance::send_message(const InstanceName& name, std::string_view message) {
    const Descriptor socket = TRY(open_socket(name, ::connect));
    return check_errno(::send(socket.get(), message.data(), message.size(), MSG_DONTWAIT));
}

} // namespace quorvine::platform
