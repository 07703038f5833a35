#pragma once

#include "platform/child.hpp"
#include "scratch/environment.hpp"
#include "scratch/scratch_folder.hpp"

namespace quorvine::standin {

/// A session bus and an unlocked keyring of their own, in a scratch folder. The bus activates no
/// services, so nothing on it can reach the user's keyring. Throws when they cannot be started.
class PrivateKeyring {
public:
    PrivateKeyring();

    /// For a program that is to use this keyring, or for one that sets it for itself. GLib remembers the
    /// first bus it meets, so a process itself can use one keyring only.
    Environment environment() const;

private:
    std::string bus_address() const;
    bool bus_answers() const;
    bool has_unlocked_keyring() const;

    ScratchFolder folder_;
    std::optional<platform::Child> bus_;
    std::optional<platform::Child> keyring_;
};

} // namespace quorvine::standin
