/*
 * Runs passes of the daily sync against the in-process service and checks what reaches the disk,
 * what is reported and how many requests are made. Two clocks are moved by hand: `now` decides
 * whether a day has gone by, and `monotonic_now` measures the shorter waits between syncs and
 * after refusals. The last test leaves the sync aside and checks those waits on single requests.
 */
#include "account/match_data_requester.hpp"
#include "account/sync/daily_sync.hpp"
#include "account/workflow_fixture.hpp"
#include "base/text.hpp"
#include "library/accounts/account_data.hpp"
#include "library/layout.hpp"
#include "platform/file_faults.hpp"
#include "platform/files.hpp"

namespace quorvine::account {
namespace {

using namespace std::chrono_literals;
using enum auth::MatchDataError::Kind;
using test::must;

class DailySyncTest : public WorkflowTest {
protected:
    DailySyncTest() {
        for (const standin::Match& match : standin::sample_history(self, 6, now.unix_seconds))
            service.add_match(match);
    }

    // Empty when the pass ran no sync, so `EXPECT_FALSE(run())` means that none took place, not
    // that one failed. Where a sync is expected, `value()` throws if there was none.
    std::optional<SyncRan> run() {
        const DailySyncOutcome outcome = sync->daily_sync(services, now);
        return std::holds_alternative<SyncRan>(outcome) ? std::optional(std::get<SyncRan>(outcome))
                                                        : std::nullopt;
    }

    // A new object has none of the old one's memory, as after a restart; only the files carry
    // over.
    std::unique_ptr<DailySync> new_sync() {
        return std::make_unique<DailySync>([this] { return monotonic_now; });
    }

    std::unique_ptr<DailySync> sync = new_sync();
};

TEST_F(DailySyncTest, EachRiotIdIsFetchedOnceADayAlsoAcrossARestart) {
    EXPECT_TRUE(run().value().selected);
    EXPECT_EQ(library::load_match_list(user_dir.dir, self.puuid).size(), 6u);
    const records::RankHistory ranks = library::load_rank_history(user_dir.dir, self.puuid);
    EXPECT_EQ(ranks.checked_at, "2026-09-21T14:13:20Z");
    EXPECT_GT(ranks.points.at(0).date, ranks.points.at(1).date);

    // The other Riot ID is fetched too, but only 65 seconds after the selected one: nothing runs
    // at 64.
    monotonic_now += 64s;
    EXPECT_FALSE(run());
    monotonic_now += 1s;
    EXPECT_FALSE(run().value().selected);

    sync = new_sync();
    // One second short of a day. The new object remembers no sync, so what holds it back must have
    // been saved.
    now = now + 86'399s;
    EXPECT_FALSE(run());
    now = now + 1s;
    EXPECT_TRUE(run());
    // One request for each of the two Riot IDs on the first day, and one after the day has passed.
    EXPECT_EQ(requests_to("/api/stored-matches"), 3);
}

TEST_F(DailySyncTest, ADayOfFailuresOrOmissionsLosesNothing) {
    run();
    const records::RankHistory before = library::load_rank_history(user_dir.dir, self.puuid);
    for (const standin::Fault& fault :
         {standin::Fault{.path = "/api/", .status = 502},
          {.path = "/api/", .status = 200, .body = R"({"data": 7, "expires_at": 1900000000})"}}) {
        // These faults have no count and would go on answering, so the previous one has to go
        // before the next is added.
        service.clear_faults();
        service.add_fault(fault);
        now = now + 24h;
        EXPECT_TRUE(run().value().error);
        // A failed sync is not repeated by the very next pass.
        EXPECT_FALSE(run());
    }
    EXPECT_EQ(library::load_rank_history(user_dir.dir, self.puuid).points, before.points);
    EXPECT_EQ(library::load_rank_history(user_dir.dir, self.puuid).checked_at, before.checked_at);

    service.clear_faults();
    // The reply lists one new match and omits the six stored ones. They must be kept, which makes
    // seven, and the empty start time must not get the new match thrown out.
    service.add_fault(
        {.path = "/api/stored-matches",
         .status = 200,
         .body = fmt::format(
             R"({{"data": [{{"meta": {{"id": "{}", "started_at": ""}}, "stats": {{"puuid": "{}"}}}}], "expires_at": 1900000000}})",
             standin::uuid_from("new"), self.puuid)});
    now = now + 24h;
    EXPECT_FALSE(run().value().error);
    EXPECT_EQ(library::load_match_list(user_dir.dir, self.puuid).size(), 7u);
}

TEST_F(DailySyncTest, ADamagedArchiveIsReportedAndLeftAlone) {
    const Path archive = library::account_stored_archive_path(user_dir.dir, self.puuid);
    must(platform::create_folders(archive.parent_path()));
    must(platform::write_file(archive, "[{"));
    EXPECT_THAT(run().value().error.value().message,
                testing::StartsWith("試合データのキャッシュを読み書きできません（ディスク）: "));
    EXPECT_EQ(must(platform::read_file(archive)), "[{");
    // The two downloads do not depend on each other: the rank history is still requested when the
    // match archive cannot be read.
    EXPECT_EQ(requests_to("/api/rank-history"), 1);
}

// A disk that refuses every save makes each pass's sync fail the same way: each download's failure is told
// once, and again after a sync that went well.
TEST_F(DailySyncTest, AFailureThatRepeatsEachPassIsToldOnceUntilItChanges) {
    const auto told_lines = [&](int passes) {
        testing::internal::CaptureStderr();
        {
            // Every flush fails from the first one on, until the end of this block. Saving works
            // again before the log is read.
            const platform::FileFaults refused(1, platform::FileFaults::Mode::ForGood,
                                               platform::FileFaults::Target::FailedFlushes);
            // The test moves neither clock between passes, yet each pass has to run a sync and
            // report its error.
            for (int pass = 0; pass < passes; ++pass)
                EXPECT_TRUE(run().value().error);
        }
        const std::string log = testing::internal::GetCapturedStderr();
        std::vector<std::string> lines;
        // Only the part before the colon is kept, which names the download; the cause after it is
        // left out of the comparison.
        for (const std::string_view line : split(log, "\n"))
            if (line.find("を取れない: ") != std::string_view::npos)
                lines.emplace_back(line.substr(0, line.find(':')));
        return lines;
    };
    EXPECT_THAT(told_lines(3), testing::ElementsAre("保存済みの成績を取れない", "ランク履歴を取れない"));
    // The same sync object still remembers what it told, so two more failing passes add no line.
    EXPECT_THAT(told_lines(2), testing::IsEmpty());

    // A sync that succeeds makes the next failure news again. It also settles the day, so the
    // clock has to move on before another sync is due.
    EXPECT_FALSE(run().value().error);
    now = now + 24h;
    EXPECT_THAT(told_lines(2), testing::ElementsAre("保存済みの成績を取れない", "ランク履歴を取れない"));
}

TEST_F(DailySyncTest, ARevokedSessionEndsTheSyncAtOnce) {
    service.revoke_sessions();
    EXPECT_TRUE(run().value().session_invalid);
    EXPECT_EQ(requests_to("/api/rank-history"), 0);
    // Asked directly, because `run` gives the same empty result for a sync that is not due and for
    // a user who is not signed in.
    EXPECT_TRUE(std::holds_alternative<SyncNotSignedIn>(sync->daily_sync(services, now)));
}

TEST_F(DailySyncTest, SomeRefusalsHoldBackEveryRequestForAWhile) {
    const MatchDataRequester requester(services, self.puuid);
    // Each refusal with the wait it must cause. A requested 100 seconds becomes 120, and 100,000
    // is capped at 3600. A 429 that names no time still costs 72 seconds, while a 409 causes no
    // wait even though it names one.
    const std::pair<standin::Fault, std::chrono::seconds> cases[] = {
        {{.status = 429}, 72s},
        {{.status = 429, .retry_after = 100'000}, 3600s},
        {{.status = 503, .code = "maintenance", .retry_after = 100}, 120s},
        {{.status = 503, .code = "maintenance"}, 0s},
        {{.status = 409, .code = "match_pending", .retry_after = 100}, 0s},
    };
    for (const auto& [fault, wait] : cases) {
        service.add_fault(fault);
        EXPECT_FALSE(requester.request_match_history());
        // With the fault gone the service would answer, so a refusal from here on can only come
        // from the wait kept on this side.
        service.clear_faults();
        if (wait > 0s) {
            monotonic_now += wait - 400ms;
            // The wait also covers a kind of request that was not itself refused. The 0.4 seconds
            // left are rounded up to 1.
            EXPECT_EQ(requester.request_rank_history().error(),
                      (auth::MatchDataError{UpstreamRateLimited, "", 1}));
            monotonic_now += 400ms;
        }
        EXPECT_TRUE(requester.request_match_history()) << fault.status;
    }
}

} // namespace
} // namespace quorvine::account
