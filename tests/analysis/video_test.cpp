/*
 * Runs the video reader and the scanners on small embedded clips. Each frame of the timing clips
 * carries its own index as a shade of grey, so a test can tell which picture it was given apart
 * from the time stamped on it. The clips differ in when their first frame is shown, and the same
 * checks run on each. The remaining tests cover damaged files, a missing text recogniser and
 * cancellation.
 */
#include "analysis/match_result.hpp"
#include "analysis/ocr.hpp"
#include "analysis/scan.hpp"
#include "analysis/video_reader.hpp"
#include "base/embedded.hpp"
#include "support/testing.hpp"

namespace quorvine::analysis {

// This has to stay outside the unnamed namespace, or it would name a different function, local to
// this file.
EmbeddedFiles test_clips();

namespace {

using namespace test;
using testing::ElementsAre;

std::string_view bytes_of(std::string_view clip) {
    return find_embedded(test_clips(), clip).value();
}

class Video : public testing::Test {
protected:
    // The Japanese prefix and the space make every clip test the handling of such paths too.
    Path clip(std::string_view name) { return folder.write(fmt::format("録画 {}", name), bytes_of(name)); }

    ScratchFolder folder;
};

long index_shown_by(const VideoFrame& frame) {
    // Frame n has luma 40 + 4n, and the green value is first scaled back to limited range. Frame
    // 25 has luma 140 and shows as green 144, which gives 24.9 and rounds to 25. Steps of 4 leave
    // room for decoding errors of nearly 2.
    return std::lround((frame.pixel(640, 360)[1] * 219.0 / 255 + 16 - 40) / 4);
}

constexpr std::pair<std::string_view, double> first_frame_times[] = {
    {"plain.mp4", 0},      {"unedited.mp4", 0.2},        {"delayed.mp4", 1.5},
    {"fragmented.mp4", 0}, {"fragmented-edited.mp4", 0},
};

TEST_F(Video, StampsEveryFrameWithItsTimeInTheFile) {
    for (const auto& [name, first] : first_frame_times) {
        SCOPED_TRACE(name);
        const std::vector<double> times = mp4::read_mp4_sample_times(clip(name)).seconds;
        ASSERT_EQ(times.size(), 40U);
        // The comparison is exact, so an edit list's delay must survive without rounding.
        EXPECT_EQ(times.front(), first);
        VideoReader reader = must(VideoReader::open(clip(name)));
        // Wine drops the last two frames of a file that shows them after its declared end.
        for (const int index : {0, 1, 2, 17, name == "unedited.mp4" ? 37 : 39}) {
            const VideoFrame* frame = must(reader.read_frame(times[index]));
            ASSERT_TRUE(frame) << index;
            EXPECT_EQ(frame->t, times[index]);
            EXPECT_EQ(index_shown_by(*frame), index);
        }
        // Past the last frame the reader reports success with a null frame, not an error.
        EXPECT_FALSE(must(reader.read_frame(times.back() + 0.01)));
    }
}

TEST_F(Video, SeeksInBothDirectionsAndAfterTheEnd) {
    for (const auto& [name, first] : first_frame_times) {
        SCOPED_TRACE(name);
        VideoReader reader = must(VideoReader::open(clip(name)));
        for (const int index : {25, 9, 0, 30}) {
            // The target lies 10 ms before the wanted frame, so the reader must return the first
            // frame at or after it and not the one before.
            const double t = first + index / 10.0 - 0.01;
            must(reader.seek(t));
            const VideoFrame* frame = must(reader.read_frame(t));
            ASSERT_TRUE(frame) << index;
            EXPECT_NEAR(frame->t, t + 0.01, 1e-9);
            EXPECT_EQ(index_shown_by(*frame), index);
            // This runs the reader to its end, so the next seek has to recover from there.
            EXPECT_FALSE(must(reader.read_frame(100)));
        }
    }
}

TEST_F(Video, KnowsItsDurationAndRefusesImpossibleTimes) {
    VideoReader reader = must(VideoReader::open(clip("plain.mp4")));
    EXPECT_NEAR(reader.duration().value(), 4, 0.01);
    for (const double t : {std::nan(""), -HUGE_VAL, 1e12})
        EXPECT_EQ(error_of(reader.seek(t)), "シーク時刻が無効です");
}

TEST_F(Video, FailsOnWhatIsNoVideo) {
    const std::string_view whole = bytes_of("plain.mp4");
    for (const Path& path : {folder / "missing.mp4", folder.write("empty.mp4", ""), clip("sound.mp4"),
                             folder.write("text.txt", std::string(5000, 'x')),
                             folder.write("cut.mp4", whole.substr(0, whole.size() / 2))}) {
        SCOPED_TRACE(file_name_of(path));
        const auto scan = scan_recording(path, never_cancelled);
        const auto result = read_match_result(path, "", never_cancelled);
        // The error can also hold a cancellation, so the test asks for the kind that means a real
        // failure.
        EXPECT_TRUE(!scan && std::holds_alternative<Error>(scan.error()));
        EXPECT_TRUE(!result && std::holds_alternative<Error>(result.error()));
    }
    // The explicit length keeps the NUL, where a plain literal would end at it.
    EXPECT_EQ(error_of(VideoReader::open(with_suffix(clip("plain.mp4"), std::string_view("\0x", 2)))),
              "動画のパスに NUL が含まれています");
    // A plain recording cut before its movie box is refused before any decoder sees it.
    EXPECT_EQ(error_of(VideoReader::open(folder.write("cut.mp4", whole.substr(0, whole.size() / 2)))),
              "動画の情報（moov ボックス）がないため読めません");
}

TEST_F(Video, ReadsARecordingThatACrashCutShort) {
    const std::string_view whole = bytes_of("fragmented.mp4");
    VideoReader reader =
        must(VideoReader::open(folder.write("cut.mp4", whole.substr(0, whole.rfind("mdat") + 50))));
    EXPECT_TRUE(must(reader.read_frame(2.5)));
    EXPECT_FALSE(must(reader.read_frame(4)));
}

TEST_F(Video, YieldsKillsWithOrWithoutTextRecognition) {
    // A default-constructed set of engines has no recogniser. Kills must still be found, since
    // they come from icon templates and not from text.
    OcrEngines absent;
    for (const VideoScan& scan : {must(scan_recording(clip("kill.mp4"), absent, never_cancelled)),
                                  must(scan_recording(clip("kill.mp4"), never_cancelled))}) {
        EXPECT_THAT(scan.events, ElementsAre(records::Event{0.88, "kill", true}));
        EXPECT_TRUE(scan.rounds.empty());
    }
    EXPECT_EQ(must(read_match_result(clip("kill.mp4"), "", never_cancelled)), records::ResultRead{});
}

TEST_F(Video, StopsAtTheFirstRequestEvenWhenItIsWithdrawn) {
    for (const int stop_at : {1, 2, 7, 20}) {
        int asked = 0;
        // This answers true exactly once and false on any later call. A scanner that asked again
        // would raise the count above stop_at, which the tests below would catch.
        const auto cancel = [&] { return ++asked == stop_at; };
        const auto scan = scan_recording(clip("kill.mp4"), cancel);
        EXPECT_TRUE(!scan && scan.error() == ScanError(Cancelled{}));
        // The count is reset here so that the result reader starts from zero.
        EXPECT_EQ(std::exchange(asked, 0), stop_at);
        const auto result = read_match_result(clip("kill.mp4"), "", cancel);
        EXPECT_TRUE(!result && result.error() == ScanError(Cancelled{}));
        EXPECT_EQ(asked, stop_at);
    }
}

} // namespace
} // namespace quorvine::analysis
