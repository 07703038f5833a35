#include "platform/linux/screen/frame_converter.hpp"

namespace quorvine::platform {

Result<FrameConverter> FrameConverter::create(FrameSize source, const VideoFormat& format) {
    FrameConverter converter;
    converter.source_size_ = source;
    converter.picture_.reset(::av_frame_alloc());
    AVFrame& picture = *converter.picture_;
    picture.format = AV_PIX_FMT_NV12;
    picture.width = format.width;
    picture.height = format.height;
    TRY(check_av(::av_frame_get_buffer(&picture, 0)));

    converter.scaler_.reset(::sws_getContext(source.width, source.height, AV_PIX_FMT_BGR0, picture.width,
                                             picture.height, AV_PIX_FMT_NV12, SWS_BILINEAR, nullptr, nullptr,
                                             nullptr));
    if (!converter.scaler_)
        return fail(fmt::format("cannot scale {}x{} to {}x{}", source.width, source.height, format.width,
                                format.height));

    const int* bt709 = ::sws_getCoefficients(SWS_CS_ITU709);
    constexpr int full_range = 1;
    constexpr int studio_range = 0;
    constexpr int unchanged = 1 << 16;
    TRY(check_av(::sws_setColorspaceDetails(converter.scaler_.get(), bt709, full_range, bt709, studio_range,
                                            0, unchanged, unchanged)));
    return converter;
}

Result<void> FrameConverter::convert(const SharedImage& image) {
    // The encoder may still hold the last picture.
    TRY(check_av(::av_frame_make_writable(picture())));
    const std::uint8_t* const planes[4] = {image.pixels().data()};
    const int strides[4] = {image.stride()};
    return check_av(::sws_scale(scaler_.get(), planes, strides, 0, source_size_.height, picture_->data,
                                picture_->linesize));
}

} // namespace quorvine::platform
