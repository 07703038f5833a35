#pragma once

#include "base/result.hpp"

#include <unistd.h>

#include <cerrno>

namespace quorvine::platform {

tl::unexpected<Error> fail_with_errno(int code = errno);

/// Success for a call that returned 0 or more, else the error in errno.
Result<void> check_errno(long returned);

template <class Call>
auto retry_interrupted(Call call) {
    while (true) {
        const auto returned = call();
        if (returned >= 0 || errno != EINTR)
            return returned;
    }
}

class Descriptor {
public:
    explicit Descriptor(int value = -1) : value_(value) {}
    Descriptor(Descriptor&& other) noexcept : value_(std::exchange(other.value_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(value_, other.value_);
        return *this;
    }
    ~Descriptor() {
        if (value_ >= 0)
            ::close(value_);
    }

    int get() const { return value_; }
    explicit operator bool() const { return value_ >= 0; }

private:
    int value_;
};

} // namespace quorvine::platform
