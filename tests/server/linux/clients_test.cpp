/*
 * Checks the server against real programs and against the descriptor table of the process. Server
 * and clients live in the same process, so one count covers both ends of a connection. The leak
 * tests take a count, misuse connections and wait for the number to fall.
 */
#include "platform/files.hpp"
#include "server/server_fixture.hpp"

namespace quorvine::test {
namespace {

using Clients = RunningServer;

std::size_t open_descriptors() {
    return must(platform::list_directory("/proc/self/fd")).size();
}

TEST_F(Clients, CurlAndFfprobeSeekInAVideo) {
    // Its index stands at the end, so even opening it takes a seek.
    output_of("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=10:duration=8",
                         "-c:v", "mpeg4", "-q:v", "1", "-g", "10", to_utf8(media / "a.mp4")});
    const std::string jar = to_utf8(media / "cookies");
    const std::string video = filled("http://127.0.0.1:$PORT/video/a.mp4");

    // Has to come first: following the redirect with -L stores the cookie in the jar that the next
    // call sends.
    EXPECT_THAT(output_of("curl", {"-fsSL", "--noproxy", "*", "-c", jar, server->dashboard_url()}),
                testing::HasSubstr("<html"));
    // Both ends of the range are included, so this is 100 bytes.
    EXPECT_EQ(output_of("curl", {"-fsS", "--noproxy", "*", "-b", jar, "-r", "70000-70099", video}),
              media.read("a.mp4").substr(70'000, 100));
    // At 10 frames a second with a key frame every 10, second 6 begins on a key frame and the
    // first frame read there is exactly 6.000000.
    EXPECT_EQ(output_of("env", {"no_proxy=*", "ffprobe", "-v", "error", "-headers", filled(cookie),
                                "-read_intervals", "6%+#1", "-show_entries", "frame=pts_time", "-of",
                                "csv=p=0", video}),
              "6.000000\n");
}

TEST_F(Clients, ThoseWhoLeaveLeaveNoDescriptorBehind) {
    media.write("a", std::string(32 << 20, 'v'));
    const std::size_t before = open_descriptors();
    for (int round = 0; round < 10; ++round) {
        // These clients vanish at once, at different stages: silent, inside the head, past the
        // head limit, inside a body and before reading an answer.
        for (const std::string& request : {std::string(), std::string("GET / HT"), std::string(20'000, 'A'),
                                           announce("PUT /api/prefs", "100") + "{", get("/api/dashboard")})
            connect(request);
        EXPECT_EQ(connect(get("/video/a")).read_head().status, 200);
    }
    EXPECT_TRUE(eventually([&] { return open_descriptors() <= before; }));
}

TEST_F(Clients, ThoseWhoStayButDoNotReadLoseTheirDescriptors) {
    media.write("a", std::string(32 << 20, 'v'));
    restart(bridge, {.drain = std::chrono::milliseconds(50)});
    RawClient paused = connect(get("/x"));
    RawClient refused = connect(get("/x"));
    // Both replies must be in before counting, so that the count surely includes both ends of both
    // connections.
    ASSERT_EQ(paused.read_reply().status + refused.read_reply().status, 2 * 404);
    const std::size_t with_both = open_descriptors();

    // One connection is being refused and the other is stuck in a video that nobody reads. The
    // clients stay open, so the two descriptors that disappear are the server's.
    refused.send("?");
    paused.send(filled(get("/video/a")));
    ASSERT_EQ(paused.read_head().status, 200);
    change_account();
    EXPECT_TRUE(eventually([&] { return open_descriptors() <= with_both - 2; }));
}

} // namespace
} // namespace quorvine::test
