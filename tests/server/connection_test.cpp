/*
 * Speaks raw HTTP to a running server to check what happens around the routes: admission by token,
 * cookie, Host and Origin, framing of requests, reuse of connections, time limits and shutdown.
 * Most cases are rows for expect, giving a request, the status, whether the connection stays open
 * and, where it matters, the body. The others hold RawClient sockets open to control who reads,
 * waits or leaves, and when. Placeholders such as $TOKEN and $PORT stand for values of the current
 * server, which restart replaces.
 */
#include "server/server_fixture.hpp"

#include <future>

namespace quorvine::test {
namespace {

using namespace std::chrono_literals;
using Connection = RunningServer;

const std::string auth_status = "GET /api/auth/status";

TEST_F(Connection, TheAddressTradesItsTokenForACookie) {
    const std::string token = filled("$TOKEN");
    EXPECT_EQ(token.size(), 64U);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(server->dashboard_url(), filled("http://127.0.0.1:$PORT/?t=$TOKEN"));

    RawClient client = connect(raw("GET /?t=$TOKEN", host));
    // The whole head is compared, so a header added, dropped or reordered in the redirect has to
    // be changed here as well.
    EXPECT_EQ(client.read_reply().head,
              filled("HTTP/1.1 302 Found\r\nServer: quorvine\r\nReferrer-Policy: no-referrer\r\n"
                     "X-Content-Type-Options: nosniff\r\nCache-Control: private, no-store\r\n"
                     "Connection: keep-alive\r\n"
                     "Set-Cookie: quorvine_token=$TOKEN; HttpOnly; SameSite=Lax; Path=/\r\n"
                     "Location: /\r\nContent-Length: 0\r\n\r\n"));
    // The first character goes out percent-encoded, for example "a" as %61, so the token must be
    // decoded before it is compared. The redirect drops the token and the empty piece between the
    // two ampersands, but keeps x undecoded and the bare t that has no value.
    const std::string escaped = fmt::format("%{:x}{}", token[0], token.substr(1));
    EXPECT_EQ(client.exchange(filled(raw("GET /?t=1&x=%0d+&&t=" + escaped + "&t", host))).header("Location"),
              "/?x=%0d+&t");

    // A restarted server has another token, so an address from before must not open it.
    restart(bridge);
    expect({{get("/?t=" + token), 403, closes}});
}

TEST_F(Connection, TheGuardsApplyInTheirOrder) {
    // Each request mends the first fault of the one before and keeps all the later ones.
    const std::string chunked = "Transfer-Encoding: identity\r\n";
    // The faults go in the order framing, Host, Origin, cookie, path, method, unknown route. The
    // two 400 answers on either side of the three 403 answers show that framing is judged before
    // admission and the path after it.
    expect({
        {raw("DELETE /a/../b", chunked), 400, closes},
        {raw("DELETE /a/../b", origin + cookie), 403, closes},
        {raw("DELETE /a/../b", host + cookie), 403, closes},
        {raw("DELETE /a/../b", host + origin), 403, closes},
        {raw("DELETE /a/../b", host + origin + cookie), 400, closes},
        {raw("DELETE /a/b", host + origin + cookie), 405, closes},
        {raw("GET /a/b", host + cookie), 404, keeps},
    });
}

TEST_F(Connection, OnlyOurOwnPageGetsAnything) {
    const std::string settings = "POST /api/open-settings";
    // Host and the scheme of Origin ignore case, but the port must match and a repeated header is
    // refused. Methods are case-sensitive: "get" is not GET, so it needs an Origin first and then
    // fails with 405. The token in the address works for GET on / and not for HEAD or another
    // path. Among several cookies of the right name one correct value is enough, with spaces
    // around it ignored.
    expect({
        {raw(auth_status, "Host: LOCALHOST:$PORT\r\n" + cookie), 200, keeps, R"("auth")"},
        {raw(auth_status, "Host: 127.0.0.1\r\n" + cookie), 403, closes},
        {raw(auth_status, "Host: rebound.example:$PORT\r\n" + cookie), 403, closes},
        {raw(auth_status, host + host + cookie), 403, closes},
        {raw("GET /?t=$TOKEN", "Host: [::1]:$PORT\r\n"), 403, closes},

        {raw(settings, host + cookie + "Origin: HTTP://localhost:$PORT\r\n"), 200, keeps, R"({"ok":true})"},
        {raw(settings, host + cookie + "Origin: https://127.0.0.1:$PORT\r\n"), 403, closes},
        {raw(settings, host + cookie + "Origin: http://127.0.0.1:$PORT/\r\n"), 403, closes},
        {raw(settings, host + cookie + "Origin: http://127.0.0.1:1\r\n"), 403, closes},
        {raw(settings, host + cookie + origin + origin), 403, closes},
        {raw("get /", host + cookie), 403, closes},
        {raw("get /", host + cookie + origin), 405, closes},

        {get("/?t="), 403, closes},
        {get("/?t=$TOKEN&t=1"), 403, closes},
        {raw("GET /?t=%FF&t=$TOKEN", host), 403, closes},
        {raw("GET /?T=$TOKEN", host), 403, closes},
        {raw("HEAD /?t=$TOKEN", host), 403, closes},
        {raw("GET /api/dashboard?t=$TOKEN", host), 403, closes},

        {raw(auth_status, host + "Cookie: quorvine_token=1\r\nCookie: a; quorvine_token = $TOKEN ;b=\r\n"),
         200, keeps, R"("auth")"},
        {raw(auth_status, host + "Cookie: QUORVINE_TOKEN=$TOKEN\r\n"), 403, closes},
        {raw(auth_status, host + "Cookie: quorvine_token=$TOKEN0; quorvine_token=\r\n"), 403, closes},
        {raw("GET /video/a", host), 403, closes},
        {raw("GET /dashboard.js", host), 403, closes},
    });
    // Dot segments, backslashes, encoded slashes and an encoded NUL are refused as malformed,
    // before any route is looked up.
    for (const char* path : {"/a/./b", "/..", "/a\\b", "/a%2F..", "/x%2e%2E", "/x%5C", "/x%00"})
        expect({{get(path), 400, closes}});
    // A single encoded dot and an empty segment pass that check, so this is merely an unknown path
    // and the connection survives.
    expect({{get("/%2e//x"), 404, keeps}});
}

TEST_F(Connection, BadFramingIsRefused) {
    // Builds a request of exactly the given size. The empty header is filled in before it is
    // measured, because the placeholders differ in length from their values; the rest is made up
    // with "a".
    const auto padded_to = [&](std::size_t size) {
        return get("/x", "A: " + std::string(size - filled(get("/x", "A: \r\n")).size(), 'a') + "\r\n");
    };
    // Blank lines before a request are skipped. Two Content-Length headers are refused even when
    // they agree. A head of 16,384 bytes is still accepted, and one byte more gives 431.
    expect({
        {"\r\n\n" + get("/x"), 404, keeps},
        {"\x16\x03\x01", 400, closes},
        {get("/<"), 400, closes},
        {get("/x", "A: \xff\r\n"), 400, closes},
        {get("/x", "Content-Length: 0\r\nContent-Length: 0\r\n"), 400, closes},
        {padded_to(16'384), 404, keeps},
        {padded_to(16'385), 431, closes},
    });

    // One request stops inside its head, the other after 1 of 9 announced bytes. The client closes
    // just its sending side, so it can still receive the 400.
    for (const std::string& start : {std::string("GET / HT"), announce("POST /api/killreel", "9") + "{"}) {
        RawClient client = connect(start);
        client.finish_sending();
        EXPECT_EQ(client.read_reply().status, 400) << start;
    }
}

TEST_F(Connection, KeepAliveFollowsTheVersionAndTheHeader) {
    const std::string old_request = "GET /x HTTP/1.0\r\n" + host + cookie;
    // Connection is read as a list across all its lines, ignoring case, and close beats
    // keep-alive. HTTP/1.0 closes unless keep-alive is asked for.
    expect({
        {get("/x", "Connection: keep-alive\r\nConnection: Upgrade, CLOSE\r\n"), 404, closes},
        {old_request + "\r\n", 404, closes},
        {old_request + "Connection: Keep-Alive, Upgrade\r\n\r\n", 404, keeps},
    });
}

TEST_F(Connection, PipelinedRequestsAreAnsweredInOrder) {
    media.write("a", "video");
    // With its quotes the string is 65,536 bytes, the largest body that preferences accept, so the
    // next request starts right behind a full one.
    const std::string large = '"' + std::string(65'534, 'x') + '"';
    const std::string save = with_body("PUT /api/prefs", large);
    RawClient client = connect(save + get("/video/a") + raw("HEAD /api/desktop", host + cookie) + save +
                               get("/api/auth/status"));

    EXPECT_TRUE(client.read_reply().body == large);
    EXPECT_EQ(client.read_reply().body, "video");
    // Only the head may be read here: a reply to HEAD announces its 23 bytes without sending them,
    // and waiting for a body would swallow the next answer.
    EXPECT_EQ(client.read_head().header("Content-Length"), "23");
    EXPECT_TRUE(client.read_reply().body == large);
    EXPECT_EQ(client.read_reply().body, R"("auth")");

    // Sent one byte at a time, so that the parser has to resume at any point of head and body.
    for (const char byte : filled(with_body("PUT /api/prefs", "[1]")))
        client.send({&byte, 1});
    EXPECT_EQ(client.read_reply().body, "[1]");
}

TEST_F(Connection, ARefusalReachesAClientThatIsStillSending) {
    // The announced length alone earns the refusal while the client is still sending. Closing with
    // unread input can reset a TCP connection and lose the reply, so the server has to keep
    // reading for a while; ten minutes keeps that limit from mattering on a slow machine.
    restart(bridge, {.drain = 10min});
    expect({{with_body("POST /api/desktop", std::string(900'000, ' ')), 400, closes}});
}

TEST_F(Connection, SilenceEndsIt) {
    // Without a complete head the connection ends with no answer. Once the head is there and the
    // body stays away, the client gets a 400.
    restart(bridge, {.read = 50ms, .drain = 10min});
    EXPECT_EQ(connect().read_rest(), "");
    EXPECT_EQ(connect("GET / HT").read_rest(), "");
    // On a busy machine the time may run out before the head has come, which is not the case meant here.
    Reply reply;
    EXPECT_TRUE(eventually([&] {
        reply = connect(announce("POST /api/killreel", "9") + "{").read_reply();
        return reply.status != 0;
    }));
    EXPECT_EQ(reply.status, 400);
}

TEST_F(Connection, WaitingClientsAndCallsHoldUpNoOther) {
    std::promise<void> release;
    // The hook owns its counter and its future, because it stays in the call log after this
    // function has returned.
    const auto waiting = std::make_shared<std::atomic<int>>();
    calls.during_calls([waiting, released = release.get_future().share()](auto) {
        ++*waiting;
        released.wait();
    });
    std::vector<RawClient> stalled;
    std::vector<RawClient> held;
    for (int i = 0; i < 12; ++i) {
        stalled.push_back(connect("GET / HT"));
        held.push_back(connect(with_body("POST /api/desktop", R"({"action":"choose_save_dir"})")));
    }
    // If this fails, destroying the promise still wakes the waiting calls, so they do not hang.
    ASSERT_TRUE(eventually([&] { return *waiting == 12; }));

    // Reading the desktop state is not noted in the call log, so the hook does not hold this
    // request up.
    EXPECT_EQ(connect(get("/api/desktop")).read_reply().status, 200);
    release.set_value();
    for (RawClient& client : held)
        EXPECT_EQ(client.read_reply().status, 200);
}

TEST_F(Connection, ALargeSharedAnswerWaitsForASlowReaderAndIsLetGoByOneThatLeaves) {
    // 40 MiB that repeat every 23 bytes. As 23 shares no factor with a power of two, a block sent
    // twice or left out shows up in the comparison.
    std::string bytes(40 << 20, ' ');
    for (std::size_t at = 0; at < bytes.size(); ++at)
        bytes[at] = static_cast<char>('a' + at % 23);
    const auto snapshot = std::make_shared<const std::string>(std::move(bytes));
    library->keep_dashboard(snapshot);

    RawClient paused = connect(get("/api/dashboard"));
    {
        // Goes out of scope after the head, which drops the connection in the middle of the body.
        RawClient leaving = connect(get("/api/dashboard"));
        ASSERT_EQ(leaving.read_head().status, 200);
    }
    EXPECT_EQ(connect(get("/api/auth/status")).read_reply().body, R"("auth")");
    EXPECT_TRUE(paused.read_reply().body == *snapshot);
    EXPECT_EQ(paused.exchange(filled(get("/api/auth/status"))).body, R"("auth")");
    // Only the test and the library hold it once both answers are over.
    EXPECT_TRUE(eventually([&] { return snapshot.use_count() == 2; }));
}

TEST_F(Connection, StoppingDropsEveryConnection) {
    media.write("a", std::string(64 << 20, 'v'));
    RawClient idle = connect(get("/x"));
    RawClient streaming = connect(get("/video/a"));
    ASSERT_EQ(idle.read_reply().status, 404);
    ASSERT_EQ(streaming.read_head().status, 200);

    server.reset();
    // The fixture's own pointer is the last one left, so the server has let go of the library by
    // the time its destructor returns.
    EXPECT_EQ(library.use_count(), 1);
    EXPECT_EQ(idle.read_rest(), "");
    // The client read nothing but the head before the stop, so a full 64 MiB here would mean that
    // the stream had been allowed to finish.
    EXPECT_LT(streaming.read_rest().size(), 64U << 20);
}

} // namespace
} // namespace quorvine::test
