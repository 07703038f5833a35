/*
 * Covers how files leave the server: which address leads to which file, how a Range header selects
 * bytes, what the head says, and how long streams end. parse_range is tested alone, the rest
 * through a running server with files in the media folder. The streaming tests rely on a file too
 * large for the socket buffers: a client that stops after the head keeps the server in the middle
 * of sending, so the test can delete the file, empty it or change the account at that moment.
 */
#include "platform/files.hpp"
#include "server/byte_range.hpp"
#include "server/server_fixture.hpp"

#include <numeric>

namespace quorvine::test {
namespace {

using Media = RunningServer;

/// More than the sockets between the server and a client that does not read can hold.
constexpr std::size_t long_video_size = 48 << 20;

/// No stretch of it is like another.
std::string counting_bytes(std::size_t size) {
    // Rounded up to cover the size: 5 bytes need 2 words. Each word holds its own index, so data
    // from a wrong offset does not compare equal.
    std::vector<std::uint32_t> words(size / 4 + 1);
    std::iota(words.begin(), words.end(), 0);
    return {reinterpret_cast<const char*>(words.data()), size};
}

TEST(Range, IsClippedToTheFileOrRefusedOrIgnored) {
    using namespace server;
    // Against 1000 bytes, an end past the file is clipped to 999 and a suffix longer than the file
    // means all of it. Well-formed ranges that select nothing, or whose numbers pass 64 bits, are
    // unsatisfiable. Anything else, such as several ranges, a sign or a capital in the unit, is
    // ignored and the whole file is sent.
    const std::pair<std::string_view, RangeChoice> cases[] = {
        {"bytes=0-0", ByteRange{0, 0}},
        {" bytes=500- ", ByteRange{500, 999}},
        {"bytes=900-5000", ByteRange{900, 999}},
        {"bytes=-200", ByteRange{800, 999}},
        {"bytes=-2000", ByteRange{0, 999}},
        {"bytes=1000-", Unsatisfiable{}},
        {"bytes=5-4", Unsatisfiable{}},
        {"bytes=-0", Unsatisfiable{}},
        {"bytes=0-18446744073709551616", Unsatisfiable{}},
        {"bytes=-18446744073709551616", Unsatisfiable{}},
        {"bytes=0-1,5-6", WholeFile{}},
        {"Bytes=0-1", WholeFile{}},
        {"bytes=+1-2", WholeFile{}},
        {"bytes=5", WholeFile{}},
        {"bytes=-", WholeFile{}},
    };
    for (const auto& [header, choice] : cases)
        EXPECT_EQ(parse_range(header, 1000), choice) << header;
    // An empty file has no last byte, so even a suffix range cannot be satisfied.
    EXPECT_EQ(parse_range("bytes=-1", 0), RangeChoice(Unsatisfiable{}));
}

TEST_F(Media, OnlyTheLibraryNamesFiles) {
    media.write("a", "A");
    media.write("あ b", "B");
    media.write("c.old", "source");
    media.write("c.mp4", "copy");
    media.write("folder/d", "D");
    // The last column is the library call, which shows the decoded id and the number without
    // leading zeros. A clip of c.old is served from its playable copy, a thumbnail from the source
    // itself. An id the library does not know, a missing file and a folder all give 404.
    expect({
        {get("/video/%E3%81%82%20b"), 200, keeps, "B", "video あ b"},
        {get("/killreel/a"), 200, keeps, "A", "killreel a"},
        {get("/clip/a/4294967295"), 200, keeps, "A", "clip 4294967295 a"},
        {get("/medal-clip/a/00007"), 200, keeps, "A", "medal clip 7 a"},
        {get("/thumb/a"), 200, keeps, "A", "thumb a"},
        {get("/highlight-thumb/a/123456789"), 200, keeps, "A", "highlight 123456789 a"},
        {get("/medal-thumb/a/12345"), 200, keeps, "A", "medal thumb 12345 a"},
        {get("/clip/c.old/1"), 200, keeps, "copy", "clip 1 c.old"},
        {get("/thumb/c.old"), 200, keeps, "source", "thumb c.old"},
        {get("/video/unknown"), 404, keeps, "", "video unknown"},
        {get("/video/gone"), 404, keeps, "", "video gone"},
        {get("/video/folder"), 404, keeps, "", "video folder"},
        {get("/video"), 404, keeps},
    });
    // Malformed ids and numbers are refused with 400. The numbers are limited in digits as well as
    // in value: up to 10 for a clip, 5 for a medal clip and 9 for a highlight. So 1234567890 is
    // refused for a highlight though it would fit in 32 bits.
    for (const char* path :
         {"/video/", "/video/folder/d", "/video/.%2e", "/video/%2e", "/video/a..b", "/video/c%3Aa",
          "/video/%FF", "/video/a%09", "/video/a%C2%85", "/thumb/c:a", "/clip/a", "/clip/a/", "/clip/a/+1",
          "/clip/folder/d/1", "/clip/a/4294967296", "/clip/a/00000000001", "/medal-clip/a/123456",
          "/medal-thumb/a/123456", "/highlight-thumb/a/1234567890"})
        expect({{get(path), 400, closes}});
}

TEST_F(Media, TheHeadDescribesWhatIsSent) {
    for (const char* name : {"a.MKV", "a.mov"})
        media.write(name, "0123456789");
    media.write("empty", "");
    RawClient client = connect();
    // Reduces a reply to one line of status, own headers and body. Cutting at the keep-alive
    // header also requires that it is there, since value() throws otherwise. For HEAD the body
    // must not be awaited.
    const auto answer = [&](const std::string& request) {
        client.send(filled(request));
        const Reply reply = request.starts_with("HEAD") ? client.read_head() : client.read_reply();
        const auto own_headers = split_first(reply.head, "Connection: keep-alive\r\n").value().second;
        return fmt::format("{}|{}{}", reply.status, replace_all(own_headers, "\r\n", "|"), reply.body);
    };

    EXPECT_EQ(answer(get("/video/a.MKV", "Range: bytes=0-1,5-6\r\n")),
              "200|Content-Type: video/x-matroska|Accept-Ranges: bytes|Content-Length: 10||0123456789");
    // The first of two Range headers counts: 7-99 is clipped to 7-9, which is 3 bytes.
    EXPECT_EQ(
        answer(get("/video/a.mov", "Range: bytes=7-99\r\nRange: bytes=0-0\r\n")),
        "206|Content-Type: video/mp4|Accept-Ranges: bytes|Content-Length: 3|Content-Range: bytes 7-9/10||789");
    // The type comes from the kind of address, not from the extension, so a thumbnail named a.mov
    // is still image/jpeg.
    EXPECT_EQ(
        answer(raw("HEAD /thumb/a.mov", host + cookie + "Range: bytes=-2\r\n")),
        "206|Content-Type: image/jpeg|Accept-Ranges: bytes|Content-Length: 2|Content-Range: bytes 8-9/10||");
    EXPECT_EQ(answer(get("/video/a.mov", "Range: bytes=10-\r\n")),
              "416|Content-Range: bytes */10|Content-Length: 0||");
    EXPECT_EQ(answer(get("/video/empty")),
              "200|Content-Type: video/mp4|Accept-Ranges: bytes|Content-Length: 0||");
}

TEST_F(Media, ALongVideoArrivesIntactAtTheClientsPace) {
    const std::string video = counting_bytes(long_video_size + 1);
    media.write("a", video);
    // Opened first and left unread, so its stream is still under way during the seeks and the
    // deletion below.
    RawClient paused = connect(get("/video/a"));
    RawClient seeking = connect();
    // Odd starts and lengths around 64 KiB make the pieces end at uneven places. The first asks
    // for bytes 3 to 65,538, which is 65,536 bytes.
    for (const auto& [first, length] : {std::pair(3, 65'536), {65'535, 65'537}, {1, 20 << 20}}) {
        const std::string range = fmt::format("Range: bytes={}-{}\r\n", first, first + length - 1);
        EXPECT_TRUE(seeking.exchange(filled(get("/video/a", range))).body == video.substr(first, length))
            << range;
    }
    // A deletion is neither blocked by the stream nor the end of it.
    must(platform::remove_file(media / "a"));
    EXPECT_TRUE(paused.read_reply().body == video);

    // The streams are over, so a change of account no longer concerns their connections.
    change_account();
    // Sent on the connection that carried the video, which shows that it was neither cut nor left
    // out of step.
    EXPECT_EQ(paused.exchange(filled(get("/api/matches"))).status, 200);
}

TEST_F(Media, AChangeOfAccountCutsAStreamOff) {
    media.write("a", std::string(long_video_size, 'v'));
    RawClient client = connect(get("/video/a"));
    ASSERT_EQ(client.read_head().status, 200);

    change_account();
    // A short body is the only sign the client can get, as the status went out before the change.
    EXPECT_LT(client.read_rest().size(), long_video_size);
}

TEST_F(Media, AFileThatShrinksEndsTheConnection) {
    media.write("a", std::string(long_video_size, 'v'));
    RawClient client = connect(get("/video/a"));
    ASSERT_EQ(client.read_head().status, 200);

    // The announced Content-Length can no longer be met. The connection has to end, because a
    // client would take whatever followed on it for the rest of the video.
    media.write("a", "");
    EXPECT_LT(client.read_rest().size(), long_video_size);
}

} // namespace
} // namespace quorvine::test
