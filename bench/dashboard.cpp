/*
 * Measures how long a dashboard snapshot takes to build, first from inputs held in memory and then
 * by polling a library on the disk. library_of makes the inputs for build, whose time is set
 * against a larger library and against parsing the same match data. report_polls compares polls
 * through one kept cache with builds through an empty one. The targets are printed beside the
 * figures and not enforced.
 */
#include "dashboard/dashboard.hpp"
#include "library/views/dashboard_view.hpp"
#include "library_matches.hpp"
#include "ratio.hpp"
#include "support/testing.hpp"
#include "json/json.hpp"

#include <limits>

using namespace quorvine;

/// Every match has match data, a stored row and a playable recording.
static dashboard::DashboardInput library_of(int matches, const test::ScratchFolder& folder) {
    const records::MatchData full = bench::full_match();
    // One empty file serves as the video of all the recordings.
    const std::string video = to_utf8(folder.write("video.mp4", ""));
    dashboard::DashboardInput input{
        .media_folders = {folder / "thumbs", folder / "clips", folder / "montages"},
        .puuid = bench::puuid(0)};
    for (std::int64_t index = 0; index < matches; ++index) {
        records::MatchData& match = input.match_data.emplace_back(full);
        match.match_id = fmt::format("{:08x}-0000-4000-8000-000000000000", index);
        // Scatters the starts so that the input does not come sorted by time. 7919 shares no
        // factor with 1,000 or 5,000, so no two matches get the same hour: of 1,000 matches, index
        // 1 falls on hour 919 and index 2 on hour 838.
        match.game_start = 1'700'000'000 + index * 7919 % matches * 3600;
        const std::string started_at = format_utc_timestamp(*match.game_start);
        input.recordings.push_back({fmt::format("recording-{}", index),
                                    {.match_id = match.match_id,
                                     .recording_path = video,
                                     .record_started_at = started_at,
                                     .duration_sec = 2400,
                                     .api_offset = 12.5}});
        input.stored_matches.push_back({match.match_id, input.puuid, started_at});
    }
    return input;
}

static dashboard::DashboardSnapshot build(const dashboard::DashboardInput& input) {
    // A new cache for each build, so that no run profits from what an earlier one found out about
    // the videos.
    dashboard::Mp4TimingCache probe;
    return dashboard::build_dashboard(input, probe);
}

/// Only the match data is counted, which flatters the reference.
static double seconds_to_parse(const dashboard::DashboardInput& input) {
    // The texts are written before the clock starts, so that only the parsing is timed.
    std::vector<std::string> files;
    files.reserve(input.match_data.size());
    for (const records::MatchData& match : input.match_data)
        files.push_back(json::to_pretty(match));
    return bench::best_seconds(3, [&] {
        std::vector<records::MatchData> parsed;
        parsed.reserve(files.size());
        for (const std::string& file : files)
            parsed.push_back(test::must(records::parse_match_data(file)));
    });
}

/// A library on the disk, polled as the dashboard's server polls it.
static void report_polls(int matches) {
    test::ScratchLibrary fixture;
    bench::add_matches(fixture, 0, matches);
    fixture.sign_in(bench::player);
    library::DashboardCache cache(fixture.scope);
    const auto poll = [&] { return library::dashboard_snapshot(fixture.store, std::nullopt, cache).value(); };
    // An unchanged poll can be timed only once the cache holds the text, which may take several
    // polls. Giving up with an exception keeps a meaningless ratio from being printed.
    const auto poll_until_kept = [&] {
        if (!test::eventually([&] { return !poll()->empty() && cache.holds_text(); }))
            throw std::runtime_error("the snapshot is never kept");
    };

    // Each run gets an empty cache, else the second and third would be polls and not builds.
    const double full_build = bench::best_seconds(3, [&] {
        library::DashboardCache fresh(fixture.scope);
        library::dashboard_snapshot(fixture.store, std::nullopt, fresh).value();
    });
    poll_until_kept();
    bench::report_ratio(fmt::format("an unchanged poll of {} matches / a full build", matches),
                        bench::best_seconds(3, poll), full_build, "at most 0.02");

    // Only the first poll after a change shows its cost, so each run adds a recording and polls
    // once, and the best of the three is kept by hand. With 1,000 matches the new ones are
    // numbered 1000, 1001 and 1002.
    double after_new_recording = std::numeric_limits<double>::infinity();
    for (int run = 0; run < 3; ++run) {
        bench::add_matches(fixture, matches + run, 1);
        after_new_recording = std::min(after_new_recording, bench::best_seconds(1, poll));
    }
    bench::report_ratio(fmt::format("a poll after one new recording, {} matches / a full build", matches),
                        after_new_recording, full_build, "none; for the reader");

    // The loop above changed the library, so the cache must settle again before idle polls are
    // counted.
    poll_until_kept();
    const double cpu_before = bench::process_cpu_seconds();
    for (int polled = 0; polled < bench::polls_in_two_minutes; ++polled)
        poll();
    bench::report_idle_polls(matches, bench::process_cpu_seconds() - cpu_before);
}

int main() {
    const test::ScratchFolder folder;
    const dashboard::DashboardInput small = library_of(1000, folder);
    const dashboard::DashboardInput large = library_of(5000, folder);
    // Five times the matches should take about five times as long; quadratic work would show as a
    // ratio near 25.
    bench::report_ratio("building 5,000 matches / 1,000", bench::best_seconds(3, [&] { build(large); }),
                        bench::best_seconds(3, [&] { build(small); }), "at most 6");
    bench::report_ratio("building and writing the snapshot / parsing its input",
                        bench::best_seconds(3, [&] { json::to_compact(build(small)); }),
                        seconds_to_parse(small), "below 1");
    report_polls(1000);
    report_polls(5000);
}
