#include "auth/fixture.hpp"
#include "base/encoding.hpp"
#include "community/webm.hpp"
#include "json/json.hpp"

namespace quorvine::auth {
namespace {

using namespace testing;
using Kind = Refusal::Kind;
using test::must;

const Secret token("token");
const std::string match_id = standin::uuid_from("match");

/// A client whose every request gets the same reply.
class CannedClient : public Test {
protected:
    // Sets the reply and returns the client, so that a call can be chained to it. The two headers
    // go with every such reply: they are where the 30 in the expected failures and the 99 in the
    // expected expiry come from.
    const CommunityClient& answering(std::uint16_t status, std::string body = {}) {
        reply = {status, {{"retry-after", "30"}, {"x-quorvine-session-expires-at", "99"}}, std::move(body)};
        return client;
    }

    // Needs at least one recorded request. A dash stands for a request without a body.
    std::string last_request() const {
        return fmt::format("{} {} {}", sent.back().method, sent.back().url.target,
                           sent.back().body.value_or("-"));
    }

    platform::HttpsReply reply;
    std::vector<platform::HttpsRequest> sent;
    // The transport reads the reply at the time of the request, so a test can change it between
    // calls on the same client.
    const CommunityClient client = must(CommunityClient::create(
        {.base_url = "https://host.test/v1/",
         .app_version = "0.1.11",
         .os_version = "10 beta",
         .transport = [this](const platform::HttpsRequest& request) -> Result<platform::HttpsReply> {
             sent.push_back(request);
             return reply;
         }}));
};

// The message is the same for every code, so a failure that contains "words" is one that quotes
// the service.
std::string envelope(std::string_view code) {
    return fmt::format(R"({{"error":{{"code":"{}","message":"words"}}}})", code);
}

TEST(CommunityClient, NormalisesOrRefusesItsAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {" https://Host.test:443/a//\n", "https://Host.test/a"},
        {"https://127.0.0.1:+8443", "https://127.0.0.1:8443"},
        {" / ", "ベース URL が空です"},
        {"http://host?a", "ベース URL にクエリやフラグメントは含められません"},
        {"http://host", "接続先は HTTPS が必須です"},
        {"https://", "接続先は https:// で始まる必要があります"},
        {"https://me@host", "ベース URL のホスト部が不正です"},
        {"https:///a", "ベース URL のホスト部が不正です"},
        {"https://host:65536", "ベース URL のポート番号が不正です"},
        {"https://host:0", "ベース URL のポート番号が 0 です"},
        {"https://[::1]:1", "ベース URL のホスト名が不正です"},
    };
    for (const auto& [address, expected] : cases) {
        const auto client = CommunityClient::create({address});
        // An error of another type than ServiceUrlInvalid makes std::get throw, which fails the
        // test as well.
        EXPECT_EQ(client ? client->base_url() : std::get<ServiceUrlInvalid>(client.error()).text, expected);
    }
}

TEST(RiotId, IsTrimmedAndMeasuredInCharacters) {
    EXPECT_EQ(parse_riot_id("\u3000a b # JP1 "), "a b#JP1");
    // The name has 16 characters and the tag 5, the longest accepted, though in UTF-8 they take 48
    // and 15 bytes. The refused texts below have names of 2 and 17 characters, tags of 2 and 6, no
    // separator, or two.
    EXPECT_TRUE(parse_riot_id("あいうえおかきくけこさしすせそた#あいうえお"));
    for (const char* text : {"ab#JP1", "abcdefghijklmnopq#JP1", "abc#JP", "abc#123456", "abcJP1", "ab#c#JP1"})
        EXPECT_EQ(parse_riot_id(text), std::nullopt) << text;
}

TEST_F(CannedClient, WritesItsRequestsAsTheServiceExpects) {
    // The results are ignored here because only what reached the transport matters.
    client.post_auth_exchange(Secret("c"), Secret("v")).ignore();
    EXPECT_EQ(last_request(), R"(POST /v1/auth/exchange {"otc":"c","code_verifier":"v"})");
    // The exchange is made without a bearer token; the code and its verifier go in the body.
    EXPECT_FALSE(sent.back().bearer);
    EXPECT_EQ(sent.back().headers, (http::Headers{{"Accept", "application/json"},
                                                  {"Content-Type", "application/json; charset=utf-8"},
                                                  {"X-Quorvine-App-Version", "0.1.11"}}));

    client.get_api_me(token, true).ignore();
    EXPECT_EQ(last_request(), "GET /v1/api/me?touch=1 -");
    EXPECT_EQ(sent.back().bearer, token);
    EXPECT_FALSE(http::find_header(sent.back().headers, "Content-Type"));

    client.post_api_tactics(token, 7, "any \"id\"").ignore();
    EXPECT_EQ(last_request(), R"(POST /v1/api/tactics {"rid":7,"match_id":"any \"id\""})");
    EXPECT_EQ(sent.back().timeouts.receive, std::chrono::seconds(30));

    client.post_api_reviews_video(token, 7, match_id, "s", "v").ignore();
    EXPECT_EQ(last_request(),
              fmt::format(R"(POST /v1/api/reviews/video {{"match_id":"{}","rid":7,"scene":"s","video":"v"}})",
                          match_id));
    // A review with video is given 100 seconds to answer, against 30 for tactics.
    EXPECT_EQ(sent.back().timeouts.receive, std::chrono::seconds(100));

    // Emptied first, so that the check at the end proves that malformed input is refused before
    // anything is sent.
    sent.clear();
    EXPECT_EQ(failure_of(client.post_api_match(token, "../me")),
              ApiFailure(invalid_request("試合 ID の形が違います")));
    // This ID has the right length, but X is not a hexadecimal digit.
    EXPECT_FALSE(client.post_api_reviews(token, 7, "X" + match_id.substr(1)));
    EXPECT_FALSE(client.post_api_riot_ids_search(token, "no tag"));
    EXPECT_THAT(sent, IsEmpty());
}

TEST_F(CannedClient, SortsFailuresByStatusAndCode) {
    struct Case {
        std::uint16_t status;
        std::string body;
        ApiFailure failure;
        std::string sentence;
        std::string match_data_text;
    };
    const std::string general = "操作を完了できませんでした。";
    // A code counts only together with its status: "match_not_found" is a refusal of its own under
    // 404 but a plain invalid request under 400, and "maintenance" under 502 is a bad gateway. An
    // error whose message is null is not read for its code, so that 401 falls back to
    // Unauthorized. The 30 seconds are kept for a pending match, a rate limit and maintenance, but
    // not for a used-up quota.
    const Case cases[] = {
        {400, envelope("candidate_invalid"), Refusal{Kind::CandidateInvalid}, "候補の期限",
         "不正な要求です: candidate_invalid"},
        {400, envelope("match_not_found"), invalid_request("words"), "入力内容を", "不正な要求です: words"},
        {401, envelope("account_deleted"), Refusal{Kind::AccountDeleted}, "このアカウントは退会済み",
         "セッションが無効"},
        {401, R"({"error":{"code":"account_deleted","message":null}})", Refusal{Kind::Unauthorized},
         "ログインの期限", "セッションが無効"},
        {403, envelope("not_registered"), Refusal{Kind::NotRegistered}, "この Riot ID は",
         "通信またはサーバー障害です: Riot ID の登録"},
        {403, envelope("new"), network_or_server_error("HTTP 403 (new): words"), general, "通信または"},
        {404, envelope("match_not_found"), Refusal{Kind::MatchNotFound}, general, "試合が見つかりません"},
        {409, envelope("match_pending"), Refusal{Kind::MatchPending, 30}, general,
         "レート制限中です（retry_after=Some(30)）"},
        {429, envelope("review_quota"), Refusal{Kind::ReviewQuota}, "今月の", "不正な要求です: review_quota"},
        {429, "<html>", Refusal{Kind::RateLimited, 30}, "操作の回数が上限に達しました。30 秒ほど",
         "レート制限中"},
        {502, envelope("maintenance"), Refusal{Kind::BadGateway}, "Riot ID の確認先",
         "通信またはサーバー障害です: 試合データ"},
        {503, envelope("maintenance"), Refusal{Kind::Maintenance, 30}, "サーバーはメンテナンス中",
         "通信またはサーバー障害です: メンテナンス"},
        {503, "", network_or_server_error("HTTP 503 (): HTTP 503"), general, "通信または"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(failure_of(answering(row.status, row.body).post_api_history(token, 1)), row.failure);
        // Both texts are compared by their beginnings, so the rows hold only enough to tell them
        // apart.
        EXPECT_THAT(community_error_message(Api{row.failure}), StartsWith(row.sentence));
        EXPECT_THAT(match_data_error_text(to_match_data_error(row.failure)), StartsWith(row.match_data_text));
    }
}

TEST_F(CannedClient, KnowsWhatEachEndpointTakesForSuccess) {
    // A 401 that says the account is already deleted counts as a successful deletion, while a bare
    // 204 does not.
    EXPECT_TRUE(answering(401, envelope("account_deleted")).delete_api_me(token));
    EXPECT_FALSE(answering(204).delete_api_me(token));
    // A 204 has no body, so the new expiry comes from the header.
    EXPECT_EQ(must(answering(204).delete_api_riot_id(token, 1)), 99U);
    EXPECT_TRUE(
        std::holds_alternative<ReviewAccepted>(must(answering(202).post_api_reviews(token, 1, match_id))));
    // A 200 must carry a finished review; any other state is an error even though the body is
    // readable.
    EXPECT_EQ(failure_of(answering(200, R"({"state":"queued","rid":1,"review":null,"expires_at":1})")
                             .post_api_reviews(token, 1, match_id)),
              ApiFailure(network_or_server_error("AI レビューの応答の state が違います: queued")));

    EXPECT_EQ(failure_of(answering(200).post_api_admin_invites(token, 1, 1, "")),
              ApiFailure(network_or_server_error("招待コードの応答を処理できません (HTTP 200)")));
    EXPECT_EQ(failure_of(answering(400).post_api_admin_allowed_emails(token, "a", "")),
              ApiFailure(invalid_request("メールアドレスの入力が不正です")));
    // The body is empty, so the status alone makes this Forbidden. For the match history, a 403
    // with an unknown code was a server error.
    EXPECT_EQ(failure_of(answering(403).delete_api_admin_allowed_email(token, 1)),
              ApiFailure(Refusal{Kind::Forbidden}));
}

TEST_F(CannedClient, NeverQuotesATokenAndBuildsNoHugeTree) {
    // The user is a string where an object belongs. The error names the type that it met in place
    // of the value, which could be a secret.
    const auto exchange = answering(200, R"({"user":"se\"cret"})").post_auth_exchange(token, token);
    EXPECT_THAT(
        to_match_data_error(exchange.error()).message,
        StartsWith("サーバーの応答を読めません: invalid type: string, expected struct CommunityUser"));

    // The finished body is well-formed JSON of about 2 MB with 1,000,001 numbers in its array, so
    // its syntax is not what gets it refused.
    std::string body = R"({"expires_at":1,"data":[0)";
    for (int i = 0; i < 1'000'000; ++i)
        body += ",0";
    EXPECT_FALSE(answering(200, body + "]}").post_api_match(token, match_id));
}

using ServedClient = ManagerFixture;

TEST_F(ServedClient, ReadsEverythingAboutMatches) {
    const auto history = standin::sample_history(user.riot_ids[0], 5, now);
    for (const standin::Match& match : history)
        service.add_match(match);
    // The sample history ends with the newest match, whereas the service lists that one first.
    const standin::Match& newest = history.back();
    const CommunityClient& client = manager->client();
    const Secret bearer = service.open_session(user.id).token;

    EXPECT_EQ(must(client.post_api_history(bearer, 1)).matches.at(0).match_id, newest.id);
    EXPECT_EQ(must(client.post_api_stored_matches(bearer, 1)).data.items().size(), 5U);
    EXPECT_EQ(must(client.post_api_rank_history(bearer, 1)).data[0]["match_id"], newest.id);
    EXPECT_EQ(must(client.post_api_match(bearer, newest.id)).data["rounds"].items().size(),
              newest.rounds.size());

    // The match has to be reviewed at once: had the reply been ReviewAccepted, std::get would
    // throw.
    const json::Value review =
        std::get<ReviewDoneBody>(must(client.post_api_reviews(bearer, 1, newest.id))).review;
    EXPECT_EQ(review["facts"].items().size(), newest.rounds.size());
    must(client.post_api_reviews_video(bearer, 1, newest.id, "r2-e1",
                                       base64_encode(standin::smallest_vp8_webm())));
    EXPECT_EQ(must(client.post_api_tactics(bearer, 1, newest.id)).data["tactical"]["r2-e1"]["round"], 2);

    // The user owns this second Riot ID too, but the matches were made for the first.
    EXPECT_EQ(failure_of(client.post_api_tactics(bearer, 2, newest.id)),
              ApiFailure(Refusal{Kind::NotParticipant}));
    // The service never issued this token, unlike the bearer above.
    EXPECT_EQ(failure_of(client.post_api_history(token, 1)), ApiFailure(Refusal{Kind::Unauthorized}));
}

} // namespace
} // namespace quorvine::auth
