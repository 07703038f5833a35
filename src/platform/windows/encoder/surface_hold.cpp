#include "platform/windows/encoder/surface_hold.hpp"

#include "platform/screen.hpp"

namespace quorvine::platform {
namespace {

/// What the buffer keeps: the picture's hold, let go when the buffer releases it.
class SurfaceHold final : public ComObject<IUnknown> {
public:
    explicit SurfaceHold(std::shared_ptr<void> hold) : hold_(std::move(hold)) {}

private:
    std::shared_ptr<void> hold_;
};

// A key of our own, under which the buffer keeps the hold.
constexpr GUID surface_hold_key = {
    0x6b1f3c2e, 0x95a4, 0x4d7e, {0x8c, 0x31, 0x2f, 0xa9, 0x0e, 0x57, 0xd4, 0x6b}};

} // namespace

Result<void> hold_surface(const ComPtr<IMFMediaBuffer>& buffer, std::shared_ptr<void> hold) {
    return hand_over_hold(std::move(hold), [&](std::shared_ptr<void> held) -> Result<void> {
        const auto surface = TRY(buffer.as<IMFDXGIBuffer>(check_hresult_in_words));
        const auto keeper = ComPtr<SurfaceHold>::adopt(new SurfaceHold(std::move(held)));
        return check_hresult_in_words(surface->SetUnknown(surface_hold_key, keeper.get()));
    });
}

} // namespace quorvine::platform
