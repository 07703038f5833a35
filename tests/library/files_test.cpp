/*
 * Checks the functions that list, look up and replace the files of a library, against real files
 * in a scratch folder. A test lays out files with scratch.write or put, calls a function and
 * compares both its result and what is left on disk. The lookups go through the store that
 * ScratchLibrary sets up, while the functions that replace a file or remove a key take bare paths.
 * The fault tests make the disk fail during a write, so they put the old content back before
 * another run.
 */
#include "library/accounts/ui_prefs_files.hpp"
#include "library/files/guarded_files.hpp"
#include "library/files/management.hpp"
#include "library/scratch_library.hpp"
#include "support/fault_sweep.hpp"

namespace quorvine::library {
namespace {

using namespace test;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

class LibraryFiles : public testing::Test, public ScratchLibrary {};

TEST_F(LibraryFiles, ListIdsInByteOrderAndOneDamagedRecordHidesNoOther) {
    EXPECT_THAT(list_match_ids(store), IsEmpty());
    for (const char* name : {"9.json", "10.json", "a.json", "a-1.json", "Z.json", ".json", "t.tmp.json",
                             "t.json.tmp", "u.JSON", "abc", "folder.json/inside"})
        scratch.write("library/matches/"s + name, "{}");
    // Cutting the JSON short leaves the id in the listing, which goes by file name, but makes the
    // record impossible to load.
    scratch.write("library/matches/9.json", "{\"source\":");

    // Ids are ordered as bytes and without their ending: "10" comes before "9", and "a" before
    // "a-1" although "a-1.json" sorts before "a.json". The ending is matched with its case, so
    // u.JSON is left out, and so is a name in .tmp.json. A folder with a fitting name is still
    // listed.
    EXPECT_THAT(list_match_ids(store), ElementsAre("", "10", "9", "Z", "a", "a-1", "folder"));
    std::vector<std::string> loaded;
    for (const ListedRecord& listed : list_match_records(store))
        loaded.push_back(listed.id);
    EXPECT_THAT(loaded, ElementsAre("", "10", "Z", "a", "a-1"));
}

TEST_F(LibraryFiles, AnIdFromOutsideFindsOnlyARecordThatIsListedExactlySo) {
    for (const char* name : {"matches/Ace.json", "matches/t.tmp.json", "matches/sub/x.json", "secret.json"})
        scratch.write("library/"s + name, "{}");

    EXPECT_TRUE(find_match_record(store, "Ace"));
    // Some of these would reach a real file if they were simply joined to the folder: "../secret"
    // gives library/secret.json, "./Ace" gives Ace.json, and "ace" opens Ace.json where case is
    // ignored. The s suffix keeps the zero byte in the id.
    for (const std::string& id :
         {"ace"s, "t.tmp"s, "sub/x"s, "sub\\x"s, "../secret"s, "..\\secret"s, "./Ace"s, "Ace.json\0"s,
          "Ace.json:x"s, to_utf8(scratch / "library/secret"), ""s})
        EXPECT_FALSE(find_match_record(store, id)) << id;
}

TEST_F(LibraryFiles, ARecordIsHiddenOnlyWhileTheCleanUpHasDeletedItsVideoAndNothingMadeFromIt) {
    const Path video = add_recording("a");
    const Path journal = scratch.write("videos/a.pruning.json", "{}");
    EXPECT_TRUE(find_match_record(store, "a"));

    must(platform::remove_file(video));
    // The lookup now hides the record, yet a direct read still returns it: the hiding is worked
    // out from the files at lookup and is not stored in the record.
    EXPECT_FALSE(find_match_record(store, "a"));
    EXPECT_TRUE(read_match_record(store, "a"));

    edit_record("a", [](auto& record) { record.source = "imported"; });
    EXPECT_TRUE(find_match_record(store, "a"));
    edit_record("a", [](auto& record) { record.source = "public"; });

    // What a finished removal keeps, clips or a killreel, keeps the record shown while the removal waits.
    const Path clip = put(clips_dir(store) / "a_clip_1.mp4");
    edit_record("a", [&](auto& record) { record.clips = {{.file = to_utf8(clip)}}; });
    EXPECT_TRUE(find_match_record(store, "a"));
    // The record still lists the clip after this; what counts is the file on disk.
    must(platform::remove_file(clip));
    EXPECT_FALSE(find_match_record(store, "a"));
    put(killreel_path(store, "a"));
    EXPECT_TRUE(find_match_record(store, "a"));
    must(platform::remove_file(killreel_path(store, "a")));

    // Without the journal, a missing video is no reason to hide the record.
    must(platform::remove_file(journal));
    EXPECT_TRUE(find_match_record(store, "a"));
}

TEST_F(LibraryFiles, AFailedWriteKeepsTheOldContentAndRemovesItsTemporaryFileIfItCan) {
    for (const auto replace : {replace_through_numbered_file, replace_through_random_file}) {
        bool written = false;
        bool could_remove = false;
        sweep_file_faults(
            [&] {
                restore({{"file.json", "old"}});
            },
            [&] {
                written = replace(scratch / "file.json", "new").has_value();
                // Asked right after the write, when a fault may still be in force. If even this
                // query fails, the temporary file could not be removed either, so a leftover is
                // accepted below.
                could_remove = platform::is_folder(scratch.path());
            },
            [&] {
                // The result must agree with the disk: success means the new bytes, failure the
                // complete old ones.
                EXPECT_EQ(scratch.read("file.json"), written ? "new" : "old");
                EXPECT_TRUE(!could_remove || scratch.files().size() == 1);
            });
    }
}

// Content that the disk reported it could not write may be gone already: it must not take the old file
// with it. A disk that cannot flush at all refuses nothing.
TEST_F(LibraryFiles, ContentThatTheDiskRefusedNeverReplacesTheOldFile) {
    using Target = platform::FileFaults::Target;
    for (const auto replace :
         {replace_through_sibling, replace_through_numbered_file, replace_through_random_file}) {
        for (const Target target : {Target::FailedFlushes, Target::UnsupportedFlushes}) {
            const bool refused = target == Target::FailedFlushes;
            SCOPED_TRACE(refused ? "a write error" : "no flush");
            restore({{"file.json", "old"}});
            Result<void> written;
            {
                // The first flush is the content's; the folder's follows the rename.
                const platform::FileFaults faults(1, platform::FileFaults::Mode::Once, target);
                written = replace(scratch / "file.json", "new");
                // Proves that a flush was attempted. Without this, a replace that skips flushing
                // would pass the unsupported case.
                EXPECT_TRUE(faults.triggered());
            }
            EXPECT_EQ(error_of(written), refused ? platform::content_refused : "(no error)");
            EXPECT_EQ(scratch.read("file.json"), refused ? "old" : "new");
            EXPECT_THAT(scratch.files(), ElementsAre("file.json"));
        }
    }
}

TEST_F(LibraryFiles, AuthorityFoldersAreTheRootTheKnownNamesAndUserKeys) {
    EXPECT_THAT(must(ensure_authority_dirs(store.root)), ElementsAre(store.root));
    // A user key is a folder name of 16 hex digits. "abc" is too short, the next name has 17
    // digits, and the last has 16 but is a plain file.
    for (const char* name :
         {"personal-ostrel/x", "other/x", "community/ABCDEF0123456789/x", "community/abc/x",
          "community/0123456789abcdef0/x", "community/0123456789abcdef"})
        scratch.write("library/"s + name, "");
    EXPECT_THAT(
        must(ensure_authority_dirs(store.root)),
        ElementsAre(store.root, store.root / "personal-ostrel", store.community_dir / "ABCDEF0123456789"));

    // A file in the place of a known folder is an error, unlike the plain file among the user
    // keys, which is passed over.
    scratch.write("library/rso", "");
    EXPECT_EQ(error_of(ensure_authority_dirs(store.root)), "管理フォルダーが通常のフォルダーではありません");
}

TEST_F(LibraryFiles, RemovingAKeyKeepsWhatItDoesNotKnowAndRefusesWhatItCannotRead) {
    const std::string text = R"({ "future": [1], "recordings": {"a": {}, "b": {"x": 2}} })";
    const Path path = scratch.write("owners.json", text);
    must(remove_management_key(path, "recordings", "absent"));
    // Handed over as the last argument; its error comes back as it is, and the file keeps its old
    // bytes down to the spacing.
    const auto refuse = [](auto&&...) -> Result<void> { return fail("no"); };
    EXPECT_EQ(error_of(remove_management_key(path, "recordings", "a", refuse)), "no");
    EXPECT_EQ(scratch.read("owners.json"), text);

    must(remove_management_key(path, "recordings", "a"));
    // A real removal writes compact JSON, so the spaces go, while the unknown "future" and the
    // content of b stay.
    EXPECT_EQ(scratch.read("owners.json"), R"({"future":[1],"recordings":{"b":{"x":2}}})");

    for (const char* odd : {"[]", "{}", R"({"recordings":[]})"})
        EXPECT_EQ(error_of(remove_management_key(scratch.write("odd.json", odd), "recordings", "a")),
                  "管理用 JSON の内容を確認できません");
    EXPECT_EQ(error_of(remove_management_key(scratch.path(), "recordings", "a")),
              "管理用 JSON のファイル形式を確認できません");
    // No file means nothing to remove, which counts as success.
    must(remove_management_key(scratch / "missing.json", "recordings", "a"));
}

TEST_F(LibraryFiles, AStarOnAnyClipByAnyAccountMakesItsRecordingAFavourite) {
    const auto prefs_of = [&](const Player& player) {
        return account_ui_prefs_path(user_dir(player).dir, player.puuid);
    };
    const auto load = [&] { return load_all_favorites(must(ensure_authority_dirs(store.root))); };
    // A star names a recording, with or without a part after a colon: "a:r3" stars a, and
    // "b_2:reel" stars b_2 but not b. The imported list does not count, so d has no star.
    must(write_ui_prefs_file(prefs_of(alice), {.favorite = {"a:r3", "b_2:reel"}, .imported = {"d:r1"}}));
    must(write_ui_prefs_file(prefs_of(bob), {.favorite = {"c"}}));

    const Favorites favorites = must(load());
    for (const char* id : {"a", "b_2", "c"})
        EXPECT_TRUE(is_favorite_recording(favorites, id)) << id;
    for (const char* id : {"b", "d", ""})
        EXPECT_FALSE(is_favorite_recording(favorites, id)) << id;

    // One unreadable file fails the whole load, instead of giving a result in which bob's stars
    // are silently missing.
    put(prefs_of(bob), "{");
    EXPECT_FALSE(load());
    // Writing below alice_alt's preference path turns that path into a folder. Bob's damaged file
    // then goes, so that the folder is the one problem left.
    put(prefs_of(alice_alt) / "inside");
    must(platform::remove_file(prefs_of(bob)));
    EXPECT_EQ(error_of(load()), "お気に入りの保存形式を確認できません");
}

TEST_F(LibraryFiles, AParentIsCanonicalInAnySpellingThatTheSystemTakesAsTheSame) {
    const Path video = scratch.write("Vidéos/a.mp4", "");
    EXPECT_TRUE(parent_is_canonical(video));
    // The spelling differs in case alone, including a letter beyond ASCII, so the expected answer
    // is the platform's own rule.
    EXPECT_EQ(parent_is_canonical(scratch / "VIDÉOS/a.mp4"), platform::paths_ignore_case);
    EXPECT_FALSE(parent_is_canonical(scratch / "Vidéos/../Vidéos/a.mp4"));
    EXPECT_FALSE(parent_is_canonical("./a.mp4"));
    EXPECT_FALSE(parent_is_canonical("a.mp4"));
}

} // namespace
} // namespace quorvine::library
