/*
 * Measures what a library costs when nothing in it is left to do: listing its recordings, and one
 * idle pass of the worker. The constructor of SettledLibrary writes the files and signs in, and
 * the seconds_ methods then time the work on them. They also check that the work found nothing to
 * do, since a pass that did something would give a figure for another case. Each time is compared
 * with that of a smaller library and with merely reading the files.
 */
#include "account/verification/verification.hpp"
#include "community/memory_session_store.hpp"
#include "community/service.hpp"
#include "core/recording_files.hpp"
#include "full_match.hpp"
#include "library/backend/backend.hpp"
#include "library/cleanup/capacity.hpp"
#include "library/filter/import.hpp"
#include "library/jobs/media_passes.hpp"
#include "library/matches/match_records.hpp"
#include "library/matches/mode_filter_state.hpp"
#include "library/scratch_library.hpp"
#include "ratio.hpp"

using namespace quorvine;
using test::must;

namespace {

/// Every recording is imported, verified and analysed, and has its thumbnail: nothing is left to do.
class SettledLibrary : public test::ScratchLibrary {
public:
    explicit SettledLibrary(std::size_t size) : size_(size) {
        // One match is reused for all the recordings, with only its ID and start changed. The
        // attributions and owners are gathered in memory and saved once after the loop, as each of
        // them is a single file for all recordings.
        records::MatchData match = bench::full_match();
        records::AttributionFile attributions;
        records::OwnersFile owners;
        for (std::size_t index = 0; index < size; ++index) {
            match.match_id = fmt::format("{:08x}-0000-4000-8000-000000000000", index);
            match.game_start = 1'700'000'000 + index * 3600;
            add_match_data(player_, match);
            // The recording starts at the very second its match does, and its ID comes from the
            // file name made for that start.
            const std::string id = add_finished_recording({*match.game_start});
            attributions.entries[id] = test::verified_entry(id, player_.puuid, match.match_id);
            library::claim_recording_owner(owners, id, player_.user_id);
        }
        must(library::save_attribution_file(user_dir(player_), attributions));
        must(library::save_owners_file(store.community_dir, owners));
        sign_in(player_);

        // Signed in to the service too, as a user whose one Riot ID made every recording.
        service_.add_user({.id = player_.user_id, .riot_ids = {{.puuid = player_.puuid, .name = "Bench"}}});
        // The session must be in the store before the account is refreshed, as the community
        // manager takes it from there.
        session_store_->session.set(service_.open_session(player_.user_id));
        must(community_.refresh_account(false));
        // Else the verification would have nothing to look at.
        require(community_.begin_commit().has_value());
    }

    double seconds_to_list() const {
        // Made outside the timed work. The check below lists everything once, so the timed
        // listings are not the backend's first.
        library::Backend backend(store);
        require(must(json::parse(backend.matches())).items().size() == size_);
        return bench::best_seconds(3, [&] { backend.matches(); });
    }

    double seconds_of_idle_pass() const {
        return bench::best_seconds(3, [&] {
            // The checks stand inside the timed work and add a little to it, the same for both
            // sizes of library.
            require(must(library::mode_filter_pass(store, save_dir_)) == 0);
            // The worker looks through every record for those that the mode filter holds back.
            require(std::ranges::none_of(library::list_match_records(store), [](const auto& listed) {
                return library::is_mode_filter_held(listed.record);
            }));
            // The videos of 5,000 recordings come to only 25,000 bytes.
            const auto report =
                must(library::prune_storage(store, save_dir_, 1'000'000'000, [] { return true; }));
            // Both media passes work from this one listing. The check also shows that the pruning
            // removed nothing: all the rows and all the bytes are still there.
            const library::ScopeListing listing = library::list_current_scope(store);
            require(report.used_bytes == size_ * video.size() && listing.rows.size() == size_);
            require(library::thumbnail_pass(store, listing, never_cancelled) == 0);
            require(library::clip_pass(store, listing, "ffmpeg", never_cancelled) == 0);
            require(must(account::verify_account_recordings(services_, never_cancelled, now_.unix_seconds,
                                                            {})) == account::VerifyOutcome::NothingDue);
        });
    }

    /// `tests` choose among the JSON files as they would for `find`.
    double seconds_to_cat(std::string_view tests) const {
        // The shell sees the first argument after the script as $0, so a path with spaces stays
        // whole within the quotes. The doubled braces are fmt's way to write find's {}, and the +
        // hands many files to one cat.
        const std::string script =
            fmt::format("find \"$0\" -name '*.json' {} -exec cat {{}} + >/dev/null", tests);
        return bench::best_seconds(3, [&] {
            test::output_of("sh", {"-c", script, to_utf8(scratch.path())});
        });
    }

private:
    // Its five bytes per recording are what used_bytes is checked against.
    static constexpr std::string_view video = "video";

    static void require(bool holds) {
        if (!holds)
            throw std::runtime_error("the library is not as it was made");
    }

    // Leaves behind what a finished recording has: the video, its JSON, the match record and the
    // thumbnail. The record is derived from the same metadata that was written, so the two agree.
    // Returns the ID, which is the video's file name without its extension.
    std::string add_finished_recording(const DateTime& start) const {
        const core::RecordingPaths paths = core::new_recording_paths(save_dir_, start);
        const core::RecordingMeta meta{.file = file_name_of(put(paths.final_mp4, video)),
                                       .status = std::string(core::recording_status::complete),
                                       .started_at = format_rfc3339(start),
                                       .duration_sec = 2400};
        put(paths.final_json, json::to_pretty(meta));

        records::MatchRecord record = library::match_record_from_meta(meta, save_dir_).value();
        // Without this mark the mode filter could still hold the recording back, and the pass
        // would have work.
        library::mark_mode_filter_kept(record);
        // Fills in 34 equal events and 24 equal rounds, which gives the record a realistic size to
        // parse.
        record.events.emplace(34, records::Event{123.45, "kill", true});
        record.rounds.emplace(24, records::Round{1, records::BuyPhase{10, 40}, 40, 30, "attack", 0, 0});
        // Present but empty, which says that there are no clips; left unset, it would say that
        // nobody has looked yet.
        record.clips.emplace();
        const std::string id = to_utf8(paths.final_mp4.stem());
        put(library::match_record_path(store, id), json::to_pretty(record));
        put(library::thumbnail_path(store, id));
        return id;
    }

    // The members below are initialised in this order, and later ones are built from earlier ones:
    // the service reads now_, the manager needs the service and the session store, and services_
    // needs the manager and the cooldown.
    std::size_t size_;
    test::Player player_{"user", bench::puuid(0)};
    Path save_dir_ = scratch / "videos";

    // A clock that stands still, later than the last match of 5,000, which starts at
    // 1,717,996,400. The lambdas below capture `this`, so the object must stay where it was made.
    DateTime now_{1'790'000'000};
    standin::CommunityService service_{[this] { return now_; }};
    std::shared_ptr<standin::MemorySessionStore> session_store_ =
        std::make_shared<standin::MemorySessionStore>();
    auth::CommunityManager community_{store.community_dir,
                                      must(auth::CommunityClient::create(service_.in_process_config())),
                                      session_store_, store.account_scope, [this] { return now_; }};
    account::MatchDataCooldown cooldown_;
    account::CommunityServices services_{store, community_, cooldown_};
};

} // namespace

int main() {
    const SettledLibrary small(1000);
    const SettledLibrary large(5000);

    // Kept in a variable because it is set against two references.
    const double listing = large.seconds_to_list();
    bench::report_ratio("listing 5,000 recordings / 1,000", listing, small.seconds_to_list(), "at most 6");
    // The files under videos are left out of the reading here, and those under matchdata for the
    // idle pass below.
    bench::report_ratio("listing 5,000 recordings / cat of the same files", listing,
                        large.seconds_to_cat("-not -path '*/videos/*'"), "none");

    const double idle_pass = large.seconds_of_idle_pass();
    bench::report_ratio("idle pass over 5,000 recordings / 1,000", idle_pass, small.seconds_of_idle_pass(),
                        "at most 6");
    bench::report_ratio("idle pass over 5,000 recordings / cat of the same files", idle_pass,
                        large.seconds_to_cat("-not -path '*/matchdata/*'"), "none");
}
