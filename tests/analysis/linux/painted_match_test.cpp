#include "analysis/match_result.hpp"
#include "analysis/pov.hpp"
#include "analysis/result_screen.hpp"
#include "analysis/scan.hpp"
#include "painter/linux/encode.hpp"
#include "painter/painter.hpp"
#include "support/testing.hpp"

namespace quorvine::analysis {
namespace {

using namespace test;
using painter::Side;
using testing::ElementsAre;
using enum painter::Kill::Role;

const painter::Script three_rounds{
    .rounds = {{0, 5, Side::Attack, false, {{9.1, Bystander, true}, {10.3, Killer}, {11.6, Victim, true}}},
               {21, 27, Side::Defense, true, {{31.2, Killer, true}, {32.4, Killer}, {34, Killer, true}}},
               {44, 49, Side::Defense, false, {{53.3, Victim}}}},
    .result_start = 56,
    .duration = 58,
};

/// The script as online match data has it, for a video that began `late_sec` into the match.
records::MatchData match_data_of(const painter::Script& script, double late_sec) {
    records::MatchData match;
    for (const painter::Round& round : script.rounds)
        for (const painter::Kill& kill : round.kills)
            match.kills.push_back({.time_in_match_ms = std::lround((kill.t + late_sec) * 1000),
                                   .killer = kill.role == Killer ? "player" : "rival",
                                   .victim = kill.role == Victim ? "player" : "rival"});
    return match;
}

void expect_events_of(const painter::Script& script, const std::vector<records::Event>& events) {
    auto event = events.begin();
    for (const painter::Round& round : script.rounds)
        for (const painter::Kill& kill : round.kills) {
            if (kill.role == Bystander)
                continue;
            ASSERT_NE(event, events.end()) << kill.t;
            EXPECT_NEAR(event->t, kill.t, 0.25);
            EXPECT_EQ(event->kind, kill.role == Killer ? "kill" : "death") << kill.t;
            EXPECT_EQ(event++->hs, kill.headshot) << kill.t;
        }
    EXPECT_EQ(event, events.end());
}

std::vector<std::string> describe(const std::vector<records::Round>& rounds) {
    std::vector<std::string> lines;
    for (const records::Round& round : rounds)
        lines.push_back(fmt::format("{:.0f} s, {} at {}-{}, {}/{}, first {}, {}", *round.start,
                                    round.side.value_or("?"), round.ally_before.value_or(99),
                                    round.enemy_before.value_or(99), round.kills, round.deaths,
                                    round.first.value_or("?"), round.result.value_or("?")));
    return lines;
}

TEST(PaintedMatch, ReadsThreeRoundsAt1080p) {
    const ScratchFolder folder;
    must(painter::encode_match(three_rounds, folder / "match.mp4", {1920, 1080}));
    const VideoScan scan = must(scan_recording(folder / "match.mp4", never_cancelled));
    expect_events_of(three_rounds, scan.events);
    EXPECT_THAT(describe(scan.rounds), ElementsAre("5 s, attack at 0-0, 1/1, first ?, lose",
                                                   "27 s, defense at 0-1, 3/0, first kill, win",
                                                   "49 s, defense at 1-1, 0/1, first death, ?"));
    EXPECT_EQ(must(read_match_result(folder / "match.mp4", "", never_cancelled)),
              (records::ResultRead{"lose", 1, 2}));

    const auto check = check_pov(match_data_of(three_rounds, 6.5), "player", scan.events, std::nullopt);
    EXPECT_NEAR(std::get<records::PovVerified>(check).offset_sec, -6.5, 0.25);
    EXPECT_EQ(std::get<records::PovVerified>(check).matched_events, 6U);
}

TEST(PaintedMatch, ReadsTheShortMatchAt720p) {
    const ScratchFolder folder;
    must(painter::encode_match(painter::short_match(), folder / "match.mp4", {.fps = 8}));
    const VideoScan scan = must(scan_recording(folder / "match.mp4", never_cancelled));
    expect_events_of(painter::short_match(), scan.events);
    EXPECT_THAT(describe(scan.rounds), ElementsAre("8 s, attack at 0-0, 2/0, first kill, win",
                                                   "30 s, attack at 1-0, 1/1, first kill, ?"));
    EXPECT_EQ(must(read_match_result(folder / "match.mp4", "", never_cancelled)),
              (records::ResultRead{"win", 2, 0}));
}

// A recorder that could not keep up holds a picture over several frames' time, while the sound goes on by
// the clock. An entry that first shows after such a hold appeared somewhere during it, and its time is read
// as the middle of the hold, not as the middle of a sampling step before its end: the kills below lie in the
// middle of holds of 3 s and 1 s, and are found where the sound has them.
TEST(PaintedMatch, TimesAnEntryThatAppearedDuringAHeldPictureInTheMiddleOfTheHold) {
    const ScratchFolder folder;
    const painter::Script script = painter::short_match();
    must(painter::encode_match(script, folder / "match.mp4",
                               {.fps = 8, .holds = {{10.5, 13.5}, {33.3, 34.3}}}));
    const VideoScan scan = must(scan_recording(folder / "match.mp4", never_cancelled));
    expect_events_of(script, scan.events);
    EXPECT_THAT(describe(scan.rounds), ElementsAre("8 s, attack at 0-0, 2/0, first kill, win",
                                                   "30 s, attack at 1-0, 1/1, first kill, ?"));
    const auto check = check_pov(match_data_of(script, 0), "player", scan.events, std::nullopt);
    EXPECT_NEAR(std::get<records::PovVerified>(check).offset_sec, 0, 0.25);
    EXPECT_EQ(std::get<records::PovVerified>(check).matched_events, 4U);
}

// The stage's whole match, at the size and pace at which the stage paints it: the sides change after the
// twelfth round, and the scores before each round have two digits towards the end.
TEST(PaintedMatch, ReadsAWholeMatchAtTheStagesSize) {
    const ScratchFolder folder;
    const painter::Script script = painter::full_match();
    must(painter::encode_match(script, folder / "match.mp4", {.width = 640, .height = 360, .fps = 4}));
    const VideoScan scan = must(scan_recording(folder / "match.mp4", never_cancelled));
    expect_events_of(script, scan.events);
    ASSERT_EQ(scan.rounds.size(), script.rounds.size());
    std::uint32_t won = 0;
    for (std::size_t number = 0; number < script.rounds.size(); ++number) {
        const records::Round& round = scan.rounds[number];
        EXPECT_NEAR(round.start.value_or(-1), script.rounds[number].start, 0.5) << number;
        EXPECT_EQ(round.side, script.rounds[number].side == Side::Attack ? "attack" : "defense") << number;
        EXPECT_EQ(round.ally_before, won) << number;
        EXPECT_EQ(round.enemy_before, number - won) << number;
        won += script.rounds[number].won ? 1 : 0;
    }
    EXPECT_EQ(must(read_match_result(folder / "match.mp4", "", never_cancelled)),
              (records::ResultRead{"win", 13, 4}));
}

TEST(PaintedMatch, ReadsEveryDigitOfTheFinalScore) {
    OcrEngines engines = must(OcrEngines::open(never_cancelled));
    const records::ResultRead results[] = {{"win", 13, 7}, {"lose", 5, 9}, {"win", 8, 6}, {"draw", 14, 14}};
    for (const records::ResultRead& result : results) {
        painter::Script script;
        script.rounds.resize(*result.ally, {.won = true});
        script.rounds.resize(*result.ally + *result.enemy, {.won = false});
        VideoFrame frame;
        painter::paint_frame(script, 0, {frame.bgra, frame_width, frame_height});
        EXPECT_EQ(read_result_banner(frame, engines), result) << *result.ally;
    }
}

TEST(PaintedMatch, ABusyPictureWithoutAFeedYieldsNothing) {
    const ScratchFolder folder;
    // Drifting bands of every colour, those of the feed included, under heavy noise.
    output_of("ffmpeg",
              {"-f", "lavfi", "-i", "testsrc2=s=1280x720:r=4:d=4,scroll=h=0.05:v=0.07,noise=alls=30:allf=t",
               "-preset", "ultrafast", "-crf", "32", to_utf8(folder / "busy.mp4")});
    const VideoScan scan = must(scan_recording(folder / "busy.mp4", never_cancelled));
    EXPECT_TRUE(scan.events.empty());
    EXPECT_TRUE(scan.rounds.empty());
}

} // namespace
} // namespace quorvine::analysis
