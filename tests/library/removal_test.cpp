#include "core/recording_files.hpp"
#include "library/files/management.hpp"
#include "library/removal/inspection.hpp"
#include "library/removal/purge.hpp"
#include "library/scratch_library.hpp"
#include "support/fault_sweep.hpp"

namespace quorvine::library {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Key;

const std::string stem = "quorvine_2025-03-14_21-05-09";

class FinishedRecording : public ScratchLibrary {
public:
    Path video = add_recording(stem);
    core::RecordingMeta meta{.file = stem + ".mp4",
                             .status = "完了",
                             .media_stamp = core::media_stamp_of(must(platform::file_info(video))),
                             .started_at = "2025-03-14T21:05:09+09:00"};

    std::optional<RemovalCandidate> inspect(bool allow_missing_video = false) const {
        const Path record = put(with_extension(video, "json"), json::to_compact(meta));
        return must(
            inspect_recording_for_removal(store, video.parent_path(), stem, record, allow_missing_video));
    }
};

TEST(Inspection, DescribesAFinishedRecordingOfOurs) {
    const FinishedRecording recording;
    const RemovalCandidate plain = recording.inspect().value();
    EXPECT_EQ(plain.video_bytes, 5u);
    EXPECT_EQ(plain.started_at, parse_rfc3339("2025-03-14T12:05:09Z"));
    EXPECT_FALSE(plain.needs_review || plain.has_derived_media);

    const Path clip = clips_dir(recording.store) / "clip.mp4";
    recording.edit_record(stem, [&](auto& record) { record.clips = {{.file = to_utf8(clip)}}; });
    EXPECT_FALSE(recording.inspect().value().has_derived_media);
    for (const Path& derived : {clip, killreel_path(recording.store, stem)}) {
        recording.put(derived);
        EXPECT_TRUE(recording.inspect().value().has_derived_media);
        must(platform::remove_file(derived));
    }

    must(platform::remove_file(recording.video));
    EXPECT_FALSE(recording.inspect());
    EXPECT_EQ(recording.inspect(true).value().media_stamp, std::nullopt);
}

TEST(Inspection, RefusesOrFlagsWhateverIsInDoubt) {
    using Change = void (*)(FinishedRecording&);
    const Change refused[] = {
        [](auto& r) { r.meta.status = "録画中"; },
        [](auto& r) { r.meta.started_at = "2025-03-14T21:05:10+09:00"; },
        [](auto& r) { r.put(r.video, "another video"); },
        [](auto& r) { r.meta.media_stamp->created_ns += 1; },
        [](auto& r) {
            must(platform::remove_file(r.video));
            must(platform::create_folder(r.video));
        },
    };
    for (const Change& change : refused) {
        FinishedRecording recording;
        change(recording);
        EXPECT_FALSE(recording.inspect(true)) << &change - refused;
    }

    const Change flagged[] = {
        [](auto& r) { r.put(with_extension(r.video, "recording.mp4")); },
        [](auto& r) { r.put(with_extension(r.video, "recording.json")); },
        [](auto& r) { r.put(match_record_path(r.store, stem), "{"); },
        [](auto& r) { r.edit_record(stem, [](auto& record) { record.source = "imported"; }); },
        [](auto& r) {
            const Path elsewhere = r.scratch.write("elsewhere/" + stem + ".mp4", "");
            r.edit_record(stem, [&](auto& record) { record.recording_path = to_utf8(elsewhere); });
        },
    };
    for (const Change& change : flagged) {
        FinishedRecording recording;
        change(recording);
        EXPECT_TRUE(recording.inspect().value().needs_review) << &change - flagged;
    }
}

/// The recording "a_1" with all that can refer to it, beside a recording "a" that is to stay.
class ReferencedRecording : public ScratchLibrary {
public:
    ReferencedRecording() {
        for (const std::string id : {"a", "a_1"}) {
            add_verified(id);
            add_match_data(alice, {.match_id = "match-" + id});
            put(thumbnail_path(store, id));
            put(hidden_round_marker_dir(store, id) / "3");
        }
        for (const char* name : {"a_1.jpg", "a_1_7.jpg", "a_1_+8.jpg", "a_1_x.jpg", "a_1_9.JPG"})
            put(highlight_thumbs_dir(store) / name);
        set_entry(bob, {.recording_id = "a_1"});
        set_archive(alice, {"match-a", "match-a_1"});
    }

    Result<PurgeOutcome> purge(
        bool discard_match_data, const MayContinue& may_continue = [] { return true; }) const {
        return purge_recording_references(store, "a_1", TRY(ensure_authority_dirs(store.root)),
                                          discard_match_data, may_continue);
    }

    bool has_match_data() const {
        return load_match_data(user_dir(alice).dir, alice.puuid, "match-a_1").has_value();
    }

    void expect_purged() const {
        std::vector<std::string> files = scratch.files();
        std::erase_if(files, [](const auto& file) {
            return !file.starts_with("library/") || file.starts_with("library/community/");
        });
        EXPECT_THAT(files, ElementsAre("library/hidden_round_clips/a/3", "library/matches/a.json",
                                       "library/thumbs/a.jpg", "library/thumbs/highlights/a_1.jpg",
                                       "library/thumbs/highlights/a_1_9.JPG",
                                       "library/thumbs/highlights/a_1_x.jpg"));
        EXPECT_THAT(load_attribution_file(user_dir(alice)).entries, ElementsAre(Key("a")));
        EXPECT_THAT(must(read_attribution_file(user_dir(bob))).entries, IsEmpty());
        EXPECT_THAT(load_owners_file(store.community_dir).recordings, ElementsAre(Key("a")));
        EXPECT_THAT(listed_matches(alice), ElementsAre("match-a_1"));
        EXPECT_TRUE(load_match_data(user_dir(alice).dir, alice.puuid, "match-a"));
    }
};

TEST(Purge, RemovesEveryReferenceAndGivesTheMatchBack) {
    for (const bool discard_match_data : {false, true}) {
        const ReferencedRecording library;
        EXPECT_EQ(must(library.purge(discard_match_data)), PurgeOutcome::Finished);
        library.expect_purged();
        EXPECT_EQ(library.has_match_data(), !discard_match_data);
        EXPECT_FALSE(platform::path_exists(hidden_round_marker_dir(library.store, "a_1")));
    }
}

TEST(Purge, LeavesAMatchThatAnotherRecordingStillShows) {
    const ReferencedRecording library;
    library.set_entry(alice, verified_entry("second half", alice.puuid, "match-a_1"));
    must(library.purge(true));
    EXPECT_TRUE(library.has_match_data());
    EXPECT_THAT(library.listed_matches(alice), IsEmpty());
}

TEST(Purge, CanBeStoppedBeforeAnyStepAndKeepsTheRecordUntilTheLast) {
    const ReferencedRecording library;
    const auto untouched = library.contents();
    for (int steps = 0;; ++steps) {
        if (must(library.purge(true, [left = steps]() mutable { return left-- > 0; })) ==
            PurgeOutcome::Finished)
            break;
        EXPECT_TRUE(read_match_record(library.store, "a_1"));
        EXPECT_EQ(library.contents() == untouched, steps == 0);
    }
    library.expect_purged();
}

TEST(Purge, IsCompletedByTheNextRunWhereverTheDiskFails) {
    const ReferencedRecording library;
    const auto untouched = library.contents();
    sweep_file_faults([&] { library.restore(untouched); }, [&] { library.purge(true).ignore(); },
                      [&] {
                          // Only its record leads a later pass back to the recording.
                          if (read_match_record(library.store, "a_1"))
                              must(library.purge(true));
                          library.expect_purged();
                          EXPECT_FALSE(library.has_match_data());
                      });
}

} // namespace
} // namespace quorvine::library
