/*
 * Runs the Backend against a scratch library, first for deleting the media of a recording, then
 * for the interface settings of each account. Signing in returns a generation number that requests
 * carry along, so that one made before a change of account is refused and can't act on the new
 * account's data. Deletion also gives way to running jobs and to the desktop hooks. Refusals are
 * checked by what they leave behind: the contents of the library must be the same as before.
 */
#include "library/backend/backend.hpp"
#include "library/backend/in_use.hpp"
#include "library/matches/mode_filter_state.hpp"
#include "library/scratch_library.hpp"
#include "platform/thread.hpp"

namespace quorvine::library {
namespace {

using namespace test;
using Kind = MediaKind::Kind;
using Outcome = MediaDeleteOutcome;

class MediaDeletion : public testing::Test, public ScratchLibrary {
protected:
    Backend backend{store};
    Path video = add_verified("a");
    std::uint64_t generation = sign_in(alice);

    // Passes the generation held at the time of the call, so a test moves on to a new sign-in by
    // assigning the member.
    Outcome remove(MediaKind kind, std::string_view id = "a") {
        return backend.delete_media(id, kind, generation);
    }
};

TEST_F(MediaDeletion, DeletesExactlyTheFileThatIsNamed) {
    // The extension is matched without regard to case.
    const Path clip = put(clips_dir(store) / "a_clip_1_2k.MP4");
    // Clips are addressed by their index from 0 in the record, so index 1 means the real file
    // after "gone.mp4".
    edit_record("a", [&](auto& record) { record.clips = {{"gone.mp4"}, {to_utf8(clip)}}; });
    const std::pair<MediaKind, Path> items[] = {
        {{Kind::Clip, 1}, clip}, {{Kind::Killreel}, put(killreel_path(store, "a"))}, {{Kind::Video}, video}};
    for (const auto& [item, file] : items) {
        const std::size_t files_before = scratch.files().size();
        EXPECT_EQ(remove(item), Outcome::Deleted);
        EXPECT_FALSE(platform::path_exists(file));
        // One file fewer means that nothing else was deleted and no marker or temporary file was
        // left.
        EXPECT_EQ(scratch.files().size(), files_before - 1);
        EXPECT_EQ(remove(item), Outcome::NotFound);
    }
}

TEST_F(MediaDeletion, OnlyHidesARound) {
    // Hiding a round that is already hidden gives the same answer.
    for (int time = 0; time < 2; ++time)
        EXPECT_EQ(remove({Kind::Round, 100}), Outcome::Deleted);
    EXPECT_TRUE(platform::is_file(hidden_round_marker_dir(store, "a") / "100"));
    EXPECT_TRUE(platform::is_file(video));
}

TEST_F(MediaDeletion, TouchesNothingThatIsNotOursInItsProperPlace) {
    // Creates an empty file and returns its path as text, so each refusal below concerns a path
    // that really exists.
    const auto file = [&](std::string_view relative) { return to_utf8(scratch.write(relative, "")); };
    put(killreel_path(store, "a"));
    // The file inside turns the clip's name into that of a folder.
    put(clips_dir(store) / "a_clip_folder.mp4" / "inside");
    edit_record("a", [&](records::MatchRecord& record) {
        record.recording_path = file("videos/holiday.mp4");
        // In order: a clip named after another recording, one in a subfolder, one with the wrong
        // extension, and the folder from above.
        record.clips = {{file("library/clips/b_clip_1.mp4")},
                        {file("library/clips/sub/a_clip_1.mp4")},
                        {file("library/clips/a_clip_1.avi")},
                        {to_utf8(clips_dir(store) / "a_clip_folder.mp4")}};
        record.extra["medal_clips"] = json::Array{json::Object{{"file", file("medal/a.mp4")}}};
    });
    add_verified("imported");
    edit_record("imported", [](auto& record) { record.source = "medal"; });
    add_verified("his", bob);
    const auto before = contents();

    // Clip index 4 lies past the end of the four clips. Rounds 0 and 101 are out of range, while
    // 100 was accepted in the test above.
    const MediaKind items[] = {
        {Kind::Video},   {Kind::Clip, 0},   {Kind::Clip, 1},           {Kind::Clip, 2},  {Kind::Clip, 3},
        {Kind::Clip, 4}, {Kind::MedalClip}, {Kind::Killreel, 0, true}, {Kind::Round, 0}, {Kind::Round, 101}};
    for (const MediaKind& item : items)
        EXPECT_EQ(remove(item), Outcome::NotFound) << &item - items;
    // The first was imported from elsewhere, the second belongs to bob, and the third has no
    // record at all.
    for (const char* id : {"imported", "his", "unknown"})
        EXPECT_EQ(remove({Kind::Video}, id), Outcome::NotFound) << id;
    EXPECT_EQ(contents(), before);
}

TEST_F(MediaDeletion, WaitsForJobsAndTheDesktopAndForTheRightAccount) {
    bool idle = false;
    backend.with_desktop_hooks({.idle = [&] { return idle; }});
    EXPECT_EQ(remove({Kind::Video}), Outcome::Busy);
    idle = true;
    {
        // Uses are counted for each recording: the inner guard ends first, and the outer one must
        // still keep the recording busy.
        const InUseGuard clips("a");
        { const InUseGuard thumbnail("a"); }
        EXPECT_EQ(remove({Kind::Video}), Outcome::Busy);
    }

    // Signing in again makes a new generation even for the same account, so the old number is
    // refused.
    const std::uint64_t next = sign_in(alice);
    EXPECT_EQ(remove({Kind::Video}), Outcome::ScopeChanged);
    EXPECT_TRUE(platform::is_file(video));

    generation = next;
    // A guard on another recording doesn't hold up this one.
    const InUseGuard other("b");
    EXPECT_EQ(remove({Kind::Video}), Outcome::Deleted);
}

TEST_F(MediaDeletion, SettlesThePendingModeFilterOnlyOnceTheVideoIsGone) {
    edit_record("a", [](auto& record) {
        record.extra = {{"mode_filter", "pending"}, {"mode_filter_retry_at", 1}};
    });
    // Deleted has to come last, as it is the only answer that settles the filter. After Busy and
    // Failed the next round must find it still pending.
    for (const Outcome answer : {Outcome::Busy, Outcome::Failed, Outcome::Deleted}) {
        EXPECT_TRUE(is_mode_filter_pending(read_match_record(store, "a").value()));
        backend.with_media_deleted_hook([&](const Path&) { return answer; });
        EXPECT_EQ(remove({Kind::Video}), answer);
    }
    // The time of the next retry goes together with the pending state.
    EXPECT_EQ(json::to_compact(read_match_record(store, "a")->extra), R"({"mode_filter":"kept"})");
}

TEST_F(MediaDeletion, HoldsBackAChangeOfAccountButNoReader) {
    // The hook runs in the middle of a deletion and starts a sign-in on another thread. The flag
    // is set just before that call, so once it is seen the switch is under way, yet video_file
    // still answers for alice. That shows the sign-in waiting for the deletion, and the reader
    // waiting for neither; a reader that needed the same lock would hang here.
    std::atomic<bool> is_switching = false;
    platform::Thread switcher;
    backend.with_media_deleted_hook([&](const Path&) {
        switcher = must(platform::Thread::start("switch", [&] {
            is_switching = true;
            sign_in(bob);
        }));
        EXPECT_TRUE(eventually([&] { return is_switching.load(); }));
        EXPECT_EQ(backend.video_file("a"), video);
        return Outcome::Deleted;
    });
    EXPECT_EQ(remove({Kind::Video}), Outcome::Deleted);
    // The sign-in can finish only after the deletion has returned, so the join must come after it
    // and not inside the hook.
    switcher.join();
    EXPECT_FALSE(backend.video_file("a"));
}

class Preferences : public testing::Test, public ScratchLibrary {
protected:
    Backend backend{store};

    // Gives the error of a save, or nothing if it succeeded. Without a generation the save applies
    // to whoever is signed in.
    std::optional<PrefsError> refusal_of(const json::Value& prefs,
                                         std::optional<std::uint64_t> generation = {}) {
        const auto saved = backend.save_prefs(generation, prefs);
        return saved ? std::nullopt : std::optional(saved.error());
    }
};

TEST_F(Preferences, AreKeptForEachAccountWithoutRepeats) {
    const json::Value wish = json::Object{{"favorite", json::Array{"b", "a", "b"}}, {"theme", "light"}};
    EXPECT_EQ(refusal_of(wish), PrefsError{PrefsError::Kind::NoScope});
    EXPECT_EQ(backend.load_prefs().error().kind, PrefsError::Kind::NoScope);

    const std::uint64_t generation = sign_in(alice);
    const json::Value stored = must(backend.save_prefs(generation, wish));
    // Of b, a, b the first of each is kept in its place, and the keys that were not sent are
    // filled with their defaults.
    EXPECT_EQ(json::to_compact(stored),
              R"({"favorite":["b","a"],"imported":[],"season_follow":true,"theme":"light"})");

    // The other account belongs to the same user but has settings of its own: its theme is still
    // the default.
    sign_in(alice_alt);
    EXPECT_EQ(refusal_of(wish, generation), PrefsError{PrefsError::Kind::ScopeChanged});
    EXPECT_EQ(must(backend.load_prefs())["theme"], "dark");
    sign_in(alice);
    EXPECT_EQ(must(backend.load_prefs()), stored);

    // A damaged file makes loading fail, but it must not stop a new save from replacing it.
    put(account_ui_prefs_path(user_dir(alice).dir, alice.puuid), "{");
    EXPECT_EQ(backend.load_prefs().error().kind, PrefsError::Kind::Failed);
    EXPECT_EQ(refusal_of(wish), std::nullopt);
}

TEST_F(Preferences, AreHeldToTheirLimits) {
    sign_in(alice);
    const auto ids = [](std::size_t count, std::size_t bytes) {
        return json::Array(count, std::string(bytes, 'x'));
    };
    // Exactly at each limit the save is accepted.
    EXPECT_EQ(refusal_of(json::Object{{"favorite", ids(2000, 256)}, {"season_id", std::string(128, 'x')}}),
              std::nullopt);

    // Each row goes one beyond a limit. The ids in a list are all equal, so 2001 of them are
    // refused although dropping the repeats would leave just one: the count is checked first.
    const std::tuple<const char*, json::Value, const char*> cases[] = {
        {"favorite", ids(2001, 1), "お気に入りの件数が上限を超えています"},
        {"imported", ids(2001, 1), "お気に入りの件数が上限を超えています"},
        {"favorite", ids(1, 257), "クリップ ID の長さが上限を超えています"},
        {"imported", ids(1, 257), "クリップ ID の長さが上限を超えています"},
        {"season_id", std::string(129, 'x'), "シーズン ID の長さが上限を超えています"},
        {"theme", "blue", "UI 設定の形式が不正です: "},
    };
    const auto before = contents();
    for (const auto& [key, value, message] : cases) {
        const PrefsError refusal = refusal_of(json::Object{{key, value}}).value();
        EXPECT_EQ(refusal.kind, PrefsError::Kind::Invalid);
        EXPECT_THAT(refusal.message, testing::StartsWith(message));
    }
    EXPECT_EQ(contents(), before);
}

} // namespace
} // namespace quorvine::library
