/*
 * Tests what the signed-in account gets to see: the listing, the paths of media files, the
 * dashboard and the status counts. A test writes records, signs in and asks the backend, which
 * combines the match record with the account's attribution, the owners file and the files on disk.
 * Signing in starts a new generation, and a view asked for in an outdated one is refused. Files
 * changed after the sign-in show up in the next call, so a test can edit and ask again with the
 * same backend.
 */
#include "library/backend/backend.hpp"
#include "library/matches/mode_filter_state.hpp"
#include "library/scope/scoped_recordings.hpp"
#include "library/scratch_library.hpp"
#include "library/views/dashboard_view.hpp"

namespace quorvine::library {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

class Views : public testing::Test, public ScratchLibrary {
protected:
    Backend backend{store};

    json::Value listing() { return must(json::parse(backend.matches())); }

    std::vector<std::string> listed_ids() {
        std::vector<std::string> ids;
        const json::Value entries = listing();
        for (const json::Value& entry : entries.items())
            ids.push_back(entry["id"].as_string().value());
        return ids;
    }

    /// Gives the files in the order of `resolved`.
    std::vector<Path> add_all_media(const std::string& id) {
        const Path clip = put(clips_dir(store) / (id + "_clip_1_2k.mp4"));
        // The record does not name this clip's thumbnail. It is found from the clip's path:
        // medal/game/a.mp4 leads to medal/Thumbnails/a.jpg.
        const Path medal = scratch.write("medal/game/" + id + ".mp4", "");
        edit_record(id, [&](auto& record) {
            record.clips = {{.file = to_utf8(clip)}};
            // The 7 is an entry of the wrong type at index 1, and asking for it must give nothing.
            record.extra["medal_clips"] = json::Array{json::Object{{"file", to_utf8(medal)}}, 7};
        });
        return {scratch / ("videos/" + id + ".mp4"),
                put(thumbnail_path(store, id)),
                put(highlight_thumbs_dir(store) / (id + "_1250.jpg")),
                clip,
                medal,
                scratch.write("medal/Thumbnails/" + id + ".jpg", ""),
                put(killreel_path(store, id))};
    }

    std::vector<Path> resolved(const std::string& id) {
        std::vector<Path> found;
        // What does not resolve is left out, so one missing file makes the result shorter, and an
        // account without access gets an empty one.
        for (const std::optional<Path>& path :
             {backend.video_file(id), backend.thumbnail_file(id), backend.highlight_thumbnail_file(id, 1250),
              backend.clip_file(id, 0), backend.medal_clip_file(id, 0, false),
              backend.medal_clip_file(id, 0, true), backend.killreel_file(id)})
            if (path)
                found.push_back(*path);
        return found;
    }
};

TEST_F(Views, OneAccountNeverSeesOrResolvesAnothersMedia) {
    const std::vector<Player> players{alice, alice_alt, bob};
    std::map<std::string, std::vector<Path>> media;
    for (const Player& player : players) {
        // The puuid doubles as the recording id, so an id tells whose recording it is.
        add_verified(player.puuid, player);
        media[player.puuid] = add_all_media(player.puuid);
    }

    for (const Player& viewer : players) {
        sign_in(viewer);
        EXPECT_THAT(listed_ids(), ElementsAre(viewer.puuid));
        for (const auto& [id, files] : media) {
            // Viewers also ask for the others' ids directly, since the listing would not show
            // whether a known id opens a file. alice and alice_alt share a user folder, so the
            // folder alone cannot decide.
            EXPECT_EQ(resolved(id), id == viewer.puuid ? files : std::vector<Path>());
            EXPECT_EQ(backend.dashboard().find(id) != std::string::npos, id == viewer.puuid);
        }
    }

    scope->replace_scope_state(auth::LoggedOut{});
    EXPECT_THAT(listed_ids(), IsEmpty());
    EXPECT_THAT(resolved(bob.puuid), IsEmpty());
}

TEST_F(Views, ShowOnlyWhatIsOwnedVerifiedCommittedAndStaying) {
    // All six start out visible, and all but the first are then spoiled in one way each.
    for (const char* id : {"shown", "taken", "tentative", "mismatch", "discarded", "damaged"})
        add_verified(id);
    add_recording("unverified");
    // alice keeps her verified entry, but bob is now the owner; the entry alone is not enough.
    set_owner("taken", bob);
    records::AttributionEntry tentative = verified_entry("tentative", alice.puuid, "m");
    tentative.commit_state = records::CommitState::Tentative;
    set_entry(alice, tentative);
    records::AttributionEntry mismatch = verified_entry("mismatch", alice.puuid, "m");
    mismatch.accounts[alice.puuid].pov = records::PovMismatch{};
    set_entry(alice, mismatch);
    edit_record("discarded", [](auto& record) { mark_mode_filter_discard(record, "hurm"); });
    put(match_record_path(store, "damaged"), "{");
    sign_in(alice);

    EXPECT_THAT(listed_ids(), ElementsAre("shown"));
    // Goes over the ids on disk and not those listed, so the hidden and the damaged records are
    // asked for as well.
    for (const std::string& id : list_match_ids(store))
        EXPECT_EQ(backend.video_file(id).has_value(), id == "shown") << id;
}

TEST_F(Views, ARecordingWhoseRemovalWaitsIsShownAsTheFinishedRemovalLeavesIt) {
    // The clean-up has deleted both videos and keeps their journals while the disk refuses its flushes.
    for (const char* id : {"clipped", "bare"}) {
        // add_verified gives the path of the video, which is deleted at once. The journal beside
        // it marks the removal as unfinished.
        must(platform::remove_file(add_verified(id)));
        scratch.write(std::string("videos/") + id + ".pruning.json", "{}");
    }
    const Path clip = put(clips_dir(store) / "clipped_clip_1_2k.mp4");
    edit_record("clipped", [&](records::MatchRecord& record) {
        // The numbers are the time 2, the start 1, the end 4, two kills and one headshot.
        record.clips = {{to_utf8(clip), 2, 1, 4, 2, 1}};
        record.stats = records::Stats{.kills = 2, .deaths = 1};
    });
    sign_in(alice);

    EXPECT_THAT(listed_ids(), ElementsAre("clipped"));
    const json::Value waiting = listing()[0];
    EXPECT_EQ(waiting["playable"], false);
    EXPECT_EQ(waiting["stats"]["kills"], 2);
    EXPECT_THAT(waiting["clips"].items(), SizeIs(1));
    EXPECT_EQ(waiting["clips"][0]["available"], true);
    EXPECT_EQ(backend.clip_file("clipped", 0), clip);
    const std::string dashboard = backend.dashboard();
    EXPECT_NE(dashboard.find("clipped"), std::string::npos);
    // bare has neither a clip nor a killreel, so nothing would remain of it and it is hidden.
    EXPECT_EQ(dashboard.find("bare"), std::string::npos);

    // A finished removal keeps the record of a recording with clips and purges the other one.
    must(platform::remove_file(scratch / "videos/clipped.pruning.json"));
    // The entry must be equal in every field, so the end of the removal changes nothing in the
    // listing. bare still has its journal and stays out.
    EXPECT_EQ(listing(), json::Value(json::Array{waiting}));
}

TEST_F(Views, AScopeWithoutAUserIdNeedsTheStorageAreaOfItsOwnGeneration) {
    add_verified("a");
    // Without a user id the library cannot tell which user folder to open, until a storage area is
    // selected for this generation.
    const std::uint64_t generation = scope->set_scope_account(auth::ScopeIdentity{alice.puuid});
    EXPECT_FALSE(current_scope_dir(store));
    select_storage_account(store, generation, alice.user_id);
    EXPECT_THAT(listed_ids(), ElementsAre("a"));

    // The same account, but a new generation: the selection made for the earlier one no longer
    // applies.
    scope->set_scope_account(auth::ScopeIdentity{alice.puuid});
    EXPECT_FALSE(current_scope_dir(store));

    // This scope does have a user id, yet under the Rso authority it still gets no folder here.
    scope->set_scope_key_and_account(
        alice.user_id,
        auth::ScopeIdentity{.account_id = alice.puuid, .authority = records::AttributionAuthority::Rso});
    EXPECT_FALSE(current_scope_dir(store));
}

TEST_F(Views, AreForOneGenerationOnly) {
    // Generation 0 is the state before anyone signs in. It has a valid but empty view, while
    // generation 1 has not begun and is refused.
    const json::Value empty = must(json::parse(*backend.dashboard_for_generation(0).value()));
    EXPECT_EQ(json::to_compact(empty["rank"]), R"({"checkedAt":null,"points":[],"triedAt":null})");
    EXPECT_FALSE(empty["seasons"].items().empty());
    EXPECT_EQ(backend.matches_for_generation(0), "[]");
    EXPECT_FALSE(backend.matches_for_generation(1));

    const std::uint64_t generation = sign_in(alice);
    EXPECT_TRUE(backend.dashboard_for_generation(generation));
    EXPECT_FALSE(backend.dashboard_for_generation(generation - 1));
    // bob signs in while the view is being made. Even when no generation is asked for, the scope
    // has to be compared again after the work, or alice's result would be given out in bob's
    // session.
    EXPECT_FALSE(view_of_scope(store, std::nullopt, [&](const auto&) {
        sign_in(bob);
        return "what Alice has";
    }));
}

TEST_F(Views, TheListingIsNewestFirstHoweverManyThreadsMakeIt) {
    std::vector<std::string> expected;
    records::AttributionFile attributions;
    records::OwnersFile owners;
    for (int n = 100; n < 180; ++n) {
        const std::string id = std::to_string(n);
        attributions.entries[id] = verified_entry(id, alice.puuid, id);
        claim_recording_owner(owners, id, alice.user_id);
        // Ids share a start in pairs: 102 and 103 have "251", 178 and 179 have "289", and 100 and
        // 101 have none.
        const auto start = n < 102 ? std::nullopt : std::optional(fmt::format("2{}", n / 2));
        put(match_record_path(store, id), json::to_compact(records::MatchRecord{.record_started_at = start}));
        // An even id goes to the front and the odd one right behind it. So newer pairs come first
        // and equal starts are ordered by id: 178, 179, 176, 177 and so on to 102, 103 and,
        // without a start, 100, 101.
        expected.insert(expected.begin() + n % 2, id);
    }
    must(save_attribution_file(user_dir(alice), attributions));
    must(save_owners_file(store.community_dir, owners));
    sign_in(alice);
    EXPECT_EQ(listed_ids(), expected);
}

TEST_F(Views, AnEntryTakesTheMatchFromTheAttributionAndShowsNoPath) {
    add_verified("a");
    const Path clip = put(clips_dir(store) / "a_clip_1_2k.mp4");
    // The match id, offset and summary set here must not show. The attribution's match-a and its
    // offset of 3 take the place of the first two, and the summary is left out while there is no
    // match data.
    edit_record("a", [&](records::MatchRecord& record) {
        record.match_id = "stale";
        record.api_offset = 12.5;
        record.api_summary = json::Object{{"stale", true}};
        record.duration_sec = 60;
        record.match_map = "/Game/Maps/Ascent/Ascent";
        record.queue_id = "hurm";
        record.events = {{1.5, "kill", true}};
        // The second clip's file does not exist. It keeps its place, so that an index still means
        // the same clip, but it is neither available nor deletable.
        record.clips = {{to_utf8(clip), 2, 1, 4, 2, 1}, {"gone/b_clip_1.mp4"}};
        record.extra = {{"range", json::Array{10, 20}}, {"imported_killreel", "relative.mp4"}};
    });
    sign_in(alice);
    // Compared as a whole, so a field too many fails as well, such as the file path of a clip.
    EXPECT_EQ(listing()[0], must(json::parse(R"({
        "id": "a", "match_id": "match-a", "api_offset": 3.0, "source": "public", "duration_sec": 60.0,
        "match_map": "/Game/Maps/Ascent/Ascent", "map_name": "アセント",
        "queue_id": "hurm", "mode_name": "チームデスマッチ", "range": [10.0, 20.0],
        "playable": true, "has_thumb": false, "has_killreel": false,
        "events": [{"t": 1.5, "kind": "kill", "hs": true}],
        "clips": [
            {"t": 2.0, "start": 1.0, "end": 4.0, "kills": 2, "headshots": 1, "available": true, "deletable": true},
            {"t": 0.0, "start": 0.0, "end": 0.0, "kills": 0, "headshots": 0, "available": false, "deletable": false}
        ]})")));

    const Path imported = scratch.write("elsewhere/reel.mp4", "");
    edit_record("a", [&](records::MatchRecord& record) {
        // Queue ids are matched with their case, so this one is unknown and is shown as its own
        // name. A range of three numbers is dropped, and the killreel now counts because its path
        // is absolute and the file exists.
        record.queue_id = "HURM";
        record.extra = {{"range", json::Array{1, 2, 3}}, {"imported_killreel", to_utf8(imported)}};
    });
    // With the match data on disk, the entry carries a summary, which it lacked above.
    add_match_data(alice, {.match_id = "match-a", .players = {{alice.puuid}}});
    const json::Value entry = listing()[0];
    EXPECT_EQ(entry["mode_name"], "HURM");
    EXPECT_FALSE(entry.find("range"));
    EXPECT_TRUE(entry["api_summary"].as_object());
    EXPECT_EQ(entry["has_killreel"], true);
    EXPECT_EQ(backend.killreel_file("a"), imported);
}

TEST_F(Views, ACutClipOfAHiddenRoundIsMarkedAndKeepsItsNumber) {
    add_verified("a");
    std::vector<records::Clip> clips;
    // The clips cover 5 to 13, 30 to 38 and 60 to 68 seconds of the recording.
    for (const double start : {5, 30, 60})
        clips.push_back({to_utf8(put(clips_dir(store) / fmt::format("a_clip_{}_1k.mp4", start))), start + 5,
                         start, start + 8, 1, 0});
    edit_record("a", [&](records::MatchRecord& record) { record.clips = clips; });
    // The committed offset is 3 seconds: these kills are at 10, 33 and 63 seconds of the recording.
    add_match_data(alice, {.match_id = "match-a",
                           .kills = {{.round = 0, .time_in_match_ms = 7'000, .killer = alice.puuid},
                                     {.round = 1, .time_in_match_ms = 30'000, .killer = bob.puuid},
                                     {.round = 1, .time_in_match_ms = 60'000, .killer = alice.puuid}}});
    sign_in(alice);
    const auto hidden = [&] {
        const json::Value entries = listing();
        std::string flags;
        for (const json::Value& clip : entries[0]["clips"].items())
            flags += clip.find("hidden") ? "h" : "-";
        return flags;
    };
    EXPECT_EQ(hidden(), "---");

    // Markers count rounds from 1, so "2" means the round with index 1. Bob's kill at 33 lies in
    // the second clip and alice's at 63 in the third, both in that round. A clip takes its round
    // from the viewer's own kills, so the third alone is marked.
    put(hidden_round_marker_dir(store, "a") / "2");
    EXPECT_EQ(hidden(), "--h");
    // Hiding is a mark and not a removal: the clip still resolves under the same index.
    EXPECT_EQ(backend.clip_file("a", 2), to_path(clips[2].file));

    // This is the round with index 0, where alice's kill at 10 seconds falls into the first clip.
    put(hidden_round_marker_dir(store, "a") / "1");
    EXPECT_EQ(hidden(), "h-h");
}

TEST_F(Views, AMissingFileOrAnIndexBeyondTheRecordResolvesToNothing) {
    add_verified("a");
    const std::vector<Path> files = add_all_media("a");
    sign_in(alice);
    // The record has one clip, at index 0. Among the medal clips, index 1 holds the number 7 and
    // index 2 lies past the end.
    EXPECT_FALSE(backend.clip_file("a", 1));
    EXPECT_FALSE(backend.medal_clip_file("a", 1, false));
    EXPECT_FALSE(backend.medal_clip_file("a", 2, true));

    // The record still names its clips after this, so the empty result shows that the disk is
    // consulted and not just the record.
    for (const Path& file : files)
        must(platform::remove_file(file));
    EXPECT_THAT(resolved("a"), IsEmpty());
}

TEST_F(Views, TheDashboardIsGivenTheAccountsOwnDataAndOnlyCheckedExtras) {
    add_verified("a");
    edit_record("a", [](records::MatchRecord& record) {
        record.api_summary = record.api = json::Object();
        // A range with text in it, a relative killreel path and the status are dropped. The marker
        // files replace the record's own hidden_round_clips, while medal_clips passes through even
        // as a plain 5.
        record.extra = {
            {"range", json::Array{1, "2"}}, {"game_window_capture", true},          {"medal_clips", 5},
            {"imported_killreel", "x.mp4"}, {"hidden_round_clips", json::Array{1}}, {"status", "完了"}};
    });
    // A plus sign and leading zeros are accepted. 4294967296 is one more than 32 bits can hold,
    // and x1 is no number, so both are left out. The result 12, 7, 3 follows the order of the
    // names and not of the values.
    for (const char* marker : {"+12", "007", "3", "4294967296", "x1"})
        put(hidden_round_marker_dir(store, "a") / marker);
    add_match_data(alice, {.match_id = "match-a"});
    // This lies in the same user folder but belongs to the other account, so it must not be
    // gathered.
    add_match_data(alice_alt, {.match_id = "other"});
    put(account_match_list_path(user_dir(alice).dir, alice.puuid),
        json::to_compact(std::vector<records::StoredMatch>(2)));
    put(account_rank_history_path(user_dir(alice).dir, alice.puuid), R"({"tried_at":"then","points":[]})");
    sign_in(alice);

    const dashboard::DashboardInput input = gather_dashboard_input(store, current_scope_dir(store).value());
    const records::MatchRecord& view = input.recordings.at(0).record;
    EXPECT_EQ(json::to_compact(view.extra),
              R"({"game_window_capture":true,"hidden_round_clips":[12,7,3],"medal_clips":5})");
    EXPECT_EQ(view.match_id, "match-a");
    EXPECT_EQ(view.api_offset, 3);
    EXPECT_FALSE(view.api || view.api_summary);
    EXPECT_THAT(input.match_data, SizeIs(1));
    EXPECT_THAT(input.stored_matches, SizeIs(2));
    EXPECT_EQ(input.rank_history.tried_at, "then");
}

TEST_F(Views, TheStatusCountsOnlyWhatThisAccountStillWaitsFor) {
    const auto add_checked = [&](const std::string& id, const records::AccountAttribution& check) {
        add_recording(id);
        set_entry(alice, {.recording_id = id, .accounts = {{alice.puuid, check}}});
    };
    // These four are counted: new and retrying as pending, the quiet one as insufficient, and the
    // one given up as not found.
    add_recording("new");
    add_checked("retrying", {records::MatchNotFound{}});
    add_checked("too quiet", {records::Participant{}, records::PovInsufficientEvidence{}});
    add_checked("given up", {records::NotFoundExhausted{}});

    // Nothing from here on is counted, because the question is settled, the recording belongs to
    // another account or user, or it has been discarded.
    add_checked("not played", {records::NotParticipant{}});
    add_verified("verified");
    add_verified("alt's", alice_alt);
    add_verified("his", bob);
    for (const char* id : {"made by him", "discarded", "tried"})
        add_recording(id);
    edit_record("made by him", [](auto& record) {
        record.extra["captured_by"] = core::captured_by_to_value(core::CapturedByUser{bob.user_id});
    });
    edit_record("discarded", [](auto& record) { mark_mode_filter_discard(record, "hurm"); });
    records::OwnersFile owners = load_owners_file(store.community_dir);
    // The failed attempt for this account is noted in the owners file and not as an attribution
    // entry, so the count has to look at both files.
    record_failed_riot_ids(owners, "tried", alice.user_id, std::span(&alice.puuid, 1));
    must(save_owners_file(store.community_dir, owners));

    sign_in(alice);
    EXPECT_EQ(backend.auth_status(), must(json::parse(R"({
        "state": "online_verified", "reason": null, "display_name": "Name#JP1", "generation": 1,
        "pending_count": 2, "insufficient_pov_count": 1, "not_found_count": 1})")));

    // An expired session is a new generation without an account, so the name is null and the
    // counts fall to 0 although no file has changed.
    scope->replace_scope_state(auth::SessionExpired{records::SignOutReason::OfflineGraceExceeded});
    EXPECT_EQ(backend.auth_status(), must(json::parse(R"({
        "state": "session_expired", "reason": "offline_grace_exceeded", "display_name": null, "generation": 2,
        "pending_count": 0, "insufficient_pov_count": 0, "not_found_count": 0})")));
}

} // namespace
} // namespace quorvine::library
