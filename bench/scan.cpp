/*
 * Compares the CPU time of scanning a recording with that of ffmpeg decoding the same file, at two
 * picture sizes, without and with OCR. A painted match is first encoded again with grain, then
 * ffmpeg's work is charged to child processes and the scan's to this one. The peak memory printed
 * at the end is that of this whole process over both sizes.
 */
#include "analysis/scan.hpp"
#include "analysis/ocr.hpp"
#include "painter/linux/encode.hpp"
#include "ratio.hpp"
#include "support/testing.hpp"

#include <sys/resource.h>

using namespace quorvine;

namespace {

rusage usage_of(int whom) {
    rusage usage{};
    ::getrusage(whom, &usage);
    return usage;
}

// The kernel's counters only grow, so the work costs the difference of two readings, user and
// system time together. RUSAGE_CHILDREN counts a child only once it has ended and been waited for.
double cpu_seconds(int whom, const std::function<void()>& work) {
    const auto used = [&] {
        const auto seconds = [](timeval time) { return time.tv_sec + time.tv_usec / 1e6; };
        const rusage usage = usage_of(whom);
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    };
    const double before = used();
    work();
    return used() - before;
}

/// Twenty seconds of the painted match, with grain so that it takes the bit rate of a real recording.
Path make_recording(const test::ScratchFolder& folder, int width, int height, const std::string& bit_rate) {
    painter::Script script = painter::short_match();
    script.duration = 20;
    const Path painted = folder / "painted.mp4", recording = folder / "recording.mp4";
    test::must(painter::encode_match(script, painted, {width, height, 60}));
    test::output_of("ffmpeg", {"-y", "-i", to_utf8(painted), "-vf", "noise=c0s=8:c0f=t", "-preset",
                               "superfast", "-bf", "0", "-g", "120", "-b:v", bit_rate, to_utf8(recording)});
    return recording;
}

void measure(int width, int height, const std::string& bit_rate, std::string_view target) {
    const test::ScratchFolder folder;
    const Path file = make_recording(folder, width, height, bit_rate);
    const double reference = cpu_seconds(RUSAGE_CHILDREN, [&] {
        test::output_of("ffmpeg", {"-i", to_utf8(file), "-an", "-f", "null", "-"});
    });
    const auto scan_seconds = [&](analysis::OcrEngines engines) {
        return cpu_seconds(RUSAGE_SELF, [&] {
            // A scan that finds nothing throws, so that a quick but empty run never yields a
            // ratio.
            if (test::must(analysis::scan_recording(file, engines, never_cancelled)).events.empty())
                throw std::runtime_error("the scan found no kill");
        });
    };
    const std::string what = fmt::format("CPU time of a {}p60 scan to that of ffmpeg's decoding", height);
    bench::report_ratio(what + ", without OCR", scan_seconds(analysis::OcrEngines()), reference, target);
    // The engines are opened while the arguments are evaluated, before the clock of scan_seconds
    // starts, so their opening is not in the ratio.
    bench::report_ratio(what + ", with OCR",
                        scan_seconds(test::must(analysis::OcrEngines::open(never_cancelled))), reference,
                        "none");
}

} // namespace

int main() {
    measure(1280, 720, "8M", "at most 1.25");
    measure(1920, 1080, "16M", "none");
    fmt::print("peak memory: {} MB (target under 300)\n", usage_of(RUSAGE_SELF).ru_maxrss / 1024);
}
