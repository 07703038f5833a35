/*
 * Tests the inspection that decides whether a recording may be removed, and the purge of what
 * refers to it. FinishedRecording starts in a state that passes inspection; a test then spoils one
 * thing and sees whether the answer is a refusal or a flagged candidate. The purge tests use
 * ReferencedRecording and also stop a purge part-way and run it again. A later run finds its way
 * back through the match record, so that record has to be the last to go.
 */
#include "core/recording_files.hpp"
#include "library/referenced_recording.hpp"
#include "library/removal/inspection.hpp"

namespace quorvine::library {
namespace {

using namespace test;
using testing::IsEmpty;

const std::string stem = "quorvine_2025-03-14_21-05-09";

class FinishedRecording : public ScratchLibrary {
public:
    // Must stay before meta: members are initialised in this order, and the stamp in meta is read
    // from the file made here.
    Path video = add_recording(stem);
    // The start agrees with the time in the stem, 21:05:09. One second of difference is enough for
    // a refusal below.
    core::RecordingMeta meta{.file = stem + ".mp4",
                             .status = "完了",
                             .media_stamp = core::media_stamp_of(must(platform::file_info(video))),
                             .started_at = "2025-03-14T21:05:09+09:00"};

    // Writes meta out on each call, so a change to it takes effect at the next inspection.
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
    // 21:05:09 at +09:00 is 12:05:09 in UTC.
    EXPECT_EQ(plain.started_at, parse_rfc3339("2025-03-14T12:05:09Z"));
    EXPECT_FALSE(plain.needs_review || plain.has_derived_media);

    const Path clip = clips_dir(recording.store) / "clip.mp4";
    recording.edit_record(stem, [&](auto& record) { record.clips = {{.file = to_utf8(clip)}}; });
    // A clip that the record lists but the disk lacks does not count as derived media.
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
    // A contradiction gives no candidate at all: a status that is not finished, a start one second
    // off the name, other bytes than were stamped, a creation time one nanosecond off, or a folder
    // in place of the video.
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
        // A missing video is allowed here, so the refusal cannot come from that rule. The pointer
        // difference prints the index of the failing change.
        EXPECT_FALSE(recording.inspect(true)) << &change - refused;
    }

    // Here the recording itself is in order but something around it is in doubt, such as a second
    // file beside it, a damaged match record or a record that points to a file of the same name in
    // another folder. That still gives a candidate, with the flag set.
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

TEST(Purge, RemovesEveryReferenceAndGivesTheMatchBack) {
    for (const bool discard_match_data : {false, true}) {
        const ReferencedRecording library;
        EXPECT_EQ(must(library.purge(discard_match_data)), PurgeOutcome::Finished);
        library.expect_purged();
        EXPECT_EQ(library.has_match_data(), !discard_match_data);
        // expect_purged compares files, so an empty folder left behind has to be looked for
        // separately.
        EXPECT_FALSE(platform::path_exists(hidden_round_marker_dir(library.store, "a_1")));
    }
}

TEST(Purge, LeavesAMatchThatAnotherRecordingStillShows) {
    const ReferencedRecording library;
    // A second entry of the same account confirms the same match. That keeps the match data
    // although the purge is told to discard it, and keeps the match off the archive list.
    library.set_entry(alice, verified_entry("second half", alice.puuid, "match-a_1"));
    must(library.purge(true));
    EXPECT_TRUE(library.has_match_data());
    EXPECT_THAT(library.listed_matches(alice), IsEmpty());
}

TEST(Purge, CanBeStoppedBeforeAnyStepAndKeepsTheRecordUntilTheLast) {
    const ReferencedRecording library;
    const auto untouched = library.contents();
    // Nothing is restored between the rounds, so each run goes on from what the last one left.
    // With steps = 2 the callback says yes twice and then no. Round 0 may change nothing, and the
    // loop ends at the first run with enough permissions to finish.
    for (int steps = 0;; ++steps) {
        if (must(library.purge(true, [left = steps]() mutable { return left-- > 0; })) ==
            PurgeOutcome::Finished)
            break;
        EXPECT_TRUE(read_match_record(library.store, "a_1"));
        EXPECT_EQ(library.contents() == untouched, steps == 0);
    }
    library.expect_purged();
}

} // namespace
} // namespace quorvine::library
