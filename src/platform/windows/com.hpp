#pragma once

#include "platform/windows/win32.hpp"

#include <objbase.h>

#include <atomic>

namespace quorvine::platform {

/// Keeps the calling thread in a COM apartment. A thread that already is in one stays there.
class ComApartment {
public:
    explicit ComApartment(DWORD model = COINIT_MULTITHREADED) : result_(::CoInitializeEx(nullptr, model)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (SUCCEEDED(result_))
            ::CoUninitialize();
    }

    HRESULT result() const { return result_; }
    /// For callers to whom either kind of apartment will do.
    HRESULT result_in_any_model() const { return result_ == RPC_E_CHANGED_MODE ? S_OK : result_; }

private:
    HRESULT result_;
};

/// One reference to a COM object.
template <class Interface>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr& other) : ComPtr(share(other.pointer_)) {}
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    ~ComPtr() {
        if (pointer_)
            pointer_->Release();
    }

    /// Takes over the caller's reference.
    static ComPtr adopt(Interface* pointer) {
        ComPtr owner;
        owner.pointer_ = pointer;
        return owner;
    }

    static ComPtr share(Interface* pointer) {
        if (pointer)
            pointer->AddRef();
        return adopt(pointer);
    }

    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

    /// For a call that hands out a reference.
    Interface** put() {
        *this = ComPtr();
        return &pointer_;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }

    /// `check` gives a failure the form of the text that it ends up in.
    template <class Other>
    Result<ComPtr<Other>> as(Result<void> (*check)(HRESULT) = check_hresult) const {
        ComPtr<Other> other;
        TRY(check(pointer_->QueryInterface(__uuidof(Other), other.put_void())));
        return other;
    }

private:
    Interface* pointer_ = nullptr;
};

/// The IUnknown of a callback object of ours. Create it with `ComPtr::adopt(new ...)`.
template <class Interface>
class ComObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id != __uuidof(IUnknown) && id != __uuidof(Interface)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<Interface*>(this);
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

protected:
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> references_ = 1;
};

} // namespace quorvine::platform
