#pragma once

#include "platform/windows/com.hpp"

#include <inspectable.h>
#include <roapi.h>
#include <winstring.h>

// The compiler's headers lack most of the Windows Runtime, so the interfaces that we call are declared
// here and in the seams. A method's place in its interface is what counts: `slot_N` holds the place of
// one that we never call. None may be in an anonymous namespace, where GCC would conclude that nothing
// implements it.
namespace quorvine::platform {

struct IClosable : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

} // namespace quorvine::platform

__CRT_UUID_DECL(quorvine::platform::IClosable, 0x30d5a829, 0x7fa4, 0x4026, 0x83, 0xbb, 0xd7, 0x5b, 0xae, 0x4e,
                0xa9, 0x9e)

namespace quorvine::platform {

class HString {
public:
    /// Empty when there is no memory for it.
    explicit HString(std::wstring_view text = {}) {
        ::WindowsCreateString(text.data(), text.size(), &value_);
    }
    HString(const HString&) = delete;
    HString& operator=(const HString&) = delete;
    ~HString() { ::WindowsDeleteString(value_); }

    HSTRING get() const { return value_; }

    /// For a call that hands out a string.
    HSTRING* put() {
        ::WindowsDeleteString(std::exchange(value_, nullptr));
        return &value_;
    }

    std::string utf8() const {
        UINT32 length = 0;
        const wchar_t* units = ::WindowsGetStringRawBuffer(value_, &length);
        return narrow({units, length});
    }

private:
    HSTRING value_ = nullptr;
};

template <class Interface>
HRESULT get_activation_factory(std::wstring_view class_name, ComPtr<Interface>& factory) {
    return ::RoGetActivationFactory(HString(class_name).get(), __uuidof(Interface), factory.put_void());
}

template <class Interface>
Result<void> close_object(const ComPtr<Interface>& object) {
    const ComPtr<IClosable> closable = TRY(object.template as<IClosable>());
    return check_hresult(closable->Close());
}

} // namespace quorvine::platform
