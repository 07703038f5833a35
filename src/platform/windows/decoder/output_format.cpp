/*
 * Reads the layout of decoded NV12 pictures from a media type, then lends out the pixels of
 * samples in that layout. The picture from read_output_format has no bytes yet and is what
 * use_sample expects as its format. There the sample's buffer is locked either as 2D rows or as
 * flat memory, and both paths meet in use_bytes, which checks the range and runs the callback. The
 * lock ends once the callback returns, so the bytes must not be kept beyond it.
 */
#include "platform/windows/decoder/output_format.hpp"

namespace quorvine::platform {

namespace {

// Both limits fit a signed 32-bit integer, so a width that stands in for a missing stride stays
// positive through the cast in read_output_format.
constexpr std::uint64_t max_width = (1U << 29) - 1;
constexpr std::uint64_t max_height = (1U << 31) - 1;

UINT32 attribute_or(IMFMediaType& type, const GUID& key, UINT32 fallback) {
    UINT32 value = 0;
    return SUCCEEDED(type.GetUINT32(key, &value)) ? value : fallback;
}

/// Decoders round the height up to whole blocks.
std::size_t visible_height(IMFMediaType& type, std::size_t coded_height) {
    // The aperture counts only if it starts at the top row and has a positive height. With 1088
    // coded rows and an aperture of 1080, the result is 1080; an aperture taller than the coded
    // picture is cut to it.
    MFVideoArea area{};
    const HRESULT read =
        type.GetBlob(MF_MT_MINIMUM_DISPLAY_APERTURE, reinterpret_cast<UINT8*>(&area), sizeof area, nullptr);
    if (FAILED(read) || area.OffsetY.value != 0 || area.Area.cy <= 0)
        return coded_height;
    return std::min<std::size_t>(area.Area.cy, coded_height);
}

YuvMatrix matrix_of(IMFMediaType& type) {
    // The compiler's headers lack the two values for BT.2020.
    constexpr UINT32 bt2020_10 = 4, bt2020_12 = 5;
    switch (attribute_or(type, MF_MT_YUV_MATRIX, MFVideoTransferMatrix_Unknown)) {
    case MFVideoTransferMatrix_BT709:
        return YuvMatrix::Bt709;
    case MFVideoTransferMatrix_SMPTE240M:
        return YuvMatrix::Smpte240m;
    case bt2020_10:
    case bt2020_12:
        return YuvMatrix::Bt2020;
    default:
        return YuvMatrix::Bt601;
    }
}

Result<void> use_bytes(const BYTE* start, DWORD length, const BYTE* first_row, Nv12Picture picture,
                       const VideoDecoder::PictureUse& use) {
    // A first row exactly at the end passes and gives an empty range.
    if (!start || first_row < start || first_row > start + length)
        return fail(std::string(invalid_picture_message));
    picture.bytes = {first_row, start + length};
    return use(picture);
}

Result<void> use_rows(IMF2DBuffer2& buffer, Nv12Picture picture, const VideoDecoder::PictureUse& use) {
    BYTE *first_row = nullptr, *start = nullptr;
    LONG pitch = 0;
    DWORD length = 0;
    TRY(check_hresult(buffer.Lock2DSize(MF2DBuffer_LockFlags_Read, &first_row, &pitch, &start, &length)));
    // The pitch of the locked buffer replaces the stride from the media type, which use_flat has
    // to rely on.
    picture.stride = pitch;
    const Result<void> used = use_bytes(start, length, first_row, picture, use);
    // The unlock runs even when the use failed, and the failure of the use is then the one
    // reported.
    const Result<void> unlocked = check_hresult(buffer.Unlock2D());
    return used ? unlocked : used;
}

Result<void> use_flat(IMFMediaBuffer& buffer, const Nv12Picture& picture,
                      const VideoDecoder::PictureUse& use) {
    BYTE* start = nullptr;
    DWORD length = 0;
    TRY(check_hresult(buffer.Lock(&start, nullptr, &length)));
    const Result<void> used = use_bytes(start, length, start, picture, use);
    const Result<void> unlocked = check_hresult(buffer.Unlock());
    return used ? unlocked : used;
}

} // namespace

Result<Nv12Picture> read_output_format(IMFMediaType& type) {
    GUID subtype{};
    TRY(check_hresult(type.GetGUID(MF_MT_SUBTYPE, &subtype)));
    if (subtype != MFVideoFormat_NV12)
        return fail("Source Reader の出力が NV12 ではありません");
    UINT64 size = 0;
    TRY(check_hresult(type.GetUINT64(MF_MT_FRAME_SIZE, &size)));
    // The size packs the width in the high half and the height in the low half: 0x0000078000000438
    // is 1920 by 1080.
    const std::size_t width = size >> 32, height = size & 0xFFFFFFFF;
    if (width == 0 || width > max_width || height == 0 || height > max_height)
        return fail("動画フレームの寸法が無効です");
    return Nv12Picture{
        .stride = static_cast<std::int32_t>(attribute_or(type, MF_MT_DEFAULT_STRIDE, width)),
        .width = width,
        .height = visible_height(type, height),
        .coded_height = height,
        .matrix = matrix_of(type),
        .full_range =
            attribute_or(type, MF_MT_VIDEO_NOMINAL_RANGE, MFNominalRange_Unknown) == MFNominalRange_0_255,
    };
}

Result<void> use_sample(IMFSample& sample, const Nv12Picture& format, const VideoDecoder::PictureUse& use) {
    DWORD count = 0;
    TRY(check_hresult(sample.GetBufferCount(&count)));
    ComPtr<IMFMediaBuffer> buffer;
    // A lone buffer is taken as it is; any other count goes through a merge into one contiguous
    // buffer.
    TRY(check_hresult(count == 1 ? sample.GetBufferByIndex(0, buffer.put())
                                 : sample.ConvertToContiguousBuffer(buffer.put())));
    if (const auto rows = buffer.as<IMF2DBuffer2>())
        return use_rows(*rows->get(), format, use);
    return use_flat(*buffer.get(), format, use);
}

} // namespace quorvine::platform
