/*
 * Pins down the exact results of three helpers that prepare a video: the audio roles given to
 * streams, the FFmpeg filter graph of a killreel, and the moment and pixels of a thumbnail. Each
 * case passes plain values and reads or writes no file. The graph is compared as text, so a change
 * to its spacing or the order of its filters shows here.
 */
#include "library/jobs/killreel_graph.hpp"
#include "library/jobs/thumbnail.hpp"
#include "support/testing.hpp"

namespace quorvine::library {
namespace {

using testing::HasSubstr;

TEST(AudioRoles, FollowTheLabelsOrElseTheNumberOfStreams) {
    using Labels = std::vector<std::string>;
    // Label i belongs to stream i + 1, so "Discord" at index 1 gives stream 2. In the third row
    // that stream is past the end and gets no role. An empty list is not a missing one: three
    // streams give {0} with the first and {1, 2} with the second.
    const std::tuple<std::size_t, TrackLabels, AudioRoles> cases[] = {
        {4, Labels{"VALORANT", "Discord", "Mic"}, {1, 2}},
        {3, Labels{"Mic", "Discord"}, {0, 2}},
        {2, Labels{"VALORANT", "Discord"}, {1}},
        {1, Labels{"VALORANT"}, {}},
        {3, Labels{}, {0}},
        {5, std::nullopt, {1, 3}},
        {3, std::nullopt, {1, 2}},
        {2, std::nullopt, {0}},
        {0, std::nullopt, {}},
    };
    for (const auto& [streams, labels, expected] : cases)
        EXPECT_EQ(choose_audio_roles(streams, labels), expected) << streams << testing::PrintToString(labels);
}

TEST(KillreelGraph, CaptionsFadesAndMixesASegment) {
    const KillreelSegment segment{.caption = "2キル", .duration_sec = 8.5, .audio = {1, 2}};
    // The fade out starts at 8.5 - 0.3 = 8.2 seconds. The drive's colon is escaped because a bare
    // one would end the filter option.
    EXPECT_EQ(
        killreel_filter_graph({&segment, 1}, "killreel_7.mp4", to_path(R"(C:\Windows\Fonts\YuGothB.ttc)")),
        "[0:v:0]scale=1280:720,fps=60,format=yuv420p,setpts=PTS-STARTPTS,"
        "drawbox=x=32:y=ih-144:w=102:h=48:color=0x0F1923@0.82:t=fill,"
        "drawbox=x=32:y=ih-144:w=5:h=48:color=0xFF4655:t=fill,"
        "drawtext=fontfile='C\\:/Windows/Fonts/YuGothB.ttc':textfile=.killreel_7.mp4.label0.txt:"
        "fontsize=24:fontcolor=0xECE8E1:x=52:y=h-136,"
        "trim=duration=8.500,fade=t=in:st=0:d=0.3,fade=t=out:st=8.200:d=0.3[v0];\n"
        "[0:a:1]aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo,asetpts=PTS-STARTPTS[g0];\n"
        "[0:a:2]aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo,asetpts=PTS-STARTPTS[d0];\n"
        "[g0][d0]amix=inputs=2:normalize=0:duration=longest,apad,atrim=duration=8.500,"
        "afade=t=in:st=0:d=0.3,afade=t=out:st=8.200:d=0.3[a0];\n"
        "[v0][a0]concat=n=1:v=1:a=1[v][a]\n");
}

TEST(KillreelGraph, MakesDoWithoutFontSoundOrLength) {
    // The first segment is shorter than a fade, so its fade out starts at 0 instead of -0.1. The
    // second names one stream for both roles, which leaves nothing to mix.
    const KillreelSegment segments[] = {{.duration_sec = 0.2},
                                        {.duration_sec = 1, .audio = {1, 1}},
                                        {.duration_sec = 1, .audio = {std::nullopt, 2}}};
    const std::string graph = killreel_filter_graph(segments, "killreel_7.mp4", std::nullopt);
    EXPECT_THAT(graph, testing::Not(HasSubstr("draw")));
    EXPECT_THAT(graph, testing::Not(HasSubstr("amix")));
    // A segment without sound still gets silence of its own length, since concat needs a picture
    // and a sound from every segment.
    EXPECT_THAT(graph,
                HasSubstr("st=0.000:d=0.3[v0];\nanullsrc=r=48000:cl=stereo,atrim=duration=0.200[a0];\n"));
    EXPECT_THAT(graph, HasSubstr("[2:a:2]aresample"));
    EXPECT_THAT(graph, testing::EndsWith("[v0][a0][v1][a1][v2][a2]concat=n=3:v=1:a=1[v][a]\n"));
}

TEST(Thumbnail, ShowsTheMatchUnderWay) {
    EXPECT_EQ(thumbnail_time({.duration_sec = 600, .extra = {{"range", json::Array{12.5, 612.5}}}}), 102.5);
    EXPECT_EQ(thumbnail_time({.duration_sec = 120, .extra = {{"range", "damaged"}}}), 40);
    EXPECT_EQ(thumbnail_time({}), 60);
}

TEST(Thumbnail, NeighboursShareTheSourcePixelOnTheirBorder) {
    analysis::VideoFrame frame;
    const std::size_t red_of_third_pixel = 2 * 4 + 2;
    frame.bgra[red_of_third_pixel] = 250;
    const std::vector<std::uint8_t> rgb = reduce_to_thumbnail(frame);
    ASSERT_EQ(rgb.size(), 480 * 270 * 3);
    // A thumbnail pixel averages every source pixel that it touches, whole. The first covers 3 by
    // 3 of them, 250 / 9 = 28, and the second 4 by 3, 250 / 12 = 21; both include the third source
    // pixel.
    EXPECT_THAT(std::vector(rgb.begin(), rgb.begin() + 9), testing::ElementsAre(28, 0, 0, 21, 0, 0, 0, 0, 0));
}

} // namespace
} // namespace quorvine::library
