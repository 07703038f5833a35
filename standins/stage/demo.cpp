/*
 * Takes one match of the stage's game from its start to its cut clips and prints a line at each
 * step reached. Apart from the commands it gives the stage, it learns of progress by reading what
 * the application has written: the recording in the save folder, then the match record, the
 * attribution file and the clips in the library. Each of these waits goes through `wait_for`,
 * which keeps the stage pumped between two looks. The order matters: the recording's file name
 * gives the id that the later looks search by, and the game has to close before the library is
 * worked on.
 */
#include "stage/demo.hpp"

#include "base/text.hpp"
#include "community/samples.hpp"
#include "core/recording_files.hpp"
#include "library/accounts/attribution_files.hpp"
#include "library/library.hpp"
#include "library/matches/match_records.hpp"
#include "painter/script.hpp"
#include "platform/files.hpp"
#include "records/attribution_queries.hpp"

#include <algorithm>
#include <thread>

namespace quorvine::standin {
namespace {

using namespace std::chrono_literals;

// Holds `stopped` by reference, so the function has to outlive the object; `play_demo` keeps both
// within one call.
class Demo {
public:
    Demo(Stage& stage, const std::function<bool()>& stopped)
        : stage_(stage),
          stopped_(stopped),
          library_(library::new_library(stage.profile().data_folder() / "library", nullptr)) {}

    void play() {
        stage_.begin_match();
        stage_.tell(fmt::format("The game plays its match of {:.0f} seconds ({}), and Kivra records it from "
                                "the game's window.",
                                painter::short_match().duration, stage_.game_match_id()));
        // The match runs to its end by itself, so no command ends it here; the recording's
        // appearance is the sign that it is over.
        const core::RecordingMeta recording = wait_for("the recording", [&] { return saved_recording(); });
        stage_.tell(fmt::format("The match is over. Kivra has saved {} ({:.0f} s, {} frames).",
                                recording.file, recording.duration_sec, recording.frames));
        // Has to come before the wait for the import: the library waits while the game runs, and
        // that wait would otherwise last until its deadline.
        stage_.close_game();
        stage_.tell("The game has closed, so Kivra may work on its library now.");

        // "abc.mp4" gives the id "abc"; a name without that suffix serves as the id unchanged.
        const std::string id(strip_suffix(recording.file, ".mp4").value_or(recording.file));
        wait_for("the import", [&] { return library::read_match_record(library_, id); });
        stage_.tell(fmt::format("Kivra has taken the recording into its library as {}.", id));
        const double offset = wait_for("the verification", [&] { return verified_offset(id); });
        // Dereferenced without a check because the wait for the import has already found this
        // record. It is read afresh here, after the verification, for its events.
        const records::MatchRecord record = *library::read_match_record(library_, id);
        stage_.tell(
            fmt::format("Kivra has read {} kills and deaths from the video's kill feed and found them in "
                        "the service's data of the match, with the video {:.2f} s off the match's clock: the "
                        "recording is verified.",
                        record.events ? record.events->size() : 0, offset));
        const std::size_t clips = wait_for("the clips", [&] { return cut_clips(id); });
        stage_.tell(fmt::format("Kivra has cut {} clips of the kills.", clips));
        if (stage_.has_window())
            stage_.tell("Shown: the clips are under クリップ in Kivra's window.");
        else
            stage_.tell(fmt::format("Shown: open {} in a browser and go to クリップ.", stage_.dashboard()));
    }

private:
    /// Until `look` gives something, while the stage keeps going.
    template <class Look>
    std::invoke_result_t<const Look&>::value_type wait_for(std::string_view what, const Look& look) {
        // Set anew in each call, so every step has ten minutes of its own.
        const auto deadline = std::chrono::steady_clock::now() + 10min;
        while (true) {
            // Looking comes before both checks, so a result that is already there is returned even
            // if a stop has been asked for.
            if (auto found = look())
                return *found;
            if (stopped_())
                throw DemoStopped{};
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error(fmt::format("the demo gave up waiting for {}", what));
            // Throws once the application has ended, which spares the demo the rest of the ten
            // minutes.
            stage_.pump();
            std::this_thread::sleep_for(100ms);
        }
    }

    // The save folder may also hold painted recordings of the history, so the match's id decides,
    // not the newest place.
    std::optional<core::RecordingMeta> saved_recording() const {
        for (core::RecordingMeta& record : core::load_recent_recordings(stage_.profile().save_dir()))
            if (record.match.id == stage_.game_match_id())
                return std::move(record);
        return std::nullopt;
    }

    // Empty until user-1's attribution file has an entry for the recording with an offset
    // committed for the sample player. An offset of 0.0 counts as found, since `wait_for` tests
    // the optional and not the number.
    std::optional<double> verified_offset(const std::string& id) const {
        const records::AttributionFile attributions =
            library::load_attribution_file(library::community_user_dir(library_, "user-1"));
        const auto entry = attributions.entries.find(id);
        if (entry == attributions.entries.end())
            return std::nullopt;
        return records::committed_pov_offset(entry->second, sample_player().puuid,
                                             records::AttributionAuthority::Community);
    }

    std::optional<std::size_t> cut_clips(const std::string& id) const {
        const std::optional<records::MatchRecord> record = library::read_match_record(library_, id);
        // An empty list has to be refused by itself, because `all_of` holds for it and the demo
        // would report 0 clips. A listed clip whose file is not on the disk keeps the wait going
        // too.
        if (!record || !record->clips || record->clips->empty() ||
            !std::ranges::all_of(*record->clips, [](const records::Clip& clip) {
                return platform::is_file(to_path(clip.file));
            }))
            return std::nullopt;
        return record->clips->size();
    }

    Stage& stage_;
    const std::function<bool()>& stopped_;
    const library::Library library_;
};

} // namespace

void play_demo(Stage& stage, const std::function<bool()>& stopped) {
    Demo(stage, stopped).play();
}

} // namespace quorvine::standin
