/*
 * Declares the WinRT interfaces for text recognition by hand. A language tag leads to a language
 * and on to an engine; bytes become a buffer and then a bitmap; the engine turns the bitmap into
 * an operation, whose result holds lines of words. Calls go by position in the vtable and not by
 * name, so the order of the functions must not change. IInspectable fills slots 0 to 5, and the
 * first function declared after it has slot 6.
 */
#pragma once

#include "platform/windows/winrt.hpp"

namespace quorvine::platform::ocr {

// These numbers cross into Windows as they are, so they must equal its own values.
enum class BitmapPixelFormat : INT32 { Gray8 = 62, Bgra8 = 87 };
enum class BitmapAlphaMode : INT32 { Ignore = 2 };

// Windows writes straight into this struct, so it must remain four floats in this order.
struct Rect {
    float x, y, width, height;
};

// Objects that are only handed on are held as IInspectable.

struct ILanguageFactory : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE CreateLanguage(HSTRING tag, IInspectable** language) = 0;
};

// The `slot_` functions only hold places, here to put CreateFromByteArray in slot 9. They lack the
// real signatures and must never be called.
struct ICryptographicBufferStatics : IInspectable {
    virtual void slot_6() = 0;
    virtual void slot_7() = 0;
    virtual void slot_8() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateFromByteArray(UINT32 length, const BYTE* bytes,
                                                          IInspectable** buffer) = 0;
};

struct ISoftwareBitmapStatics : IInspectable {
    virtual void slot_6() = 0;
    virtual void slot_7() = 0;
    virtual void slot_8() = 0;
    virtual void slot_9() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCopyWithAlphaFromBuffer(IInspectable* buffer,
                                                                    BitmapPixelFormat format, INT32 width,
                                                                    INT32 height, BitmapAlphaMode alpha,
                                                                    IInspectable** bitmap) = 0;
};

// One layout serves lines and words alike, as both are interface pointers. Functions that would
// follow get_Size can be left out, since they shift nothing before them.
template <class Item>
struct IVectorView : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, Item** item) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) = 0;
};

struct IOcrWord : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_BoundingRect(Rect* rect) = 0;
    // The caller owns the returned string and has to release it.
    virtual HRESULT STDMETHODCALLTYPE get_Text(HSTRING* text) = 0;
};

struct IOcrLine : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Words(IVectorView<IOcrWord>** words) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(HSTRING* text) = 0;
};

struct IOcrResult : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Lines(IVectorView<IOcrLine>** lines) = 0;
};

// A WinRT delegate derives from IUnknown alone, so Invoke sits in slot 3. This one is implemented
// by the program and called by Windows, possibly on another thread.
struct IRecognitionCompletedHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(IInspectable* operation, INT32 status) = 0;
};

struct IRecognitionOperation : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IRecognitionCompletedHandler* handler) = 0;
    virtual void slot_7() = 0;
    // Gives the result only once the operation has completed.
    virtual HRESULT STDMETHODCALLTYPE GetResults(IOcrResult** result) = 0;
};

struct IOcrEngine : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE RecognizeAsync(IInspectable* bitmap,
                                                     IRecognitionOperation** operation) = 0;
};

struct IOcrEngineStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_MaxImageDimension(UINT32* dimension) = 0;
    virtual void slot_7() = 0;
    virtual void slot_8() = 0;
    // May succeed and still give a null engine when the language has no recognizer, so the pointer
    // needs a check of its own.
    virtual HRESULT STDMETHODCALLTYPE TryCreateFromLanguage(IInspectable* language, IOcrEngine** engine) = 0;
};

} // namespace quorvine::platform::ocr

// Ties each id to its type for `__uuidof`. A wrong digit compiles, but the interface is then not
// found at run time. Types without an id here, such as IOcrLine, are reached through the functions
// that return them.
__CRT_UUID_DECL(quorvine::platform::ocr::ILanguageFactory, 0x9b0252ac, 0x0c27, 0x44f8, 0xb7, 0x92, 0x97, 0x93,
                0xfb, 0x66, 0xc6, 0x3e)
__CRT_UUID_DECL(quorvine::platform::ocr::ICryptographicBufferStatics, 0x320b7e22, 0x3cb0, 0x4cdf, 0x86, 0x63,
                0x1d, 0x28, 0x91, 0x00, 0x65, 0xeb)
__CRT_UUID_DECL(quorvine::platform::ocr::ISoftwareBitmapStatics, 0xdf0385db, 0x672f, 0x4a9d, 0x80, 0x6e, 0xc2,
                0x44, 0x2f, 0x34, 0x3e, 0x86)
__CRT_UUID_DECL(quorvine::platform::ocr::IRecognitionCompletedHandler, 0x989c1371, 0x444a, 0x5e7e, 0xb1, 0x97,
                0x9e, 0xaa, 0xf9, 0xd2, 0x82, 0x9a)
__CRT_UUID_DECL(quorvine::platform::ocr::IOcrEngineStatics, 0x5bffa85a, 0x3384, 0x3540, 0x99, 0x40, 0x69,
                0x91, 0x20, 0xd4, 0x28, 0xa8)
__CRT_UUID_DECL(quorvine::platform::ocr::IRecognitionOperation, 0xc7d7118e, 0xae36, 0x59c0, 0xac, 0x76, 0x7b,
                0xad, 0xee, 0x71, 0x1c, 0x8b)
__CRT_UUID_DECL(quorvine::platform::ocr::IOcrResult, 0x9bd235b2, 0x175b, 0x3d6a, 0x92, 0xe2, 0x38, 0x8c, 0x20,
                0x6e, 0x2f, 0x63)
