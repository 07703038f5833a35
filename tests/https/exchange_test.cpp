#include "base/text.hpp"
#include "https/trust.hpp"
#include "platform/folders.hpp"
#include "platform/https.hpp"
#include "support/testing.hpp"

namespace quorvine::platform {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using test::error_of;
using test::must;

std::string from_quirky_host(std::string_view name) {
    const std::optional<std::string> value = environment_variable(name);
    if (!value)
        throw std::runtime_error("these tests have to be started through quirky_host");
    return *value;
}

class HttpsExchange : public Test {
protected:
    // Once for all, since Windows reads its root store at the first connection only.
    static void SetUpTestSuite() {
        sound = test::trust_certificate(from_quirky_host("SOUND_HOST_CERTIFICATE"));
        misnamed = test::trust_certificate(from_quirky_host("MISNAMED_HOST_CERTIFICATE"));
    }

    static void TearDownTestSuite() { sound = misnamed = {}; }

    static HttpsRequest request_for(const std::string& target, std::string_view host = "SOUND_HOST_URL") {
        return {.url = must(http::parse_https_url(from_quirky_host(host) + target)),
                .user_agent = "tester/1",
                .ca_file = sound.ca_file};
    }

    static inline test::Trust sound;
    static inline test::Trust misnamed;
};

TEST_F(HttpsExchange, SendsWhatItIsGivenAndReturnsAnyStatus) {
    HttpsRequest request = request_for("/echo?a=%2D");
    request.method = "POST";
    request.headers = {{"X-Kept", "1"}, {"X-Split", "1\r\nX-Injected: 1"}, {"X-Injected: 1", "1"}};
    request.bearer = Secret("token");
    request.body = std::string(3 << 20, 'b');

    const HttpsReply reply = must(https_exchange(request));
    EXPECT_EQ(reply.status, 201);
    EXPECT_EQ(http::find_header(reply.headers, "Retry-After"), "30");
    const auto [head, body] = split_first(reply.body, "\n\n").value();
    EXPECT_THAT(split_lines(head), IsSupersetOf({"POST /echo?a=%2D", "user-agent: tester/1", "x-kept: 1",
                                                 "authorization: Bearer token"}));
    EXPECT_THAT(std::string(head),
                Not(AnyOf(HasSubstr("injected"), HasSubstr("split"), HasSubstr("content-type"))));
    EXPECT_TRUE(body == *request.body);

    request.body.reset();
    EXPECT_THAT(must(https_exchange(request)).body, HasSubstr("content-length: 0"));
}

TEST_F(HttpsExchange, FollowsNoRedirect) {
    const HttpsReply reply = must(https_exchange(request_for("/redirect")));
    EXPECT_EQ(reply.status, 302);
    EXPECT_EQ(reply.body, "moved");
}

TEST_F(HttpsExchange, TakesAReplyUpToItsLimit) {
    EXPECT_EQ(must(https_exchange(request_for("/bytes?33554432"))).body.size(), 32U << 20);
    HttpsRequest request = request_for("/bytes?33554433");
    EXPECT_EQ(error_of(https_exchange(request)), "サーバー応答サイズが上限（32 MiB）を超えました");
    request.max_reply_mib = 33;
    EXPECT_TRUE(https_exchange(request));
}

TEST_F(HttpsExchange, RefusesAnUnknownCertificateAndAWrongName) {
    EXPECT_THAT(error_of(https_exchange(request_for("/echo", "UNKNOWN_HOST_URL"))),
                StartsWith("HTTP 送信に失敗しました: "));
    HttpsRequest request = request_for("/echo", "MISNAMED_HOST_URL");
    request.ca_file = misnamed.ca_file;
    EXPECT_THAT(error_of(https_exchange(request)), StartsWith("HTTP 送信に失敗しました: "));
}

TEST_F(HttpsExchange, FailsWhenTheReplyEndsOrStopsEarly) {
    EXPECT_THAT(error_of(https_exchange(request_for("/dropped"))),
                StartsWith("HTTP 応答受信に失敗しました: "));
    EXPECT_THAT(error_of(https_exchange(request_for("/cut-off"))), StartsWith("応答データ"));

    HttpsRequest request = request_for("/silent");
    request.timeouts.receive = 300ms;
    EXPECT_THAT(error_of(https_exchange(request)), StartsWith("HTTP 応答受信に失敗しました: "));
    request.url.target = "/stalled"; // on a slow machine even its head may come too late
    EXPECT_THAT(error_of(https_exchange(request)),
                AnyOf(StartsWith("応答データ"), StartsWith("HTTP 応答受信")));
}

} // namespace
} // namespace quorvine::platform
