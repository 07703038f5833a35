#pragma once

#include <linux/capability.h>

namespace quorvine::test {

/// While it lives, the calling thread is held to the permissions of files and folders as any user is, root
/// included: the capabilities that override them leave its effective set, and come back at the end.
class HeldToPermissions {
public:
    HeldToPermissions();
    ~HeldToPermissions();
    HeldToPermissions(const HeldToPermissions&) = delete;
    HeldToPermissions& operator=(const HeldToPermissions&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

} // namespace quorvine::test
