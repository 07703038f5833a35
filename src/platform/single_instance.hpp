#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace quorvine::platform {

struct InstanceName {
    std::string identifier;
    /// Holds the lock and the socket on Linux. Windows goes by the identifier alone.
    Path folder;
};

/// The proof that this is the only instance. It ends with the object or with the process.
class SingleInstance {
public:
    using Arguments = std::vector<std::string>;

    /// Null when another instance runs, which has then been handed the arguments.
    static Result<std::unique_ptr<SingleInstance>> claim(const InstanceName& name,
                                                         const Arguments& arguments);

    virtual ~SingleInstance() = default;

    /// Calls back, on a thread of its own, for every other start since the claim.
    Result<void> listen(std::function<void(const Arguments&)> on_other_start);

private:
    /// Null when another instance holds the claim.
    static Result<std::unique_ptr<SingleInstance>> try_claim(const InstanceName& name);
    static Result<void> send_message(const InstanceName& name, std::string_view message);

    /// `on_message` says whether the message was a start's, which a sender that waits is told.
    virtual Result<void> receive_messages(std::function<bool(std::string_view)> on_message) = 0;
};

} // namespace quorvine::platform
