#pragma once

#include <fmt/core.h>
#include <tl/expected.hpp>

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace quorvine {

/// The few causes that callers tell apart.
enum class ErrorKind {
    Other,
    NotFound,
    AlreadyExists,
    PermissionDenied,
    /// Another program holds the file without sharing what was asked, or holds a lock over its bytes: it
    /// passes once that program lets go, and says nothing of the folder's or the file's rights.
    InUse,
    /// The file system or the medium takes no writes.
    ReadOnly,
    InvalidData,
    WouldBlock,
    /// The system cannot do this at all, as some file systems cannot flush.
    Unsupported,
};

struct Error {
    std::string message;
    ErrorKind kind = ErrorKind::Other;

    bool is_not_found() const { return kind == ErrorKind::NotFound; }
    bool operator==(const Error&) const = default;
};

/// A value or the reason why there is none. `return {};` is success for `Result<void>`.
template <class T, class E = Error>
class [[nodiscard]] Result : public tl::expected<T, E> {
public:
    using tl::expected<T, E>::expected;

    /// Moves the value out of a result that is known to hold one.
    T take() && {
        if constexpr (!std::is_void_v<T>)
            return std::move(**this);
    }

    /// For callers to whom the reason does not matter.
    auto ok() && { return *this ? std::optional<T>(std::move(**this)) : std::nullopt; }

    /// Puts `prefix` before the message of a failure.
    Result context(std::string_view prefix) && {
        if (!*this)
            this->error().message.insert(0, prefix);
        return std::move(*this);
    }

    /// Says that a failure is of no consequence here.
    void ignore() const {}
};

inline tl::unexpected<Error> fail(std::string message, ErrorKind kind = ErrorKind::Other) {
    return tl::unexpected<Error>(Error{std::move(message), kind});
}

/// Fails with an error value that already exists, of whatever type.
template <class E>
    requires(!std::is_convertible_v<E, std::string_view>)
tl::unexpected<E> fail(E error) {
    return tl::unexpected<E>(std::move(error));
}

} // namespace quorvine

template <>
struct fmt::formatter<quorvine::Error> : fmt::formatter<fmt::string_view> {
    template <class Context>
    auto format(const quorvine::Error& error, Context& context) const {
        return fmt::format_to(context.out(), "{}", error.message);
    }
};

/// Yields the value of a `Result`, or returns its error from the enclosing function. It is a
/// statement, so keep it out of coroutines and out of the arguments of braced initialisers.
#define TRY(...)                                                                                             \
    ({                                                                                                       \
        auto tried = (__VA_ARGS__);                                                                          \
        if (!tried) [[unlikely]]                                                                             \
            return tl::make_unexpected(std::move(tried.error()));                                            \
        std::move(tried).take();                                                                             \
    })
