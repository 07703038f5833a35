/*
 * Builds a library in which many files refer to the recording a_1, runs the purge on it and checks
 * what is left. The same references exist for "a", whose id is a prefix of "a_1", so a purge that
 * matches names too loosely destroys something that expect_purged looks for. purge can be called
 * again on the same object, which lets a test stop one run and finish with another.
 */
#pragma once

#include "library/files/management.hpp"
#include "library/removal/purge.hpp"
#include "library/scratch_library.hpp"

namespace quorvine::library {

/// The recording "a_1" with all that can refer to it, beside a recording "a" that is to stay.
class ReferencedRecording : public test::ScratchLibrary {
public:
    ReferencedRecording() {
        for (const std::string id : {"a", "a_1"}) {
            add_verified(id);
            add_match_data(test::alice, {.match_id = "match-" + id});
            put(thumbnail_path(store, id));
            put(hidden_round_marker_dir(store, id) / "3");
        }
        // A highlight is named by id, underscore and number. So a_1.jpg is highlight 1 of a and
        // stays, a_1_7.jpg and a_1_+8.jpg belong to a_1 and go, and the last two stay because x is
        // no number and .JPG is not the ending.
        for (const char* name : {"a_1.jpg", "a_1_7.jpg", "a_1_+8.jpg", "a_1_x.jpg", "a_1_9.JPG"})
            put(highlight_thumbs_dir(store) / name);
        set_entry(test::bob, {.recording_id = "a_1"});
        set_archive(test::alice, {"match-a", "match-a_1"});
    }

    Result<PurgeOutcome> purge(
        bool discard_match_data, const MayContinue& may_continue = [] { return true; }) const {
        // The folders are looked up on each run; if that fails, TRY returns the error and no purge
        // starts.
        return purge_recording_references(store, "a_1", TRY(ensure_authority_dirs(store.root)),
                                          discard_match_data, may_continue);
    }

    bool has_match_data() const {
        return load_match_data(user_dir(test::alice).dir, test::alice.puuid, "match-a_1").has_value();
    }

    void expect_purged() const {
        std::vector<std::string> files = scratch.files();
        // Files under community are judged by their parsed content below, and the videos lie
        // outside the library folder.
        std::erase_if(files, [](const auto& file) {
            return !file.starts_with("library/") || file.starts_with("library/community/");
        });
        EXPECT_THAT(files, testing::ElementsAre("library/hidden_round_clips/a/3", "library/matches/a.json",
                                                "library/thumbs/a.jpg", "library/thumbs/highlights/a_1.jpg",
                                                "library/thumbs/highlights/a_1_9.JPG",
                                                "library/thumbs/highlights/a_1_x.jpg"));
        EXPECT_THAT(load_attribution_file(user_dir(test::alice)).entries,
                    testing::ElementsAre(testing::Key("a")));
        EXPECT_THAT(test::must(read_attribution_file(user_dir(test::bob))).entries, testing::IsEmpty());
        EXPECT_THAT(load_owners_file(store.community_dir).recordings,
                    testing::ElementsAre(testing::Key("a")));
        // a_1 no longer stands for its match, so the archive shows it again, while match-a stays
        // off the list because a still covers it.
        EXPECT_THAT(listed_matches(test::alice), testing::ElementsAre("match-a_1"));
        EXPECT_TRUE(load_match_data(user_dir(test::alice).dir, test::alice.puuid, "match-a"));
    }
};

} // namespace quorvine::library
