/*
 * Goes through the routes one by one: the embedded web pages, the views of an account, orders to
 * the desktop, preferences, preparation and deletion of media. A row for expect names the request,
 * the status, whether the connection is kept, the body and the last call that reached the fakes,
 * so it shows both the answer and how far the request got. Hooks in the call log change the
 * account, block or throw in the middle of a call. The last test checks the parser of deletion
 * requests without a server.
 */
#include "server/assets.hpp"
#include "server/media_requests.hpp"
#include "server/server_fixture.hpp"

#include <future>

namespace quorvine::test {
namespace {

using Routes = RunningServer;

const std::string ok = R"({"ok":true})";
const std::string desktop = "POST /api/desktop";
const std::string review = "POST /api/desktop/review-video";
const std::string prefs = "PUT /api/prefs";
const std::string prepare = "POST /api/media/prepare";
const std::string deletion = "POST /api/media/delete";

std::string error(std::string_view text) {
    // The text is inserted without escaping, so it must not contain quotes or backslashes.
    return fmt::format(R"({{"error":"{}"}})", text);
}

const std::string scope_changed = error("account_scope_changed");

std::string community(std::string_view operation) {
    // $GENERATION stays in the text until the request is filled in, so the order carries the
    // generation that is current at that time.
    return fmt::format(R"({{"action":"community","generation":$GENERATION,"operation":{}}})", operation);
}

const std::string short_video =
    community(R"({"type":"review_video","match_id":"m","scene":"s","video":"QQ"})");

std::string padded(std::string text, std::size_t size) {
    // Spaces after a JSON value are allowed, so a valid order can be brought to an exact size. A
    // text longer than the size would be cut.
    text.resize(size, ' ');
    return text;
}

TEST_F(Routes, TheWebApplicationIsServedFromTheProgram) {
    const std::string page(server::embedded_asset("dashboard.html").value());
    // These addresses all give the same page; the page's own file name, further down, does not.
    for (const char* path : {"/", "/next", "/index.html?t=1", "/recordings"})
        expect({{get(path), 200, keeps, page}});

    std::size_t images = 0;
    RawClient client = connect();
    // Goes through the embedded files themselves, so a new one is covered without a change here. A
    // webp image must begin like one; any other file must be mentioned in the page by its address,
    // or it would be shipped without being used there.
    for (const EmbeddedFile& file : server::web_files()) {
        if (file.name == "dashboard.html")
            continue;
        const Reply reply = client.exchange(filled(get(fmt::format("/{}", file.name))));
        EXPECT_TRUE(reply.status == 200 && reply.body == file.bytes) << file.name;
        if (reply.header("Content-Type") == "image/webp")
            images += reply.body.starts_with("RIFF") ? 1 : 0;
        else
            EXPECT_THAT(page, testing::HasSubstr(fmt::format("\"/{}\"", file.name)));
    }
    // Has to be updated whenever an image is added or removed.
    EXPECT_EQ(images, 277U);
    EXPECT_EQ(client.exchange(filled(get("/"))).header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(client.exchange(filled(get("/player.js"))).header("Content-Type"),
              "text/javascript; charset=utf-8");

    // The last name is well formed but belongs to no image, hence 404. The names in the next loop
    // break the form itself, by a capital, a second dot, another extension or being empty, and
    // give 400.
    for (const char* path :
         {"/dashboard.html", "/Index.html", "/api/dashboard/", "/dashboard-art/rank-2.webp"})
        expect({{get(path), 404, keeps}});
    for (const std::string name : {"", ".webp", "Agent-jett.webp", "a.b.webp", "a.png"})
        expect({{get("/dashboard-art/" + name), 400, closes}});
}

TEST_F(Routes, ViewsAreForTheCurrentAccount) {
    // The query counts when it starts with generation=, and then all that follows must be the
    // number. So x&generation=99 is ignored, while the right number followed by &x gives 409. A
    // plus sign before the number is accepted.
    expect({
        {get("/api/desktop"), 200, keeps, R"({"a":[],"z":"録画\n"})"},
        {get("/api/dashboard?x"), 200, keeps, R"(["dashboard",$GENERATION])", "dashboard"},
        {get("/api/matches"), 200, keeps, R"(["matches",$GENERATION])", "matches"},
        {get("/api/killreel/status"), 409, closes, scope_changed},
        {get("/api/prefs?generation=+$GENERATION"), 200, keeps, R"("prefs")", "load"},
        {get("/api/prefs?x&generation=99"), 200, keeps, R"("prefs")", "load"},
        {get("/api/prefs?generation=99"), 409, closes, scope_changed},
        {get("/api/prefs?generation=$GENERATION&x"), 409, closes, scope_changed},
    });
}

TEST_F(Routes, AChangeOfAccountAnswersAViewWithoutWaitingForIt) {
    std::promise<void> release;
    calls.during_calls([released = release.get_future().share()](auto) { released.wait(); });
    RawClient client = connect(get("/api/dashboard"));
    // The log is written before the hook waits, so from here on the call is known to be in
    // progress.
    ASSERT_TRUE(eventually([&] { return calls.take() == "dashboard"; }));

    change_account();
    // The call is still held at this point, so the answer cannot have come from it.
    const Reply reply = client.read_reply();
    EXPECT_EQ(reply.status, 409);
    EXPECT_EQ(reply.body, scope_changed);
    release.set_value();
    // The late result of the call must not follow the 409; the connection just ends.
    EXPECT_EQ(client.read_rest(), "");
}

TEST_F(Routes, NothingOfAnAccountIsSentOnceItHasGone) {
    media.write("a", "video");
    // Each call changes the account from within, after the request was admitted. What the call
    // then returns belongs to the previous account and must not be sent.
    calls.during_calls([&](auto) { change_account(); });
    expect({{get("/api/matches"), 409, closes, scope_changed, "matches"},
            {get("/api/prefs"), 409, closes, scope_changed, "load"},
            {get("/video/a"), 409, closes, scope_changed, "video a"},
            {with_body(prefs, "{}"), 409, closes, scope_changed, "save"},
            {with_body(prepare, R"({"src":"/video/a"})"), 409, keeps, error("中止"), "prepare a"}});
    expect({{with_body(review, short_video), 409, keeps,
             error("アカウントの状態が変わりました。もう一度操作してください。"), "review_video"}});
    // Logging out succeeds although the account changes during the call, unlike the review order
    // just above.
    expect({{with_body(desktop, community(R"({"type":"logout"})")), 200, keeps, ok, "logout"}});
}

TEST_F(Routes, ABodyIsJudgedBeforeItIsRead) {
    const std::string check = R"({"action":"check_update"})";
    // Rows with announce send the head and no body, so their answers can rest on the head alone.
    // The limits are 4096 bytes for orders, 2 MiB for a review and 65,536 for preferences.
    // 18446744073709551617 is 2^64 + 1 and would pass as 1 if it wrapped around. Opening the
    // settings ignores the body, so even a length of "many" is tolerated. A missing JSON type
    // gives 403 before the unknown route would give 404.
    expect({
        {with_body(desktop, padded(check, 4096), ""), 200, keeps, ok, check},
        {announce(desktop, "4097"), 400, closes},
        {announce(desktop, "0"), 400, closes},
        {announce(desktop, "18446744073709551617"), 400, closes},
        {with_body(review, padded(filled(short_video), 2 << 20)), 200, keeps, R"({"data":2,"ok":true})",
         "review_video"},
        {announce(review, "2097153"), 400, closes},
        {announce(prepare, "4097"), 400, closes},
        {announce("POST /api/open-settings", "many", ""), 200, keeps, ok},
        {announce("POST /api/open-settings", "+3", "") + "abc", 200, keeps, ok},
        {announce("POST /api/open-settings", "4097"), 403, closes},
        {with_body("POST /api/prefs", "{}", "Content-Type: Application/JSON; charset=utf-8\r\n"), 200, keeps,
         "{}", "save"},
        {announce(prefs, "2", "Content-Type: text/plain\r\n"), 403, closes},
        {announce(prefs, "65537"), 403, closes},
        {announce(deletion, "2", ""), 403, closes},
        {announce("POST /api/killreel", "4097"), 403, closes},
        {announce("PUT /api/desktop", "2"), 404, closes},
        {announce("POST /video/a", "2"), 404, closes},
        {announce("POST /video/a", "2", ""), 403, closes},
    });

    // Without a desktop bridge its routes do not exist, so a length of 0 gives 404 here and not
    // 400. A video in an old format is served as it is, since there is nobody to name a playable
    // copy.
    restart(nullptr);
    media.write("a.old", "source");
    expect({{announce(desktop, "0"), 404, closes},
            {announce(prepare, "2"), 404, closes},
            {get("/api/desktop"), 404, keeps},
            {get("/video/a.old"), 200, keeps, "source", "video a.old"}});
}

TEST_F(Routes, OrdersReachTheDesktopOnlyWhenWellFormed) {
    // The log shows the order as understood: the unknown member x is gone and the keys are sorted.
    // A review is accepted on its own route alone, and that route takes nothing else. In the
    // prepare rows the last call tells how far it got: "prepare a" replaces the lookup of the
    // clip, while an unknown video stops at the lookup.
    expect({
        {with_body(desktop, R"({"switch":true,"x":[],"action":"login"} )"), 200, keeps, ok,
         R"({"action":"login","switch":true})"},
        {with_body(desktop, R"({"action":"logout"})"), 409, keeps, error("不可"), R"({"action":"logout"})"},
        {with_body(desktop, community(R"({"type":"admin_create_invite","seats":1,"hours":24})")), 200, keeps,
         ok, "admin_create_invite"},
        {with_body(desktop, community(R"({"type":"confirm_age"})")), 409, keeps, error("不可"),
         "confirm_age"},
        {with_body(desktop, short_video), 400, keeps},
        {with_body(review, community(R"({"type":"logout"})")), 400, keeps},
        {with_body(review, R"({"action":"choose_save_dir"})"), 400, keeps},
        {with_body(desktop, community(R"({"type":"select_riot_id"})")), 400, keeps},
        {with_body(prepare, R"({"src":"/clip/a/2"})"), 200, keeps, ok, "prepare a"},
        {with_body(prepare, R"({"src":"/video/unknown"})"), 404, keeps, "", "video unknown"},
    });
    // Strict parsing: a missing or repeated member, a wrong capital, a second value after the
    // first, 50.0 for an integer and 4294967296, one more than 32 bits hold, are all refused.
    for (const char* body :
         {R"({"action":"login"})", R"({"action":"Login","switch":false})", R"({"switch":false})",
          R"({"action":"logout","action":"logout"})", R"({"action":"logout"}{})",
          R"({"action":"set_storage_limit","gb":50.0})", R"({"action":"set_storage_limit","gb":4294967296})",
          R"({"action":"set_storage_limit","gb":1,"gb":1})",
          R"({"action":"set_guest_theme","theme":"Dark"})"})
        expect({{with_body(desktop, body), 400, keeps}});
    // Here a body that cannot be read counts like an address with nothing to play, so the answer
    // is 404 instead of 400.
    for (const char* body :
         {"x", R"({"src":"/thumb/a"})", R"({"src":"/video/../a"})", R"({"src":"/video/c:a"})"})
        expect({{with_body(prepare, body), 404, keeps}});
}

TEST_F(Routes, PreferencesAreSavedForTheAccountThatThePageSaw) {
    // scope_generation is removed before saving, as the echoed {"a":1} shows. A stale number or a
    // string is refused without reaching the library. The bare digits have no generation to
    // compare, so they get through and choose the kind of error that the fake returns.
    expect({
        {with_body(prefs, R"({"scope_generation":$GENERATION,"a":1})"), 200, keeps, R"({"a":1})", "save"},
        {with_body(prefs, R"({"scope_generation":99})"), 409, closes, scope_changed},
        {with_body(prefs, R"({"scope_generation":"$GENERATION"})"), 409, closes, scope_changed},
        {with_body(prefs, "{"), 400, keeps, error("指定が正しくありません（JSON）")},
        {with_body(prefs, "0"), 401, keeps, error("unauthorized"), "save"},
        {with_body(prefs, "1"), 409, closes, scope_changed, "save"},
        {with_body(prefs, "2"), 400, keeps, error("why"), "save"},
        {with_body(prefs, "3"), 500, closes, error("why"), "save"},
    });
}

TEST_F(Routes, KillreelsAndDeletionsSayWhyTheyAreRefused) {
    const std::string killreel = "POST /api/killreel";
    // The generation goes in unquoted, so -1 fails as a malformed request with 400, whereas 99 is
    // well formed, reaches the library and is refused there with 409.
    const auto deleting = [&](std::string_view id, std::string_view generation = "$GENERATION") {
        return with_body(deletion,
                         fmt::format(R"({{"source":"/video/{}","generation":{}}})", id, generation));
    };
    expect({
        {with_body(killreel, R"({"match_id":"a"})"), 200, keeps, R"({"started":true})", "start a"},
        {with_body(killreel, R"({"match_id":"busy"})"), 400, keeps, error("作成中"), "start busy"},
        {with_body(killreel, "{"), 400, keeps, error("指定が正しくありません（JSON）")},
        {with_body(killreel, R"({"match_id":"a..b"})"), 400, keeps,
         error("指定が正しくありません（match_id）")},
        {with_body(killreel, R"(["a"])"), 400, keeps, error("指定が正しくありません（match_id）")},
        {deleting("a"), 200, keeps, ok, "delete a"},
        {deleting("a", "-1"), 400, keeps, error("削除する動画の指定が正しくありません。")},
        {deleting("a", "99"), 409, keeps, error("アカウントの状態が変わりました。画面を開き直してください。"),
         "delete a"},
        {deleting("unknown"), 404, keeps, error("削除する動画が見つかりません。"), "delete unknown"},
    });
    // Checked apart from the table because just a part of the message is compared.
    EXPECT_THAT(connect(deleting("busy")).read_reply().body, testing::HasSubstr("VALORANT を閉じ"));
}

TEST_F(Routes, AnExceptionEndsWithItsRequest) {
    calls.during_calls([](const std::string& call) {
        // Looking up the video is let through, as preparing does that first; otherwise the
        // exception would not come from the preparation itself.
        if (!call.starts_with("video"))
            throw std::runtime_error("broken");
    });
    // A view passes on the text of the exception and closes, while the orders answer with a fixed
    // message and keep the connection. The bodies for prepare and delete are arrays, which are
    // accepted with the members in their order.
    expect({
        {get("/api/dashboard"), 500, closes, error("internal_task_error: broken"), "dashboard"},
        {with_body(review, short_video), 409, keeps, error("アカウントを操作できませんでした。"),
         "review_video"},
        {with_body(prepare, R"(["/video/a"])"), 409, keeps, error("動画の再生を準備できませんでした。"),
         "prepare a"},
        {with_body(deletion, R"(["/video/a",1,null])"), 500, keeps,
         error("動画を削除できませんでした。動画を開いているアプリがあれば閉じてからお試しください。"),
         "delete a"},
    });
}

TEST(MediaDeleteRequest, NamesExactlyOneItem) {
    using enum library::MediaKind::Kind;
    // A round of null is the same as none, and round 5 turns a video into Round 5, but round 0 is
    // refused. A round does not go with a clip or a killreel, and imported goes with a killreel
    // alone and must be a boolean. Thumbnails cannot be deleted.
    const std::pair<std::string_view, std::optional<library::MediaKind>> cases[] = {
        {R"("/video/a%20b","round":null,"force":true)", {{Video}}},
        {R"("/video/a%20b","round":5)", {{Round, 5}}},
        {R"("/clip/a%20b/4294967295")", {{Clip, 4294967295}}},
        {R"("/medal-clip/a%20b/007")", {{MedalClip, 7}}},
        {R"("/killreel/a%20b","imported":true)", {{Killreel, 0, true}}},
        {R"("/video/a","round":0)", {}},
        {R"("/video/a","imported":true)", {}},
        {R"("/clip/a/1","round":1)", {}},
        {R"("/killreel/a","round":1)", {}},
        {R"("/killreel/a","imported":null)", {}},
        {R"("/thumb/a")", {}},
        {R"("/video/..%2Fa")", {}},
    };
    for (const auto& [members, kind] : cases) {
        const auto target =
            server::check_media_delete_request(fmt::format(R"({{"generation":3,"source":{}}})", members));
        // The accepted cases all use the id a%20b, so the target must hold it decoded as "a b".
        // Where no kind is given, the request has to be refused as a whole.
        EXPECT_EQ(target, kind ? std::optional(server::MediaDeleteTarget{"a b", *kind, 3}) : std::nullopt)
            << members;
    }
}

} // namespace
} // namespace quorvine::test
