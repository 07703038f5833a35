#pragma once

#include "platform/windows/winrt.hpp"

// The recogniser's list of languages, which the program itself never asks for: it asks for an engine
// of each language instead. A named namespace, so that the compiler keeps the calls virtual.
namespace quorvine::test::probe {

struct ILanguage : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_LanguageTag(HSTRING* tag) = 0;
};

/// IVectorView<Windows.Globalization.Language>.
struct ILanguages : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, ILanguage** language) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) = 0;
};

/// IOcrEngineStatics, as far as its list of languages.
struct IOcrEngineLanguages : IInspectable {
    virtual void slot_6() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AvailableRecognizerLanguages(ILanguages** languages) = 0;
};

} // namespace quorvine::test::probe

__CRT_UUID_DECL(quorvine::test::probe::ILanguage, 0xea79a752, 0xf7c2, 0x4265, 0xb1, 0xbd, 0xc4, 0xde, 0xc4,
                0xe4, 0xf0, 0x80)
// Derived from the type's signature, by the rule that also gives IVectorView<OcrLine> its 60c76eac-...
__CRT_UUID_DECL(quorvine::test::probe::ILanguages, 0x144b0f3d, 0x2d59, 0x5dd2, 0xb0, 0x12, 0x90, 0x8e, 0xc3,
                0xe0, 0x64, 0x35)
__CRT_UUID_DECL(quorvine::test::probe::IOcrEngineLanguages, 0x5bffa85a, 0x3384, 0x3540, 0x99, 0x40, 0x69,
                0x91, 0x20, 0xd4, 0x28, 0xa8)
