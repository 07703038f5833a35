#include "base/owned.hpp"
#include "platform/decoder.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/process.hpp"
#include "platform/windows/media_foundation.hpp"
#include "recorder/capture_system.hpp"
#include "recorder/recording.hpp"
#include "recorder/video_lock.hpp"
#include "support/test_card.hpp"
#include "support/testing.hpp"
#include "support/windows/bitmap_canvas.hpp"
#include "support/windows/capture_start.hpp"
#include "support/windows/system_features.hpp"

#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace quorvine::recorder {
namespace {

using namespace testing;
using platform::ComPtr;
using test::must;

constexpr int tone_hz = 440;
constexpr int sample_rate = 48000;

using Window = Owned<HWND__, ::DestroyWindow>;

using Clock = std::chrono::steady_clock;

/// When the card in the test's window began its sweep.
const Clock::time_point card_start = Clock::now();

double card_seconds() {
    return std::chrono::duration<double>(Clock::now() - card_start).count();
}

/// Draws the card as it is now, through the same calls as the window's painting.
void paint_card(HDC canvas, int width, int height) {
    const std::vector<std::uint8_t> card = test::draw_test_card(width, height, card_seconds());
    const BITMAPINFO format = test::top_down_bgra(width, height);
    ::SetDIBitsToDevice(canvas, 0, 0, width, height, 0, 0, 0, height, card.data(), &format, DIB_RGB_COLORS);
}

LRESULT CALLBACK card_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_PAINT)
        return ::DefWindowProcW(window, message, wparam, lparam);
    PAINTSTRUCT paint;
    const HDC canvas = ::BeginPaint(window, &paint);
    RECT area{};
    ::GetClientRect(window, &area);
    paint_card(canvas, area.right, area.bottom);
    ::EndPaint(window, &paint);
    return 0;
}

/// A picture of our own to capture, which moves: a window that shows the card, on top.
Window show_card(int width, int height) {
    const WNDCLASSW type{.lpfnWndProc = card_procedure,
                         .hInstance = ::GetModuleHandleW(nullptr),
                         .lpszClassName = L"quorvine-test-card"};
    ::RegisterClassW(&type);
    Window window(::CreateWindowExW(WS_EX_TOPMOST, type.lpszClassName, L"Kivra", WS_POPUP | WS_VISIBLE, 40,
                                    40, width, height, nullptr, nullptr, type.hInstance, nullptr));
    ::UpdateWindow(window.get());
    return window;
}

/// What the painting draws, read back from a bitmap of the system's, as the recorder's pictures are read.
Result<void> check_painted_card(int width, int height) {
    const test::BitmapCanvas canvas(width, height);
    const double painted = card_seconds();
    paint_card(canvas.context(), width, height);
    const std::vector<std::uint8_t> nv12 =
        test::nv12_of_bgra(canvas.pixels(), std::size_t(width), std::size_t(height));
    return test::check_test_card({.bytes = nv12,
                                  .stride = width,
                                  .width = std::size_t(width),
                                  .height = std::size_t(height),
                                  .coded_height = std::size_t(height),
                                  .matrix = platform::YuvMatrix::Bt709},
                                 painted, 0.1);
}

/// One second of a sine tone as a WAV file in memory, which PlaySound loops.
std::vector<std::uint8_t> tone_wave() {
    std::vector<std::int16_t> samples(sample_rate);
    for (std::size_t index = 0; index < samples.size(); ++index)
        samples[index] = static_cast<std::int16_t>(
            12000 * std::sin(2 * std::numbers::pi * tone_hz * static_cast<double>(index) / sample_rate));
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    std::vector<std::uint8_t> wave;
    const auto put = [&](const void* bytes, std::size_t size) {
        wave.insert(wave.end(), static_cast<const std::uint8_t*>(bytes),
                    static_cast<const std::uint8_t*>(bytes) + size);
    };
    const auto put32 = [&](std::uint32_t value) { put(&value, 4); };
    const auto put16 = [&](std::uint16_t value) { put(&value, 2); };
    put("RIFF", 4), put32(36 + data_bytes), put("WAVEfmt ", 8), put32(16);
    put16(1), put16(1), put32(sample_rate), put32(sample_rate * 2), put16(2), put16(16);
    put("data", 4), put32(data_bytes), put(samples.data(), data_bytes);
    return wave;
}

class PlayedTone {
public:
    PlayedTone() : wave_(tone_wave()) {
        ::PlaySoundW(reinterpret_cast<LPCWSTR>(wave_.data()), nullptr, SND_MEMORY | SND_ASYNC | SND_LOOP);
    }
    PlayedTone(const PlayedTone&) = delete;
    PlayedTone& operator=(const PlayedTone&) = delete;
    ~PlayedTone() { ::PlaySoundW(nullptr, nullptr, 0); }

private:
    std::vector<std::uint8_t> wave_;
};

/// The system's encoder, which notes on the card's clock when each frame is handed to it.
class HandOverClock final : public platform::Encoder {
public:
    HandOverClock(std::unique_ptr<platform::Encoder> encoder, std::vector<double>& handed_at)
        : encoder_(std::move(encoder)), handed_at_(handed_at) {}

    std::optional<std::string> encoder_name() const override { return encoder_->encoder_name(); }

    Result<void> write_video_frame(platform::VideoSurface surface, std::chrono::nanoseconds time) override {
        handed_at_.push_back(card_seconds());
        return encoder_->write_video_frame(std::move(surface), time);
    }

    Result<void> write_audio_samples(std::size_t track, std::int64_t first_frame,
                                     std::span<const std::int16_t> samples) override {
        return encoder_->write_audio_samples(track, first_frame, samples);
    }

    Result<void> finalize() override { return encoder_->finalize(); }

private:
    std::unique_ptr<platform::Encoder> encoder_;
    std::vector<double>& handed_at_;
};

/// Serves the window while the recording runs, since a window that answers nothing is drawn as hung, and
/// has it paint the card anew each time round. `handed_at` gets the card's time at which each frame was
/// handed to the encoder.
CaptureOutcome record_while_serving(HWND window, CaptureConfig config, std::vector<double>& handed_at) {
    CaptureSystem system;
    system.open_encoder =
        [&handed_at](
            const platform::CaptureDevice& device,
            const platform::EncoderSettings& settings) -> Result<std::unique_ptr<platform::Encoder>> {
        return std::unique_ptr<platform::Encoder>(
            std::make_unique<HandOverClock>(TRY(platform::open_encoder(device, settings)), handed_at));
    };
    Recording recording = start_capture(std::move(config), std::move(system));
    while (!recording.is_finished()) {
        ::InvalidateRect(window, nullptr, FALSE);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
    }
    return recording.wait_recording();
}

struct DecodedVideo {
    std::size_t width = 0, height = 0;
    std::int64_t pictures = 0;
};

/// Hands each picture of the file, with its time, to `look`.
DecodedVideo decode_video(const Path& path,
                          const std::function<void(double, const platform::Nv12Picture&)>& look = {}) {
    const auto decoder = must(platform::VideoDecoder::open(path, {}));
    DecodedVideo video;
    for (;;) {
        const platform::VideoDecoder::Step step = must(decoder->decode());
        if (step.t) {
            ++video.pictures;
            must(decoder->use_picture([&](const platform::Nv12Picture& picture) -> Result<void> {
                video.width = picture.width;
                video.height = picture.height;
                if (look)
                    look(*step.t, picture);
                return {};
            }));
        }
        if (step.end_of_stream)
            return video;
    }
}

/// The 16-bit samples of the first channel of the file's audio stream `ordinal` (0 is the mix), decoded by
/// the source reader.
std::vector<std::int16_t> decode_audio(const Path& path, DWORD ordinal) {
    const platform::MediaFoundation media;
    EXPECT_TRUE(SUCCEEDED(media.result()));
    std::vector<std::int16_t> samples;
    {
        ComPtr<IMFSourceReader> reader;
        EXPECT_TRUE(SUCCEEDED(::MFCreateSourceReaderFromURL(path.c_str(), nullptr, reader.put())));
        if (!reader)
            return samples;
        DWORD stream = 0, audio_seen = 0;
        for (;; ++stream) {
            ComPtr<IMFMediaType> type;
            if (FAILED(reader->GetNativeMediaType(stream, 0, type.put())))
                return samples;
            GUID major{};
            type->GetMajorType(&major);
            if (major == MFMediaType_Audio && audio_seen++ == ordinal)
                break;
        }
        ComPtr<IMFMediaType> pcm;
        ::MFCreateMediaType(pcm.put());
        pcm->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio);
        pcm->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_PCM);
        pcm->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, 16);
        reader->SetStreamSelection(static_cast<DWORD>(MF_SOURCE_READER_ALL_STREAMS), FALSE);
        reader->SetStreamSelection(stream, TRUE);
        EXPECT_TRUE(SUCCEEDED(reader->SetCurrentMediaType(stream, nullptr, pcm.get())));
        ComPtr<IMFMediaType> decoded;
        UINT32 channels = 0;
        reader->GetCurrentMediaType(stream, decoded.put());
        if (!decoded || FAILED(decoded->GetUINT32(MF_MT_AUDIO_NUM_CHANNELS, &channels)) || channels == 0)
            return samples;
        for (;;) {
            DWORD flags = 0;
            ComPtr<IMFSample> sample;
            if (FAILED(reader->ReadSample(stream, 0, nullptr, &flags, nullptr, sample.put())) ||
                (flags & MF_SOURCE_READERF_ENDOFSTREAM))
                break;
            ComPtr<IMFMediaBuffer> buffer;
            if (!sample || FAILED(sample->ConvertToContiguousBuffer(buffer.put())))
                continue;
            BYTE* bytes = nullptr;
            DWORD length = 0;
            buffer->Lock(&bytes, nullptr, &length);
            // The first channel is enough: the tone is the same in both.
            const auto* first = reinterpret_cast<const std::int16_t*>(bytes);
            for (std::size_t index = 0; index + channels <= length / sizeof(std::int16_t); index += channels)
                samples.push_back(first[index]);
            buffer->Unlock();
        }
    }
    return samples;
}

/// The frequency of a steady tone, from the rate at which it crosses zero upwards.
double tone_frequency(std::span<const std::int16_t> samples) {
    std::size_t upward = 0;
    for (std::size_t index = 1; index < samples.size(); ++index)
        upward += samples[index - 1] < 0 && samples[index] >= 0;
    return static_cast<double>(upward) * sample_rate / static_cast<double>(samples.size());
}

double loudness(std::span<const std::int16_t> samples) {
    double sum = 0;
    for (const std::int16_t sample : samples)
        sum += static_cast<double>(sample) * sample;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// On a Windows with Graphics Capture and an H.264 encoder this records three seconds of a window of its
// own and the tone that it plays, and reads the file back through the source reader. It records in the
// engine's order: the video is made and locked first, the encoder writes into that very file beside the
// lock and the periodic flushes, and the video takes its final name while the lock is held. Elsewhere the
// recording fails at the first stage that the system lacks, saying so, and leaves the made video empty.
TEST(WindowsRecording, RecordsItsOwnWindowAndToneWhereTheSystemCanElseSaysWhyNot) {
    const test::ScratchFolder folder;
    const Path growing = folder / "own.recording.mp4";
    std::optional<VideoLock> lock = must(VideoLock::create(growing));
    const Window window = show_card(640, 360);
    ASSERT_TRUE(check_painted_card(640, 360)) << test::error_of(check_painted_card(640, 360));
    const PlayedTone tone;
    CaptureConfig config{.max_duration_sec = 3.0,
                         .output_path = growing,
                         .output_made = true,
                         .audio_sources = {{"tone", fmt::format("pid:{}", platform::current_process_id())}},
                         .window_process = file_name_of(must(platform::executable_path())),
                         .first_frame_timeout = std::chrono::seconds(20),
                         .width = 640,
                         .height = 360,
                         .fps = 30};
    // Written by the recording's thread, and read once it has ended.
    std::vector<double> handed_at;
    const CaptureOutcome outcome = record_while_serving(window.get(), config, handed_at);

    const auto missing_capture = test::missing_capture_failure();
    const bool encodes = test::branch_on("h264-encoder", test::h264_encoder());
    const bool loopback = test::branch_on("process-loopback", test::process_loopback());
    if (missing_capture || !encodes) {
        ASSERT_TRUE(outcome.error.has_value());
        // A sharing or lock violation at the file's opening would fail every recording that has an encoder.
        const auto encoder_stages =
            AllOf(AnyOf(StartsWith("DXGI デバイスマネージャーの"), StartsWith("属性の"),
                        StartsWith("出力ファイルを開く: "), StartsWith("映像の形式の設定: "),
                        StartsWith("音声の形式の設定: ")),
                  Not(HasSubstr(" 0x80070020 ")), Not(HasSubstr(" 0x80070021 ")));
        if (missing_capture)
            EXPECT_THAT(*outcome.error, *missing_capture);
        else
            EXPECT_THAT(*outcome.error, encoder_stages);
        EXPECT_EQ(outcome.frames, 0);
        EXPECT_EQ(folder.files(), std::vector<std::string>{"own.recording.mp4"});
        EXPECT_EQ(folder.read("own.recording.mp4"), "");
        return;
    }

    ASSERT_EQ(outcome.error, std::nullopt);
    EXPECT_TRUE(outcome.finalized) << outcome.finalize_error.value_or("");
    EXPECT_EQ(outcome.flush_refusal, std::nullopt);
    EXPECT_EQ(outcome.frames, 90);
    EXPECT_EQ(must(platform::file_info(growing)).id, must(lock->file().info()).id);
    EXPECT_TRUE(lock->file().sync()) << test::error_of(lock->file().sync());
    const Path final_video = folder / "own.mp4";
    EXPECT_TRUE(platform::rename_durably(growing, final_video));
    lock.reset();
    // Every picture, from the first to the last, is the card where the window drew it, as the window
    // showed it shortly before the picture's frame was handed to the encoder: no longer before than the
    // screen's composition takes, and never after, which is what a surface drawn over before the encoder
    // read it would show.
    test::CardRecordingCheck card(handed_at, config.fps);
    const DecodedVideo video = decode_video(
        final_video, [&](double t, const platform::Nv12Picture& picture) { card.look(t, picture); });
    EXPECT_EQ(video.width, 640U);
    EXPECT_EQ(video.height, 360U);
    EXPECT_EQ(video.pictures, outcome.frames);
    EXPECT_THAT(card.faults(), IsEmpty());

    ASSERT_EQ(outcome.tracks.size(), 1U);
    if (!loopback && outcome.tracks[0].error) {
        EXPECT_THAT(*outcome.tracks[0].error, StartsWith("取り込みに失敗: "));
        return;
    }
    EXPECT_EQ(outcome.tracks[0], (TrackOutcome{"tone", true}));
    const std::vector<std::int16_t> track = decode_audio(final_video, 1);
    const std::vector<std::int16_t> mix = decode_audio(final_video, 0);
    EXPECT_NEAR(static_cast<double>(track.size()), 3.0 * sample_rate, 0.1 * sample_rate);
    // Leave out the start, where the encoder's priming and the first buffer lie.
    const std::span<const std::int16_t> steady =
        std::span(track).subspan(std::min<std::size_t>(track.size(), sample_rate / 2));
    EXPECT_GT(loudness(steady), 1000);
    EXPECT_NEAR(tone_frequency(steady), tone_hz, 10);
    EXPECT_GT(loudness(mix), 500);
}

} // namespace
} // namespace quorvine::recorder
