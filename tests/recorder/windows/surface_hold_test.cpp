#include "platform/surface_pool.hpp"
#include "platform/windows/encoder/surface_hold.hpp"
#include "support/testing.hpp"

#include <mferror.h>

#include <atomic>
#include <vector>

namespace quorvine::platform {
namespace {

using test::must;

/// A wrapped texture of the test's own, which keeps what it is given under a key, as the system's does,
/// until it is released itself.
class KeepingBuffer final : public IMFMediaBuffer, public IMFDXGIBuffer {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == __uuidof(IUnknown) || id == __uuidof(IMFMediaBuffer))
            *object = static_cast<IMFMediaBuffer*>(this);
        else if (id == __uuidof(IMFDXGIBuffer))
            *object = static_cast<IMFDXGIBuffer*>(this);
        else
            return *object = nullptr, E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE Lock(BYTE**, DWORD*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unlock() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCurrentLength(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetCurrentLength(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMaxLength(DWORD*) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetResource(REFIID, void** object) override {
        return *object = nullptr, E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetSubresourceIndex(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUnknown(REFIID key, REFIID id, void** object) override {
        for (const auto& [kept_key, value] : kept_)
            if (kept_key == key)
                return value->QueryInterface(id, object);
        return *object = nullptr, MF_E_ATTRIBUTENOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE SetUnknown(REFIID key, IUnknown* value) override {
        std::erase_if(kept_, [&](const auto& entry) { return entry.first == key; });
        if (value)
            kept_.emplace_back(key, ComPtr<IUnknown>::share(value));
        return S_OK;
    }

private:
    ~KeepingBuffer() = default;

    std::atomic<ULONG> references_ = 1;
    std::vector<std::pair<GUID, ComPtr<IUnknown>>> kept_;
};

// The recorder lets go of its own copy of a picture's hold as soon as it has handed the picture over; the
// surface stays out of the pool for as long as the buffer that the sink writer was given lives, and comes
// back once the buffer is released, however late that is.
TEST(WindowsEncoder, APicturesSurfaceIsKeptUntilItsBufferIsReleased) {
    SurfacePool pool(4);
    auto buffer = ComPtr<IMFMediaBuffer>::adopt(new KeepingBuffer);
    {
        SurfacePool::Lease lease = must(pool.take());
        ASSERT_EQ(lease.index, 0U);
        must(hold_surface(buffer, std::move(lease.hold)));
    }
    EXPECT_EQ(must(pool.take()).index, 1U);
    EXPECT_EQ(must(pool.take()).index, 1U);
    buffer = {};
    EXPECT_EQ(must(pool.take()).index, 0U);
    EXPECT_EQ(pool.size(), 2U);
}

} // namespace
} // namespace quorvine::platform
