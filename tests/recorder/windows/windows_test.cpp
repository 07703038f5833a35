#include "base/owned.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/windows/encoder/media_types.hpp"
#include "platform/windows/screen/graphics_capture.hpp"
#include "platform/windows/sound/audio_client.hpp"
#include "recorder/capture_target.hpp"
#include "recorder/recording.hpp"
#include "recorder/video_lock.hpp"
#include "support/testing.hpp"
#include "support/windows/capture_start.hpp"
#include "support/windows/system_features.hpp"

#include <d3d11.h>

#include <bit>

namespace quorvine::platform {
namespace {

using namespace std::chrono_literals;
using test::must;
using namespace testing;

using Window = Owned<HWND__, ::DestroyWindow>;

Window create_window(int width, int height, DWORD style) {
    return Window(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | style, 0, 0, width, height, nullptr,
                                    nullptr, nullptr, nullptr));
}

std::optional<UINT32> number_in(const ComPtr<IMFMediaType>& type, const GUID& key) {
    UINT32 value = 0;
    return SUCCEEDED(type->GetUINT32(key, &value)) ? std::optional(value) : std::nullopt;
}

UINT64 pair_in(const ComPtr<IMFMediaType>& type, const GUID& key) {
    UINT64 value = 0;
    type->GetUINT64(key, &value);
    return value;
}

/// The four letters or the wave format's tag.
DWORD subtype_in(const ComPtr<IMFMediaType>& type) {
    GUID subtype{};
    type->GetGUID(MF_MT_SUBTYPE, &subtype);
    return subtype.Data1;
}

/// In this ABI a pointer to a virtual method begins with its offset in the table, plus one.
template <class Method>
std::size_t slot_of(Method method) {
    return std::bit_cast<std::array<std::size_t, 2>>(method)[0] / sizeof(void*);
}

TEST(WindowsCapture, FindsTheLargestVisibleWindowOfAProgram) {
    const Window lesser = create_window(200, 100, WS_VISIBLE);
    const Window largest = create_window(400, 300, WS_VISIBLE);
    const Window hidden = create_window(600, 400, 0);
    EXPECT_EQ(recorder::find_main_window({}, file_name_of(must(executable_path()))),
              reinterpret_cast<std::uintptr_t>(largest.get()));
}

TEST(WindowsCapture, OurDeclarationsPutEachMethodInItsSlot) {
    EXPECT_EQ(slot_of(&IGraphicsCaptureItemInterop::CreateForWindow), 3U);
    EXPECT_EQ(slot_of(&IGraphicsCaptureItemInterop::CreateForMonitor), 4U);
    EXPECT_EQ(slot_of(&IGraphicsCaptureItem::get_Size), 7U);
    EXPECT_EQ(slot_of(&IDirect3D11CaptureFramePoolStatics2::CreateFreeThreaded), 6U);
    EXPECT_EQ(slot_of(&IDirect3D11CaptureFramePool::Recreate), 6U);
    EXPECT_EQ(slot_of(&IDirect3D11CaptureFramePool::TryGetNextFrame), 7U);
    EXPECT_EQ(slot_of(&IDirect3D11CaptureFramePool::CreateCaptureSession), 10U);
    EXPECT_EQ(slot_of(&IGraphicsCaptureSession::StartCapture), 6U);
    EXPECT_EQ(slot_of(&IGraphicsCaptureSession3::put_IsBorderRequired), 7U);
    EXPECT_EQ(slot_of(&IDirect3D11CaptureFrame::get_Surface), 6U);
    EXPECT_EQ(slot_of(&IDirect3D11CaptureFrame::get_ContentSize), 8U);
    EXPECT_EQ(slot_of(&IDirect3DDxgiInterfaceAccess::GetInterface), 3U);
    EXPECT_EQ(slot_of(&IClosable::Close), 6U);
}

// How far it gets is the system's to say: where it has an adapter, a failure at the device is a fault.
TEST(WindowsCapture, AStartThatFailsNamesItsStageAndLeavesNoFile) {
    const test::ScratchFolder folder;
    recorder::CaptureConfig config = recorder::default_capture_config(folder / "match.mp4");
    config.window_process = "absent.exe";
    const std::string error = recorder::start_capture(config).wait_recording().error.value_or("");
    EXPECT_THAT(error, test::windowless_start_failure("absent.exe"));
    EXPECT_TRUE(folder.files().empty());
}

// A process that does not exist is refused where its sound is asked for, when the stream is activated,
// and not by a later call on a stream that should never have been handed out.
TEST(WindowsCapture, ASoundThatCannotBeCapturedGivesTheSystemsError) {
    constexpr DWORD absent = 0xFFFFFFF0;
    const std::string refusal = test::error_of(activate_process_loopback(absent));
    EXPECT_THAT(refusal, AllOf(StartsWith("Windows returned an error: "),
                               Not(StartsWith("Windows returned an error: 0x")),
                               ContainsRegex(" \\(0x8\\w\\w\\w\\w\\w\\w\\w\\)$")));
    EXPECT_EQ(test::error_of(open_sound_stream(absent, SampleFormat::Integer16)), refusal);
    EXPECT_THAT(test::error_of(check_hresult_in_words(E_ACCESSDENIED)), EndsWith(" (0x80070005)"));
    EXPECT_EQ(test::error_of(check_hresult_in_words(0xA1234567)), "0xA1234567");
}

/// A Direct3D device without the capture around it, which is all that the encoder takes.
class PlainDevice final : public CaptureDevice {
public:
    Result<void> enable_capture() override { return {}; }
    Result<std::unique_ptr<CaptureTarget>> primary_monitor() override { return fail("none"); }
    Result<std::unique_ptr<CaptureTarget>> window(std::uintptr_t) override { return fail("none"); }
    void* native() const override { return device.get(); }

    ComPtr<ID3D11Device> device;
};

// In the engine's order: the video is made and locked before the encoder opens it. Where the sink writer
// works, it opens that very file beside the lock; where it does not, its own set-up stage is named with
// the code first. Under Wine that is the sink writer's creation, on a file that its stream has opened: it
// is never a sharing or lock violation, which would fail every recording on Windows.
TEST(WindowsEncoder, ASetUpThatFailsNamesTheEncodersStageWithTheCodeFirst) {
    const auto runtime = must(start_media_runtime());
    PlainDevice plain;
    const HRESULT created =
        ::D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr,
                            D3D11_CREATE_DEVICE_BGRA_SUPPORT | D3D11_CREATE_DEVICE_VIDEO_SUPPORT, nullptr, 0,
                            D3D11_SDK_VERSION, plain.device.put(), nullptr, nullptr);
    ASSERT_EQ(SUCCEEDED(created), test::branch_on("hardware-direct3d", test::hardware_direct3d()));
    if (FAILED(created))
        return;
    const test::ScratchFolder folder;
    const Path video = folder / "encoded.recording.mp4";
    recorder::VideoLock lock = must(recorder::VideoLock::create(video));
    const EncoderSettings settings{.output_path = video,
                                   .output_made = true,
                                   .video = {640, 360, 30},
                                   .bitrate_kbps = 2000,
                                   .gop_frames = 30,
                                   .audio_tracks = 1};
    const auto encoder = open_encoder(plain, settings);
    EXPECT_EQ(must(file_info(video)).id, must(lock.file().info()).id);
    if (test::branch_on("h264-encoder", test::h264_encoder())) {
        EXPECT_TRUE(encoder.has_value()) << test::error_of(encoder);
        return;
    }
    EXPECT_THAT(test::error_of(encoder),
                AllOf(AnyOf(StartsWith("DXGI デバイスマネージャーの作成: 0x8"),
                            StartsWith("DXGI デバイスマネージャーの設定: 0x8"), StartsWith("属性の作成: 0x8"),
                            StartsWith("属性の設定: 0x8"), StartsWith("出力ファイルを開く: 0x8"),
                            StartsWith("映像の形式の設定: 0x8")),
                      Not(HasSubstr(" 0x80070020 ")), Not(HasSubstr(" 0x80070021 "))));
}

TEST(WindowsEncoder, TheMediaTypesDescribeTheRecording) {
    const auto runtime = must(start_media_runtime());
    const VideoFormat format{1280, 720, 60};
    const std::tuple<VideoCodec, DWORD, std::optional<UINT32>> codecs[] = {
        {VideoCodec::H264, MAKEFOURCC('H', '2', '6', '4'), 100},
        {VideoCodec::Hevc, MAKEFOURCC('H', 'E', 'V', 'C'), 1},
        {VideoCodec::Av1, MAKEFOURCC('A', 'V', '0', '1'), {}}};
    std::vector<ComPtr<IMFMediaType>> video_types = {must(video_input_type(format))};
    EXPECT_EQ(subtype_in(video_types[0]), MAKEFOURCC('N', 'V', '1', '2'));
    for (const auto& [codec, subtype, profile] : codecs) {
        const auto& type = video_types.emplace_back(
            must(video_output_type({.video = format, .codec = codec, .bitrate_kbps = 8000})));
        EXPECT_EQ(subtype_in(type), subtype);
        EXPECT_EQ(number_in(type, MF_MT_MPEG2_PROFILE), profile);
        EXPECT_EQ(number_in(type, MF_MT_AVG_BITRATE), 8'000'000U);
    }
    for (const auto& type : video_types) {
        EXPECT_EQ(pair_in(type, MF_MT_FRAME_SIZE), 0x500'0000'02D0U);
        EXPECT_EQ(pair_in(type, MF_MT_FRAME_RATE), 0x3C'0000'0001U);
        EXPECT_EQ(number_in(type, MF_MT_INTERLACE_MODE), 2U);
        EXPECT_EQ(number_in(type, MF_MT_VIDEO_PRIMARIES), 2U);
        EXPECT_EQ(number_in(type, MF_MT_TRANSFER_FUNCTION), 5U);
        EXPECT_EQ(number_in(type, MF_MT_YUV_MATRIX), 1U);
        EXPECT_EQ(number_in(type, MF_MT_VIDEO_NOMINAL_RANGE), 2U);
    }

    const auto aac = must(audio_output_type());
    const auto pcm = must(audio_input_type());
    EXPECT_EQ(subtype_in(aac), 0x1610U);
    EXPECT_EQ(number_in(aac, MF_MT_AUDIO_AVG_BYTES_PER_SECOND), 24000U);
    EXPECT_EQ(subtype_in(pcm), 1U);
    EXPECT_EQ(number_in(pcm, MF_MT_AUDIO_BLOCK_ALIGNMENT), 4U);
    EXPECT_EQ(number_in(pcm, MF_MT_AUDIO_AVG_BYTES_PER_SECOND), 192000U);
}

TEST(WindowsClock, APreciseSleepIsNeverShortByTheCounter) {
    const QpcTime before = qpc_now();
    sleep_precisely(30ms);
    EXPECT_GE(qpc_now() - before, 29ms);
}

} // namespace
} // namespace quorvine::platform
