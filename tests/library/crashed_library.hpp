/*
 * Builds a library holding one recording for each point at which a verification can be cut short,
 * and checks what the repair makes of them. The constructor writes the states, repair runs the
 * same reconciling as a start does, and expect_repaired compares entries, owners and match data
 * with the one right outcome.
 */
#pragma once

#include "library/accounts/reconcile.hpp"
#include "library/scratch_library.hpp"

namespace quorvine::library {

/// Every state in which a crash can leave a verification.
class CrashedLibrary : public test::ScratchLibrary {
public:
    CrashedLibrary() {
        add_verified("whole");
        add_match_data(test::alice, {.match_id = "match-whole"});

        // With an owner already set the verification must be finished: the tentative 2 rounds
        // replace the committed 1.
        add_tentative("claimed");
        set_owner("claimed", test::alice);
        add_match_data(test::alice, {.match_id = "match-claimed", .rounds_played = 1});
        // Without an owner it must be undone, entry and tentative data alike.
        add_tentative("unclaimed");

        // Alice has an entry, but bob owns the recording, so hers must go.
        set_entry(test::alice, test::verified_entry("taken", test::alice.puuid, "match-taken"));
        add_match_data(test::alice, {.match_id = "match-taken"});
        add_verified("taken", test::bob);
        // This entry has no owner and goes too, but it shares match-whole, whose data must
        // survive.
        set_entry(test::alice, test::verified_entry("twin", test::alice.puuid, "match-whole"));

        // Claimed without any verified account: the entry stays and the claim is released.
        set_entry(test::alice, {.recording_id = "waiting"});
        set_owner("waiting", test::alice);
        set_archive(test::alice, {"match-claimed", "unrecorded"});
    }

    Result<void> repair() const { return reconcile_library_at_start(store.community_dir); }

    void expect_repaired() const {
        const auto entries = load_attribution_file(user_dir(test::alice)).entries;
        ASSERT_THAT(entries, testing::ElementsAre(testing::Key("claimed"), testing::Key("waiting"),
                                                  testing::Key("whole")));
        EXPECT_EQ(entries.at("claimed").commit_state, records::CommitState::Committed);
        EXPECT_THAT(
            load_owners_file(store.community_dir).recordings,
            testing::ElementsAre(testing::Key("claimed"), testing::Key("taken"), testing::Key("whole")));
        EXPECT_EQ(stored("match-claimed").value().rounds_played, 2u);
        EXPECT_TRUE(stored("match-whole"));
        EXPECT_FALSE(stored("match-unclaimed"));
        EXPECT_THAT(scratch.files(), testing::Each(testing::Not(testing::EndsWith(".tentative"))));
    }

    std::optional<records::MatchData> stored(std::string_view match_id) const {
        return load_match_data(user_dir(test::alice).dir, test::alice.puuid, match_id);
    }

private:
    // Leaves both halves of an uncommitted verification, the entry and the match data, without an
    // owner.
    void add_tentative(const std::string& id) const {
        records::AttributionEntry entry = test::verified_entry(id, test::alice.puuid, "match-" + id);
        entry.commit_state = records::CommitState::Tentative;
        set_entry(test::alice, entry);
        test::must(save_match_data_tentative(user_dir(test::alice).dir, test::alice.puuid,
                                             {.match_id = "match-" + id, .rounds_played = 2}));
    }
};

} // namespace quorvine::library
