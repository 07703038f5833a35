#pragma once

#include "auth/api_failure.hpp"

// The texts that these errors carry are for the log. The user sees `community_error_message` only.
namespace quorvine::auth {

struct LocalFailure {
    std::string text;

    bool operator==(const LocalFailure&) const = default;
};

struct ListenerFailure {
    std::string text;

    bool operator==(const ListenerFailure&) const = default;
};

struct ServiceUrlInvalid {
    std::string text;

    bool operator==(const ServiceUrlInvalid&) const = default;
};

struct BrowserFailure {
    std::string text;

    bool operator==(const BrowserFailure&) const = default;
};

struct NotSignedIn {
    bool operator==(const NotSignedIn&) const = default;
};

/// The sign-in was cancelled, or overtaken by a newer change of the session.
struct Cancelled {
    bool operator==(const Cancelled&) const = default;
};

struct TimedOut {
    bool operator==(const TimedOut&) const = default;
};

/// The browser came back with an error in place of a code.
struct CallbackError {
    std::string error;
    std::optional<std::string> error_description;

    bool operator==(const CallbackError&) const = default;
};

struct Api {
    ApiFailure failure;

    bool operator==(const Api&) const = default;
};

/// Why an operation failed that is more than one call of the service.
using AuthError = std::variant<LocalFailure, ListenerFailure, ServiceUrlInvalid, BrowserFailure, NotSignedIn,
                               Cancelled, TimedOut, CallbackError, Api>;

template <class T>
using AuthResult = Result<T, AuthError>;

std::string community_error_message(const AuthError& error);

} // namespace quorvine::auth
