/*
 * Sends raw HTTP requests to a dashboard server that runs on a fake library and a fake bridge.
 * Requests are composed with placeholders, since the port and token are known only once the server
 * runs, and filled() replaces them. expect() then checks the reply, the logged call and what
 * becomes of the connection.
 */
#pragma once

#include "base/text.hpp"
#include "server/fakes.hpp"
#include "server/server.hpp"
#include "support/raw_client.hpp"
#include "support/testing.hpp"

namespace quorvine::test {

inline constexpr bool keeps = true;
inline constexpr bool closes = false;

struct Exchange {
    std::string request;
    int status;
    bool keeps_connection;
    std::string body;
    /// The last call that reaches the library or the desktop.
    std::string call;
};

// In requests, $PORT, $TOKEN and $GENERATION stand for those of the running server.
inline const std::string host = "Host: 127.0.0.1:$PORT\r\n";
inline const std::string origin = "Origin: http://127.0.0.1:$PORT\r\n";
inline const std::string cookie = "Cookie: quorvine_token=$TOKEN\r\n";
inline const std::string json_type = "Content-Type: application/json\r\n";

// Headers must bring their own CRLF, because the last one here is the empty line that ends the
// head: raw("GET /", "") gives "GET / HTTP/1.1\r\n\r\n".
inline std::string raw(std::string_view method_and_target, std::string_view headers) {
    return fmt::format("{} HTTP/1.1\r\n{}\r\n", method_and_target, headers);
}

inline std::string get(const std::string& target, const std::string& headers = "") {
    return raw("GET " + target, host + cookie + headers);
}

/// The head of a request that passes the guards.
inline std::string announce(std::string_view method_and_target, std::string_view length,
                            const std::string& headers = json_type) {
    return raw(method_and_target,
               fmt::format("{}Content-Length: {}\r\n", host + origin + cookie + headers, length));
}

class RunningServer : public testing::Test {
protected:
    void restart(std::shared_ptr<server::DesktopBridge> bridge, const server::Timeouts& timeouts = {}) {
        // The new server starts before the assignment replaces the old one, and text filled
        // earlier keeps the old port and token.
        server = must(server::DashboardServer::start(library, std::move(bridge), timeouts));
    }

    std::string filled(std::string text) const {
        text = replace_all(text, "$PORT", std::to_string(server->identity().port));
        text = replace_all(text, "$GENERATION", std::to_string(library->account_scope()->scope_generation()));
        return replace_all(text, "$TOKEN", server->identity().token.reveal());
    }

    std::string with_body(std::string_view method_and_target, const std::string& body,
                          const std::string& headers = json_type) const {
        // The length is that of the filled body: {"g":$GENERATION} has 17 characters, but 7 once
        // the generation is 5. A later change of generation no longer reaches this body, while the
        // head keeps its placeholders until connect().
        return announce(method_and_target, std::to_string(filled(body).size()), headers) + filled(body);
    }

    RawClient connect(const std::string& request = "") const {
        RawClient client(server->identity().port);
        client.send(filled(request));
        return client;
    }

    void change_account() { library->account_scope()->replace_scope_state(auth::LoggingIn{}); }

    /// Each on a connection of its own, which must then do as its answer said.
    void expect(std::initializer_list<Exchange> exchanges) {
        for (const Exchange& expected : exchanges) {
            SCOPED_TRACE(expected.request.substr(0, 400));
            RawClient client = connect(expected.request);
            const Reply reply = client.read_reply();
            EXPECT_EQ(reply.status, expected.status);
            // Filled after the reply has come, so $GENERATION is the value that the request left
            // behind.
            EXPECT_EQ(reply.body, filled(expected.body));
            EXPECT_EQ(calls.take(), expected.call);
            EXPECT_EQ(reply.header("Connection"), expected.keeps_connection ? "keep-alive" : "close");
            // Goes by the header received, not the one expected, so the connection is held to what
            // the server announced even when the check above has failed.
            if (reply.header("Connection") == "keep-alive")
                EXPECT_EQ(client.exchange(filled(get("/api/auth/status"))).body, R"("auth")");
            else
                EXPECT_EQ(client.read_rest(), "");
        }
    }

    // The order of these members matters: the fakes are built from the folder and the log, and the
    // server from the fakes, so it is also destroyed first.
    ScratchFolder media;
    CallLog calls;
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(media.path(), calls);
    std::shared_ptr<FakeBridge> bridge = std::make_shared<FakeBridge>(calls);
    std::optional<server::DashboardServer> server = must(server::DashboardServer::start(library, bridge));
};

} // namespace quorvine::test
