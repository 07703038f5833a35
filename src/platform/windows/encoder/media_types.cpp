/*
 * Builds the Media Foundation types that describe each stream on both sides of the encoder,
 * compressed on the output and NV12 or PCM on the input. Shared helpers fill in the picture,
 * colour and audio fields, so the two sides agree on size, rate and format. The same codec mapping
 * also serves the search for hardware encoders, as does the reading of an encoder's name.
 */
#include "platform/windows/encoder/media_types.hpp"

#include "base/numbers.hpp"
#include "base/owned.hpp"
#include "platform/audio_format.hpp"

#include <mftransform.h>

namespace quorvine::platform {
namespace {

constexpr UINT32 h264_high_profile = 100;
constexpr UINT32 hevc_main_profile = 1;
// One frame holds a 16-bit value for each channel, so two channels make 4 bytes.
constexpr UINT32 bytes_per_pcm_frame = audio_channels * sizeof(std::int16_t);

Result<ComPtr<IMFMediaType>> new_type(const GUID& major_type, const GUID& subtype) {
    ComPtr<IMFMediaType> type;
    TRY(check_hresult(::MFCreateMediaType(type.put())));
    TRY(check_hresult(type->SetGUID(MF_MT_MAJOR_TYPE, major_type)));
    TRY(check_hresult(type->SetGUID(MF_MT_SUBTYPE, subtype)));
    return type;
}

Result<void> set_number(const ComPtr<IMFMediaType>& type, const GUID& key, UINT32 value) {
    return check_hresult(type->SetUINT32(key, value));
}

// Media Foundation packs sizes and ratios into one 64-bit value. The high part is widened before
// the shift, since shifting a 32-bit value by 32 is undefined; 60 and 1 give 60 << 32 | 1, a rate
// of 60/1.
Result<void> set_pair(const ComPtr<IMFMediaType>& type, const GUID& key, UINT32 high, UINT32 low) {
    return check_hresult(type->SetUINT64(key, UINT64{high} << 32 | low));
}

Result<void> set_picture(const ComPtr<IMFMediaType>& type, const VideoFormat& format) {
    TRY(set_number(type, MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive));
    TRY(set_pair(type, MF_MT_FRAME_SIZE, format.width, format.height));
    TRY(set_pair(type, MF_MT_FRAME_RATE, format.fps, 1));
    return set_pair(type, MF_MT_PIXEL_ASPECT_RATIO, 1, 1);
}

// These values only label the pixels and convert nothing, so the pictures handed in must already
// be BT.709 in the 16 to 235 range.
Result<void> set_colour(const ComPtr<IMFMediaType>& type) {
    TRY(set_number(type, MF_MT_VIDEO_PRIMARIES, MFVideoPrimaries_BT709));
    TRY(set_number(type, MF_MT_TRANSFER_FUNCTION, MFVideoTransFunc_709));
    TRY(set_number(type, MF_MT_YUV_MATRIX, MFVideoTransferMatrix_BT709));
    return set_number(type, MF_MT_VIDEO_NOMINAL_RANGE, MFNominalRange_16_235);
}

Result<ComPtr<IMFMediaType>> new_audio_type(const GUID& subtype) {
    ComPtr<IMFMediaType> type = TRY(new_type(MFMediaType_Audio, subtype));
    TRY(set_number(type, MF_MT_AUDIO_BITS_PER_SAMPLE, 16));
    TRY(set_number(type, MF_MT_AUDIO_SAMPLES_PER_SECOND, audio_sample_rate));
    TRY(set_number(type, MF_MT_AUDIO_NUM_CHANNELS, audio_channels));
    return type;
}

} // namespace

// Any codec other than H264 and Hevc falls through to AV1, so a new codec needs its own case here.
const GUID& subtype_of(VideoCodec codec) {
    return codec == VideoCodec::H264   ? MFVideoFormat_H264
           : codec == VideoCodec::Hevc ? MFVideoFormat_HEVC
                                       : MFVideoFormat_AV1;
}

Result<ComPtr<IMFMediaType>> video_output_type(const EncoderSettings& settings) {
    ComPtr<IMFMediaType> type = TRY(new_type(MFMediaType_Video, subtype_of(settings.codec)));
    // The setting is in kilobits and the attribute in bits: 8,000 becomes 8,000,000. A plain
    // product could wrap round to a tiny rate for a huge setting.
    TRY(set_number(type, MF_MT_AVG_BITRATE, saturating_mul(settings.bitrate_kbps, 1000)));
    TRY(set_picture(type, settings.video));
    // AV1 goes without a profile, because the two constants apply to H.264 and HEVC only.
    if (settings.codec != VideoCodec::Av1)
        TRY(set_number(type, MF_MT_MPEG2_PROFILE,
                       settings.codec == VideoCodec::H264 ? h264_high_profile : hevc_main_profile));
    TRY(set_colour(type));
    return type;
}

Result<ComPtr<IMFMediaType>> video_input_type(const VideoFormat& format) {
    ComPtr<IMFMediaType> type = TRY(new_type(MFMediaType_Video, MFVideoFormat_NV12));
    TRY(set_picture(type, format));
    TRY(set_colour(type));
    return type;
}

Result<ComPtr<IMFMediaType>> audio_output_type() {
    ComPtr<IMFMediaType> type = TRY(new_audio_type(MFAudioFormat_AAC));
    // The attribute is in bytes, so 192,000 bits per second become 24,000. The AAC encoder of
    // Media Foundation accepts only certain rates here.
    TRY(set_number(type, MF_MT_AUDIO_AVG_BYTES_PER_SECOND, audio_track_bits_per_second / 8));
    return type;
}

Result<ComPtr<IMFMediaType>> audio_input_type() {
    ComPtr<IMFMediaType> type = TRY(new_audio_type(MFAudioFormat_PCM));
    TRY(set_number(type, MF_MT_AUDIO_BLOCK_ALIGNMENT, bytes_per_pcm_frame));
    // For PCM this must equal the block alignment times the sample rate: 4 bytes at 48,000 Hz make
    // 192,000.
    TRY(set_number(type, MF_MT_AUDIO_AVG_BYTES_PER_SECOND, bytes_per_pcm_frame * audio_sample_rate));
    return type;
}

std::optional<std::string> friendly_name_in(IMFAttributes* attributes) {
    wchar_t* name = nullptr;
    UINT32 length = 0;
    if (!attributes || FAILED(attributes->GetAllocatedString(MFT_FRIENDLY_NAME_Attribute, &name, &length)))
        return std::nullopt;
    // The string was allocated for the caller, so the owner frees it once the narrowed copy is
    // made.
    const Owned<wchar_t, ::CoTaskMemFree> owner(name);
    return narrow({name, length});
}

} // namespace quorvine::platform
