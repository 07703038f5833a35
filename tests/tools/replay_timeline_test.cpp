/*
 * Reads replays through the separate KivraReplay program, installed into a scratch folder, and
 * checks the timelines and errors that come back. The tool's tracks carry player ids, which the
 * reader replaces with positions in the match that the request fetches. A shared request is
 * changed step by step to show when a remembered timeline is reused, when other players, a second
 * reader or a changing file are refused, and how a tool that does not end is stopped.
 */
#include "platform/files.hpp"
#include "support/testing.hpp"
#include "tools/replay_timeline.hpp"

#include <future>

namespace quorvine::tools {
namespace {

using namespace std::chrono_literals;
using test::error_of;
using test::must;
using testing::StartsWith;

const std::string match_id = "0a1b2c3d-0000-4000-8000-123456789abc";
const auto unreadable = StartsWith("ダウンロード済みリプレイを読み取れませんでした。");
const auto postponed = StartsWith("ダウンロード済みリプレイの解析は、");

class ReplayTest : public testing::Test {
protected:
    ReplayTest() {
        // Puts the program where the tool is expected, because the empty source given to the
        // reader offers no download.
        const Path installed = replay_tool(folder.path(), {}).executable;
        must(platform::create_folders(installed.parent_path()));
        std::filesystem::copy_file(test::built_program("KivraReplay"), installed);
    }

    Path write_replay(std::string_view content) {
        return folder.write("VALORANT/Saved/Demos/" + match_id + ".vrf", content);
    }

    json::Value match() const {
        // The entry without an id is skipped in the numbering: anna becomes p0 and ben p1, which
        // also gives the player count of 2.
        const json::Array players = {json::Object{{"puuid", "anna"}}, json::Object{},
                                     json::Object{{"puuid", "ben"}}};
        return json::Object{{"metadata", json::Object{{"matchid", match_id}}},
                            {"players", json::Object{{"all_players", players}}}};
    }

    test::ScratchFolder folder;
    ReplayReader reader{folder.path(), {}};
    ReplayRequest request{
        .replay = write_replay(R"({"tracks":{"ben":[],"anna":[]}})"),
        .match_id = match_id,
        .player_count = 2,
        .may_continue = [] { return true; },
        .fetch_match = [this] { return match(); },
    };
};

TEST_F(ReplayTest, FindsAReplayOnlyByACanonicalId) {
    EXPECT_EQ(downloaded_replay_path(folder.path(), match_id), request.replay);
    // This path would lead back to the existing file, so it is the form of the id that is refused.
    EXPECT_FALSE(downloaded_replay_path(folder.path(), "../Demos/" + match_id));
    EXPECT_FALSE(downloaded_replay_path(folder / "elsewhere", match_id));
}

TEST_F(ReplayTest, RemembersATimelineUntilTheFileOrTheAccountChanges) {
    const std::string timeline = R"({"tracks":{"p1":[],"p0":[]}})";
    EXPECT_EQ(must(reader.read_replay_timeline(request)), timeline);

    // From here on a new reading would be postponed, so a timeline that still comes back must be
    // the remembered one.
    request.may_continue = [] { return false; };
    EXPECT_EQ(must(reader.read_replay_timeline(request)), timeline);
    ++request.scope_generation;
    EXPECT_THAT(error_of(reader.read_replay_timeline(request)), postponed);
    // Back to the first account, so that the next refusal is due to the changed file alone.
    --request.scope_generation;
    write_replay("{}");
    EXPECT_THAT(error_of(reader.read_replay_timeline(request)), postponed);
}

TEST_F(ReplayTest, RefusesOtherPlayersABrokenReplayAndOneThatChanges) {
    // The replay has tracks for two players, so a request for three does not fit it.
    request.player_count = 3;
    EXPECT_THAT(error_of(reader.read_replay_timeline(request)), unreadable);
    request.player_count = 2;

    request.fetch_match = [this] {
        // This runs while the outer read waits for its match. The inner read has to be turned away
        // at once, as waiting for the outer one would block both for good.
        EXPECT_THAT(error_of(std::async([this] { return reader.read_replay_timeline(request); }).get()),
                    StartsWith("別のリプレイを読み込み中です。"));
        // The file changes under the outer read, which must then not return a timeline.
        write_replay("[]");
        return match();
    };
    EXPECT_THAT(error_of(reader.read_replay_timeline(request)), unreadable);

    request.fetch_match = [this] { return match(); };
    write_replay("broken");
    EXPECT_THAT(error_of(reader.read_replay_timeline(request)), unreadable);
}

TEST_F(ReplayTest, AReaderThatNeverEndsIsStoppedByTheTimeLimitOrTheGame) {
    write_replay("endless");
    // The request still allows going on here, so it is the limit of one millisecond that ends the
    // tool.
    EXPECT_THAT(error_of(ReplayReader(folder.path(), {}, 1ms).read_replay_timeline(request)), unreadable);

    // Yes to three questions and no from the fourth, so that the refusal comes after the reading
    // was allowed to begin.
    request.may_continue = [asked = 0]() mutable { return ++asked < 4; };
    EXPECT_THAT(error_of(reader.read_replay_timeline(request)), postponed);
}

TEST_F(ReplayTest, ABuildWithoutAToolSourceSaysSo) {
    EXPECT_THAT(error_of(ReplayReader(folder / "empty", {}).read_replay_timeline(request)),
                StartsWith("リプレイ読込ツールを用意できませんでした。"));
}

} // namespace
} // namespace quorvine::tools
