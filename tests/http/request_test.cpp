#include "http/request_head.hpp"
#include "http/url.hpp"
#include "support/testing.hpp"

namespace quorvine::http {
namespace {

using namespace std::string_literals;
using test::must;

std::optional<HeadError> error_for(std::string_view bytes) {
    const auto head = parse_request_head(bytes);
    return head ? std::nullopt : std::optional(head.error());
}

TEST(RequestHead, IsIncompleteAtEveryCutAndEndsAtItsEmptyLine) {
    const std::string text = "\r\n\nPOST /a?b HTTP/1.0\r\nHOST: \t x y \r\nEmpty:\nRaw: \xff\r\n\r\n";
    for (std::size_t length = 0; length < text.size(); ++length)
        EXPECT_EQ(error_for(text.substr(0, length)), HeadError::Incomplete) << length;

    RequestHead head = must(parse_request_head(text + "body"));
    EXPECT_EQ(head.method, "POST");
    EXPECT_EQ(head.target, "/a?b");
    EXPECT_EQ(head.version, Version::Http10);
    EXPECT_EQ(head.headers, (Headers{{"host", "x y"}, {"empty", ""}, {"raw", "\xff"}}));
    EXPECT_EQ(head.length, text.size());

    EXPECT_FALSE(decode_header_values(head));
    head.headers.back().value = "\u3000値\u00a0";
    EXPECT_TRUE(decode_header_values(head));
    EXPECT_EQ(find_header(head.headers, "Raw"), "値");
}

TEST(RequestHead, RefusesBrokenSyntaxWithoutWaitingForTheEnd) {
    for (const std::string& bytes :
         {"\x16\x03\x01"s, "\rGET"s, "GET  /"s, "GET /\r\n"s, "GET / HTTP/2"s, "GET / HTTP/1.2"s,
          "GET / HTTP/1.1 "s, "GET / HTTP/1.1\r\nName :"s, "GET / HTTP/1.1\r\n: value"s,
          "GET / HTTP/1.1\r\nA: b\r\n folded"s, "GET / HTTP/1.1\r\nA: b\rc"s, "GET / HTTP/1.1\r\nA: \0"s})
        EXPECT_EQ(error_for(bytes), HeadError::Malformed) << bytes;
}

TEST(RequestHead, LimitsCountTheHeadOnly) {
    std::string start = "GET / HTTP/1.1\r\n";
    for (std::size_t i = 1; i < max_headers; ++i)
        start += "A: b\r\n";
    EXPECT_EQ(error_for(start + "A: b\r\nA: b\r\n\r\n"), HeadError::Malformed);

    start += "Last: ";
    start.resize(max_head_bytes - 4, 'x');
    EXPECT_EQ(error_for(start + "\r\n\r\n" + std::string(100'000, 'b')), std::nullopt);
    EXPECT_EQ(error_for(start + "xxx"), HeadError::Incomplete);
    EXPECT_EQ(error_for(start + "xxxx"), HeadError::TooLarge);
    EXPECT_EQ(error_for(start + "x\r\n\r\n"), HeadError::TooLarge);
}

TEST(RequestTarget, IsSplitInEachOfItsForms) {
    const std::pair<std::string_view, std::optional<RequestTarget>> cases[] = {
        {"/a%20b\\c", RequestTarget{"/a%20b\\c"}},
        {"/?", RequestTarget{"/", ""}},
        {"/a?u=http://b?c#d", RequestTarget{"/a", "u=http://b?c"}},
        {"http://host:1/a?b", RequestTarget{"/a", "b"}},
        {"http://host?b", RequestTarget{"/", "b"}},
        {"host:443", RequestTarget{""}},
        {"a/b", std::nullopt},
        {"http:///a", std::nullopt},
        {"/<a>", std::nullopt},
        {"/é", std::nullopt},
    };
    for (const auto& [target, expected] : cases)
        EXPECT_EQ(parse_request_target(target), expected) << target;
}

TEST(QueryValue, IsTheLastOneDecoded) {
    EXPECT_EQ(query_value("a=1&&a=x+y%2B%zz=%ff", "a"), "x y+%zz=\uFFFD");
    EXPECT_EQ(query_value("b=1&a", "a"), "");
    EXPECT_EQ(query_value("%61=1&A=2", "a"), std::nullopt);
}

TEST(LoopbackHost, NeedsALoopbackNameAndOurPort) {
    EXPECT_TRUE(loopback_host_allowed("127.0.0.1:80", 80));
    EXPECT_TRUE(loopback_host_allowed("LOCALHOST:80", 80));
    for (const char* host :
         {"127.0.0.1", "127.0.0.1:080", "localhost:81", "[::1]:80", "localhost.evil.test:80"})
        EXPECT_FALSE(loopback_host_allowed(host, 80)) << host;
}

} // namespace
} // namespace quorvine::http
