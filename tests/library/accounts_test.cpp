/*
 * Checks how the data of each account is stored, owned, listed and repaired, on real files in a
 * scratch library. Match data is first saved tentatively and seen only after a commit;
 * attributions lie in the folder of their user, while one owners file in the community folder is
 * shared by all users. The tests set up records with the helpers of ScratchLibrary, call the
 * library's functions, and compare either what the loaders return or the whole contents() before
 * and after. The last tests run the repair at start on a CrashedLibrary.
 */
#include "library/accounts/reconcile.hpp"
#include "library/crashed_library.hpp"
#include "platform/file_faults.hpp"

namespace quorvine::library {
namespace {

using namespace test;
using namespace std::string_literals;
using platform::FileFaults;
using records::MatchData;
using records::OwnersFile;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Key;
using Puuids = std::vector<std::string>;

class AccountData : public testing::Test, public ScratchLibrary {
protected:
    Path dir = user_dir(alice).dir;
};

TEST(FolderKey, IsTheStartOfTheDigest) {
    // The key is the first 16 hex digits of the SHA-256 digest of the text.
    EXPECT_EQ(folder_key("abc"), "ba7816bf8f01cfea");
}

TEST_F(AccountData, IsSeenOnlyOnceCommitted) {
    add_match_data(alice, {.match_id = "m.1", .rounds_played = 1});
    // A record that can't be parsed is left out of the list and does not make the whole listing
    // fail.
    put(match_data_path(dir, alice.puuid, "damaged"), "{");
    // The tentative copy with 2 rounds must leave the committed one with 1 round in view.
    must(save_match_data_tentative(dir, alice.puuid, {.match_id = "m.1", .rounds_played = 2}));
    EXPECT_THAT(list_account_match_data(dir, alice.puuid),
                ElementsAre(testing::Field(&MatchData::rounds_played, 1)));

    // The second commit finds no tentative copy left and must still succeed, so a commit that was
    // cut short can be run again. Removal is repeatable in the same way.
    for (int time = 0; time < 2; ++time) {
        must(commit_match_data(dir, alice.puuid, "m.1"));
        EXPECT_EQ(load_match_data(dir, alice.puuid, "m.1").value().rounds_played, 2u);
    }
    for (int time = 0; time < 2; ++time)
        must(remove_match_data(dir, alice.puuid, "m.1"));
    EXPECT_THAT(list_account_match_data(dir, alice.puuid), IsEmpty());
}

TEST_F(AccountData, AnUnsafeMatchIdNeverBecomesAPath) {
    add_match_data(alice, {.match_id = "m"});
    // This is well-formed match data, placed where "../outside" leads from a folder just below. An
    // id that got through would load or delete it, and not merely miss.
    put(account_data_dir(dir, alice.puuid) / "outside.json", json::to_compact(MatchData()));
    const auto before = contents();
    // The s suffix keeps the NUL at the end of the last id, which a plain C string would lose.
    for (const std::string& id : {""s, "a..b"s, "../outside"s, "..\\outside"s, "a/b"s, "C:x"s, "m.json\0"s}) {
        EXPECT_FALSE(load_match_data(dir, alice.puuid, id));
        // Removing by a bad id succeeds and does nothing, whereas saving and committing report it.
        must(remove_match_data(dir, alice.puuid, id));
        EXPECT_EQ(error_of(save_match_data_tentative(dir, alice.puuid, {.match_id = id})),
                  "不正な match_id です");
        EXPECT_EQ(error_of(commit_match_data(dir, alice.puuid, id)), "不正な match_id です");
    }
    EXPECT_EQ(contents(), before);
}

TEST_F(AccountData, TheLoadersTellMissingFromMalformedFromUnreadable) {
    const Path& community = store.community_dir;
    // A missing file counts as an empty one, not as a failure.
    EXPECT_EQ(must(read_owners_file(community)), OwnersFile());
    EXPECT_THAT(must(read_attribution_file(user_dir(alice))).entries, IsEmpty());

    put(owners_path(community), "{");
    put(attributions_path(dir), "{");
    EXPECT_FALSE(read_owners_file(community));
    EXPECT_FALSE(read_attribution_file(user_dir(alice)));
    // The loaders for an update accept a malformed file, whose content is lost anyway, so that it
    // can be written anew.
    EXPECT_TRUE(load_owners_file_for_update(community));
    EXPECT_TRUE(load_attribution_file_for_update(user_dir(alice)));

    // With reads failing, the file on disk may be intact. The loaders for an update must then
    // fail, or the save that follows would replace good data with an empty file. The plain loader
    // still falls back to empty.
    const FileFaults faults(1, FileFaults::Mode::ForGood);
    EXPECT_FALSE(load_owners_file_for_update(community));
    EXPECT_FALSE(load_attribution_file_for_update(user_dir(alice)));
    EXPECT_EQ(load_owners_file(community), OwnersFile());
}

TEST_F(AccountData, AttributionsOfAnotherAuthorityAreNeitherReadNorSaved) {
    const records::AttributionFile foreign{.authority = records::AttributionAuthority::Rso,
                                           .entries = {{"a", verified_entry("a", alice.puuid, "m")}}};
    // The folder was opened for another authority than the one the file names, so the save is
    // refused.
    EXPECT_EQ(error_of(save_attribution_file(user_dir(alice), foreign)),
              "確認主体が一致しない帰属データは保存できません");
    // The same folder with the matching authority accepts the file, which puts foreign data on
    // disk for the load below to ignore.
    must(save_attribution_file({dir, foreign.authority}, foreign));
    EXPECT_EQ(load_attribution_file(user_dir(alice)), records::AttributionFile());
}

TEST_F(AccountData, TheMatchListHoldsWhatNoRecordingOfTheUserCovers) {
    const auto rebuild = [&] {
        must(write_match_list(user_dir(alice), load_owners_file(store.community_dir), alice.user_id,
                              alice.puuid));
    };
    add_verified("shown");
    add_verified("taken");
    set_owner("taken", bob);
    add_verified("alt", alice_alt);
    set_archive(alice, {"unrecorded", "match-shown", "match-taken", "match-alt"});
    rebuild();
    // Only match-shown is covered. The recording of match-taken belongs to bob, and that of
    // match-alt was verified for alice's other account, so both stay in this account's list.
    EXPECT_THAT(listed_matches(alice), ElementsAre("unrecorded", "match-taken", "match-alt"));

    // An archive that can't be parsed leaves the list of three as it was.
    put(account_stored_archive_path(dir, alice.puuid), "[");
    rebuild();
    EXPECT_EQ(listed_matches(alice).size(), 3u);
}

TEST(Ownership, DecidesWhoMayVerifyAndWhoseFilterApplies) {
    const core::CapturedBy by_alice = core::CapturedByUser{"alice"};
    const core::CapturedBy by_bob = core::CapturedByUser{"bob"};
    const core::CapturedBy by_guest = core::CapturedLoggedOut{};
    OwnersFile owners;
    claim_recording_owner(owners, "hers", "alice");
    claim_recording_owner(owners, "his", "bob");
    EXPECT_TRUE(record_failed_riot_ids(owners, "tried", "alice", Puuids{"A", "B"}));

    // Each row asks on behalf of alice. Her claim lets her verify even what bob captured, but her
    // filter also needs the capture to be hers. Without an owner, an unknown capturer permits
    // verifying but not filtering. For a guest's capture, "tried" has failed for A and B, so only
    // the new account C makes another attempt worthwhile; her own capture may be tried again with
    // A alone.
    const struct {
        const char* id;
        std::optional<core::CapturedBy> captured_by;
        Puuids puuids;
        bool may_verify;
        bool may_filter;
    } cases[] = {
        {"hers", by_alice, {"A"}, true, true},
        {"hers", by_bob, {"A"}, true, false},
        {"hers", by_alice, {}, false, true},
        {"his", by_alice, {"A"}, false, false},
        {"new", by_bob, {"A"}, false, false},
        {"new", std::nullopt, {"A"}, true, false},
        {"tried", by_alice, {"A"}, true, true},
        {"tried", by_guest, {"A", "B"}, false, false},
        {"tried", by_guest, {"A", "B", "C"}, true, false},
    };
    for (const auto& row : cases) {
        // The difference is the row's index, which works because row is a reference into the
        // array.
        SCOPED_TRACE(&row - cases);
        EXPECT_EQ(may_verify_recording(owners, row.id, row.captured_by, "alice", row.puuids), row.may_verify);
        EXPECT_EQ(owner_allows(owners, row.id, row.captured_by, "alice"), row.may_filter);
    }
}

TEST(Ownership, AnEntryLastsAsLongAsItHasAnOwnerOrAFailure) {
    OwnersFile owners;
    // No failures means no entry is made. The result tells whether the owners changed, so
    // repeating a known failure gives false too.
    EXPECT_FALSE(record_failed_riot_ids(owners, "none", "bob", {}));
    EXPECT_TRUE(record_failed_riot_ids(owners, "a", "bob", Puuids{"abc"}));
    EXPECT_FALSE(record_failed_riot_ids(owners, "a", "bob", Puuids{"abc"}));
    claim_recording_owner(owners, "a", "alice");
    // Only the owner can clear a claim.
    EXPECT_FALSE(clear_recording_owner(owners, "a", "bob"));
    EXPECT_TRUE(clear_recording_owner(owners, "a", "alice"));
    // Bob's failure outlives alice's claim, and is kept as the full digest of the account id, not
    // the id itself.
    EXPECT_EQ(
        json::to_compact(owners.recordings),
        R"({"a":{"failed_users":{"bob":["ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"]}}})");

    // Claiming and clearing as bob also drops his own failure, so nothing holds the entry any
    // longer.
    claim_recording_owner(owners, "a", "bob");
    EXPECT_TRUE(clear_recording_owner(owners, "a", "bob"));
    EXPECT_THAT(owners.recordings, IsEmpty());
}

TEST_F(AccountData, OfARemovedRiotIdGoesAndAllElseStays) {
    add_verified("main");
    add_verified("alt", alice_alt);
    add_verified("his", bob);
    // This entry names both accounts, so removing one must shrink it and not delete it.
    records::AttributionEntry both = verified_entry("both", alice_alt.puuid, "m");
    both.accounts[alice.puuid] = {};
    set_entry(alice, both);
    set_owner("both", alice);
    set_entry(alice, {.recording_id = "untried"});
    const Path kept = add_match_data(alice, {.match_id = "m"});
    add_match_data(alice_alt, {.match_id = "m"});

    // Each file is damaged alone and then restored. Reconciling must stop before its first write,
    // since acting on half of the picture would delete data that is still wanted.
    for (const Path& file : {owners_path(store.community_dir), attributions_path(dir)}) {
        const std::string intact = must(platform::read_file(file));
        put(file, "{");
        const auto before = contents();
        EXPECT_FALSE(reconcile_account_data(store.community_dir, alice.user_id, Puuids{alice.puuid}));
        EXPECT_EQ(contents(), before);
        put(file, intact);
    }

    // The list names the accounts that remain; data of alice's other accounts goes.
    must(reconcile_account_data(store.community_dir, alice.user_id, Puuids{alice.puuid}));
    const auto entries = load_attribution_file(user_dir(alice)).entries;
    EXPECT_THAT(entries, ElementsAre(Key("both"), Key("main"), Key("untried")));
    EXPECT_THAT(entries.at("both").accounts, ElementsAre(Key(alice.puuid)));
    // "both" keeps its entry but loses its owner, as the account left in it was added with an
    // empty record. Bob's claim is untouched.
    EXPECT_THAT(load_owners_file(store.community_dir).recordings, ElementsAre(Key("his"), Key("main")));
    EXPECT_TRUE(platform::is_file(kept));
    EXPECT_FALSE(platform::path_exists(account_data_dir(dir, alice_alt.puuid)));
}

TEST(StartUpRepair, FinishesOrUndoesEachVerification) {
    const CrashedLibrary crashed;
    must(crashed.repair());
    crashed.expect_repaired();
    EXPECT_FALSE(crashed.stored("match-taken"));
    // match-claimed was in the archive too, but its recording now covers it.
    EXPECT_THAT(crashed.listed_matches(alice), ElementsAre("unrecorded"));

    // A second repair must find nothing more to do.
    const auto repaired = crashed.contents();
    must(crashed.repair());
    EXPECT_EQ(crashed.contents(), repaired);
}

TEST(StartUpRepair, ActsOnNoFileThatItCannotRead) {
    const CrashedLibrary no_owners;
    no_owners.put(owners_path(no_owners.store.community_dir), "{");
    const CrashedLibrary no_attributions;
    no_attributions.put(attributions_path(no_attributions.user_dir(alice).dir), "{");

    for (const CrashedLibrary* crashed : {&no_owners, &no_attributions}) {
        const auto before = crashed->contents();
        // Unreadable owners make the whole repair fail, while one user's unreadable attributions
        // are passed over with success. Neither case may change a file.
        EXPECT_EQ(crashed->repair().has_value(), crashed == &no_attributions);
        EXPECT_EQ(crashed->contents(), before);
    }
}

} // namespace
} // namespace quorvine::library
