/*
 * Builds the text of an FFmpeg filter graph that joins clips into one picture and one sound
 * stream. Each segment gets a video chain ending in [vN] and an audio chain ending in [aN], where
 * N is its place in the span and must equal the number of its FFmpeg input. A closing concat takes
 * these labels in pairs. Captions are read from text files, so the graph holds their file names
 * and not their words.
 */
#include "library/jobs/killreel_graph.hpp"

#include "base/text.hpp"
#include "base/utf8.hpp"

#include <fmt/core.h>

#include <algorithm>

namespace quorvine::library {
namespace {

constexpr double fade_sec = 0.3;

std::string escape(std::string_view text, std::string_view special) {
    std::string escaped;
    for (const char c : text) {
        if (special.find(c) != std::string_view::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

/// FFmpeg unescapes twice: when it splits the graph into filters, and a filter's text into options.
std::string option_value(std::string_view text) {
    // The inner call serves the later unescaping: "a:b" becomes "a\:b", then the outer call makes
    // it "a\\:b".
    return escape(escape(text, R"(\':)"), R"(\'[],;)");
}

std::string quoted_font(const Path& font) {
    // The single quotes carry the path through the first unescaping, so only the colon needs a
    // backslash for the second: C:\f\a.ttf becomes 'C\:/f/a.ttf'. A quote inside would end the
    // quoting early.
    const std::string plain = replace_all(replace_all(to_utf8(font), "\\", "/"), "'", "");
    return fmt::format("'{}'", escape(plain, ":"));
}

std::size_t caption_bar_width(std::string_view caption) {
    const std::size_t narrow = std::ranges::count_if(caption, [](unsigned char c) { return c < 0x80; });
    // "3キル" has one narrow and two wide characters: 40 + 14 + 48 = 102 pixels.
    return 40 + 14 * narrow + 24 * (count_characters(caption) - narrow);
}

std::string caption_filters(std::string_view caption, std::string_view caption_file, const Path& font) {
    return fmt::format(",drawbox=x=32:y=ih-144:w={}:h=48:color=0x0F1923@0.82:t=fill"
                       ",drawbox=x=32:y=ih-144:w=5:h=48:color=0xFF4655:t=fill"
                       ",drawtext=fontfile={}:textfile={}:fontsize=24:fontcolor=0xECE8E1:x=52:y=h-136",
                       caption_bar_width(caption), quoted_font(font), option_value(caption_file));
}

/// The audio filters are named like the video ones, with the prefix "a".
std::string trim_and_fade(std::string_view prefix, double duration_sec) {
    // A clip of 5 s fades out from 4.700; one shorter than the fade starts fading out at 0.
    return fmt::format("{0}trim=duration={1:.3f},{0}fade=t=in:st=0:d={2},{0}fade=t=out:st={3:.3f}:d={2}",
                       prefix, duration_sec, fade_sec, std::max(duration_sec - fade_sec, 0.0));
}

std::string video_line(std::size_t input, const KillreelSegment& segment, std::string_view caption) {
    // Concat needs the same picture size and format from every segment. Scaling comes before the
    // caption, whose coordinates count on 720 lines, and the reset timestamps let the fades count
    // from 0.
    return fmt::format("[{0}:v:0]scale=1280:720,fps=60,format=yuv420p,setpts=PTS-STARTPTS{1},{2}[v{0}];\n",
                       input, caption, trim_and_fade("", segment.duration_sec));
}

std::string audio_source(std::size_t input, std::size_t stream) {
    return fmt::format(
        "[{}:a:{}]aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo,asetpts=PTS-STARTPTS",
        input, stream);
}

std::string audio_lines(std::size_t input, const KillreelSegment& segment) {
    const auto [game, discord] = segment.audio;
    // Endless silence is added and then trimmed, so sound that ends early still lasts as long as
    // the picture.
    const std::string tail = fmt::format("apad,{}[a{}];\n", trim_and_fade("a", segment.duration_sec), input);
    // If both roles name one stream, it is used once below, since mixing it with itself would
    // double its level.
    if (game && discord && game != discord)
        return fmt::format(
            "{1}[g{0}];\n{2}[d{0}];\n[g{0}][d{0}]amix=inputs=2:normalize=0:duration=longest,{3}", input,
            audio_source(input, *game), audio_source(input, *discord), tail);
    if (const std::optional<std::size_t> only = game ? game : discord)
        return fmt::format("{},{}", audio_source(input, *only), tail);
    // Every input of "concat" needs sound.
    return fmt::format("anullsrc=r=48000:cl=stereo,atrim=duration={:.3f}[a{}];\n", segment.duration_sec,
                       input);
}

} // namespace

std::string caption_file_name(std::string_view output_name, std::size_t segment) {
    return fmt::format(".{}.label{}.txt", output_name, segment);
}

std::string killreel_filter_graph(std::span<const KillreelSegment> segments, std::string_view output_name,
                                  const std::optional<Path>& font) {
    std::string graph;
    std::string joined;
    for (std::size_t input = 0; input < segments.size(); ++input) {
        const KillreelSegment& segment = segments[input];
        const std::string caption =
            font ? caption_filters(segment.caption, caption_file_name(output_name, input), *font) : "";
        graph += video_line(input, segment, caption) + audio_lines(input, segment);
        joined += fmt::format("[v{0}][a{0}]", input);
    }
    return fmt::format("{}{}concat=n={}:v=1:a=1[v][a]\n", graph, joined, segments.size());
}

} // namespace quorvine::library
