#pragma once

#include "server/context.hpp"

namespace quorvine::server {

/// `Read` is GET and HEAD.
enum class Methods { Read, Post, PostOrPut };

enum class Runs {
    OnPool,
    /// On the pool, and answered without waiting for the work when the account changes meanwhile.
    RacingAccountChange,
    /// On the event loop: for work that cannot block.
    AtOnce,
};

/// What is checked before a byte of the body is read.
struct BodyRule {
    std::uint64_t least_bytes = 0;
    std::uint64_t most_bytes = 0;
    bool needs_json_type = false;
    bool needs_bridge = false;
};

using Handler = Answer (*)(const Request& request, const ServerContext& context);

struct Route {
    Methods methods;
    /// Compared as sent. A final "*" stands for any rest.
    std::string_view path;
    Handler handler;
    Runs runs = Runs::OnPool;
    BodyRule body;
};

struct SelectedRoute {
    const Route* route = nullptr;
    std::size_t body_length = 0;
};

/// Fails with the answer when there is no route, or the body that the head announces is not acceptable.
Result<SelectedRoute, Answer> select_route(const Request& request, const ServerContext& context);

/// An exception becomes an answer.
Answer run_route(const Route& route, const Request& request, const ServerContext& context);

} // namespace quorvine::server
