#include "platform/ocr.hpp"
#include "platform/windows/ocr/recognition.hpp"
#include "support/testing.hpp"
#include "support/windows/bitmap_canvas.hpp"
#include "support/windows/recognizer_languages.hpp"
#include "support/windows/system_features.hpp"

#include <gcrypt.h>

#include <algorithm>
#include <array>
#include <bit>

namespace quorvine::platform {
namespace {

using namespace ocr;
using test::must;

/// IInspectable's own methods, which nothing here asks.
template <class Interface>
class Inspectable : public ComObject<Interface> {
public:
    HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) override { return E_NOTIMPL; }
};

class EmptyResult final : public Inspectable<IOcrResult> {
public:
    HRESULT STDMETHODCALLTYPE get_Lines(IVectorView<IOcrLine>**) override { return E_NOTIMPL; }
};

struct Calls {
    int cancelled = 0;
    int closed = 0;
};

class Info final : public Inspectable<IAsyncInfo> {
public:
    Info(Calls& calls, const AsyncStatus& status) : calls_(calls), status_(status) {}

    HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) override { return *id = 1, S_OK; }
    HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) override { return *status = status_, S_OK; }
    HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* code) override { return *code = S_OK, S_OK; }
    HRESULT STDMETHODCALLTYPE Cancel() override { return ++calls_.cancelled, S_OK; }
    HRESULT STDMETHODCALLTYPE Close() override { return ++calls_.closed, S_OK; }

private:
    Calls& calls_;
    const AsyncStatus& status_;
};

/// An operation that finishes as soon as it is given its handler, or refuses the handler.
class Recognition final : public Inspectable<IRecognitionOperation> {
public:
    struct Script {
        HRESULT handler_taken = S_OK;
        HRESULT results = S_OK;
    };

    Recognition(Script script, Calls& calls)
        : script_(script), info_(ComPtr<Info>::adopt(new Info(calls, status_))) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == __uuidof(IAsyncInfo))
            return info_->QueryInterface(id, object);
        return Inspectable::QueryInterface(id, object);
    }

    HRESULT STDMETHODCALLTYPE put_Completed(IRecognitionCompletedHandler* handler) override {
        if (FAILED(script_.handler_taken))
            return script_.handler_taken;
        status_ = Completed;
        return handler->Invoke(this, Completed);
    }
    void slot_7() override {}
    HRESULT STDMETHODCALLTYPE GetResults(IOcrResult** result) override {
        if (FAILED(script_.results))
            return script_.results;
        *result = new EmptyResult;
        return S_OK;
    }

private:
    Script script_;
    AsyncStatus status_ = Started;
    ComPtr<Info> info_;
};

// An operation keeps the engine's result and its resources until it is closed, so it is closed however
// the wait ends, and cancelled first when it never finished.
TEST(WindowsOcr, ARecognitionIsClosedHoweverTheWaitEnds) {
    struct Case {
        Recognition::Script script;
        bool succeeds;
        int cancelled;
    };
    const Case cases[] = {
        {{}, true, 0},
        {{.results = E_FAIL}, false, 0},
        {{.handler_taken = E_ACCESSDENIED}, false, 1},
    };
    for (const Case& row : cases) {
        Calls calls;
        {
            const auto operation = ComPtr<IRecognitionOperation>::adopt(new Recognition(row.script, calls));
            EXPECT_EQ(await_recognition(operation).has_value(), row.succeeds);
        }
        EXPECT_EQ(calls.closed, 1);
        EXPECT_EQ(calls.cancelled, row.cancelled);
    }
}

/// In this ABI a pointer to a virtual method begins with its offset in the table, plus one.
template <class Method>
std::size_t slot_of(Method method) {
    return std::bit_cast<std::array<std::size_t, 2>>(method)[0] / sizeof(void*);
}

/// The IID of a parameterised Windows Runtime interface: a name-based UUID (version 5, SHA-1) of its
/// signature, within the Windows Runtime's own namespace.
GUID iid_of_signature(std::string_view signature) {
    constexpr std::array<std::uint8_t, 16> space = {0x11, 0xf4, 0x7a, 0xd5, 0x7b, 0x73, 0x42, 0xc0,
                                                    0xab, 0xae, 0x87, 0x8b, 0x1e, 0x16, 0xad, 0xee};
    std::string input(space.begin(), space.end());
    input += signature;
    std::array<std::uint8_t, 20> digest{};
    ::gcry_check_version(nullptr);
    ::gcry_md_hash_buffer(GCRY_MD_SHA1, digest.data(), input.data(), input.size());
    digest[6] = (digest[6] & 0x0f) | 0x50;
    digest[8] = (digest[8] & 0x3f) | 0x80;
    GUID id{};
    id.Data1 = std::uint32_t{digest[0]} << 24 | std::uint32_t{digest[1]} << 16 |
               std::uint32_t{digest[2]} << 8 | digest[3];
    id.Data2 = static_cast<std::uint16_t>(digest[4] << 8 | digest[5]);
    id.Data3 = static_cast<std::uint16_t>(digest[6] << 8 | digest[7]);
    std::copy_n(digest.begin() + 8, 8, id.Data4);
    return id;
}

std::string vector_view_of(std::string_view runtime_class, std::string_view default_interface) {
    return fmt::format("pinterface({{bbe1fa4c-b0e3-4583-baef-1f1b2e483e56}};rc({};{{{}}}))", runtime_class,
                       default_interface);
}

// The system's list of recognisers is asked for through declarations of the test's own, which the
// interface check of the program does not see: their slots, and the IID of the list, which is derived
// from its type by the same rule that gives the lists of lines and words the IIDs that are known.
TEST(WindowsOcr, TheTestsOwnDeclarationsOfTheListOfLanguagesHoldTheirSlotsAndIids) {
    EXPECT_EQ(slot_of(&test::probe::IOcrEngineLanguages::get_AvailableRecognizerLanguages), 7U);
    EXPECT_EQ(slot_of(&test::probe::ILanguages::GetAt), 6U);
    EXPECT_EQ(slot_of(&test::probe::ILanguages::get_Size), 7U);
    EXPECT_EQ(slot_of(&test::probe::ILanguage::get_LanguageTag), 6U);
    const auto known = [](std::string_view iid) {
        GUID id{};
        ::IIDFromString(widen(fmt::format("{{{}}}", iid)).c_str(), &id);
        return id;
    };
    EXPECT_EQ(
        iid_of_signature(vector_view_of("Windows.Media.Ocr.OcrLine", "0043a16f-e31f-3a24-899c-d444bd088124")),
        known("60c76eac-8875-5ddb-a19b-65a3936279ea"));
    EXPECT_EQ(
        iid_of_signature(vector_view_of("Windows.Media.Ocr.OcrWord", "3c2a477a-5cd9-3525-ba2a-23d1e0a68a1d")),
        known("805a60c7-df4f-527c-86b2-e29e439a83d2"));
    EXPECT_EQ(iid_of_signature(
                  vector_view_of("Windows.Globalization.Language", "ea79a752-f7c2-4265-b1bd-c4dec4e4f080")),
              __uuidof(test::probe::ILanguages));
    EXPECT_EQ(__uuidof(test::probe::ILanguage), known("ea79a752-f7c2-4265-b1bd-c4dec4e4f080"));
    EXPECT_EQ(__uuidof(test::probe::IOcrEngineLanguages), __uuidof(IOcrEngineStatics));
}

/// Black text on white, drawn by the system in a font that it has for the script.
OcrImage render_text(const std::wstring& text, const wchar_t* font_name) {
    constexpr int width = 1200, height = 160;
    const test::BitmapCanvas canvas(width, height);
    const HDC context = canvas.context();
    const HFONT font =
        ::CreateFontW(72, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, font_name);
    const HGDIOBJ old_font = ::SelectObject(context, font);
    RECT area{0, 0, width, height};
    ::FillRect(context, &area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetTextColor(context, RGB(0, 0, 0));
    ::SetBkMode(context, TRANSPARENT);
    ::DrawTextW(context, text.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    OcrImage image{.width = width, .height = height, .channels = 4};
    const std::span<const std::uint8_t> pixels = canvas.pixels();
    image.pixels.assign(pixels.begin(), pixels.end());
    ::SelectObject(context, old_font);
    ::DeleteObject(font);
    return image;
}

/// Japanese recognition puts blanks between the characters of a line.
std::string without_blanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

/// The grey mask that the video analysis hands over: one byte a pixel, dark text on white.
OcrImage grey_of(const OcrImage& image) {
    OcrImage grey{.width = image.width, .height = image.height, .channels = 1};
    for (std::size_t offset = 0; offset < image.pixels.size(); offset += image.channels)
        grey.pixels.push_back(image.pixels[offset + 1]);
    return grey;
}

// The system says which recognisers it has, through its list of languages, which the program never asks
// for. Each language on that list reads back what was drawn, both as a colour picture and as the grey
// mask that the video analysis hands over; a language missing from it is one that the program does not
// claim to have.
TEST(WindowsOcr, ReadsDrawnEnglishAndJapaneseWhereTheSystemRecognisesText) {
    const auto recognizer = must(TextRecognizer::open());
    const std::tuple<OcrLang, std::string_view, std::wstring_view, std::wstring, const wchar_t*, std::string>
        texts[] = {
            {OcrLang::EnUs, "ocr-en-US", L"en-US", L"Match saved 2026", L"Segoe UI", "Matchsaved2026"},
            {OcrLang::Ja, "ocr-ja-JP", L"ja-JP", L"試合を録画しました", L"Yu Gothic UI",
             "試合を録画しました"},
        };
    for (const auto& [lang, feature, tag, text, font, expected] : texts) {
        const bool installed = test::branch_on(feature, test::ocr_language(tag));
        ASSERT_EQ(recognizer->has_language(lang), installed) << feature;
        if (!installed)
            continue;
        EXPECT_GT(recognizer->max_image_dimension(), 1000U);
        const OcrImage colour = render_text(text, font);
        for (const OcrImage& image : {colour, grey_of(colour)}) {
            const std::vector<OcrLine> lines = must(recognizer->recognize(image, lang));
            ASSERT_EQ(lines.size(), 1U) << expected << ", channels " << image.channels;
            EXPECT_EQ(without_blanks(lines[0].text), expected) << "channels " << image.channels;
            ASSERT_FALSE(lines[0].words.empty());
            EXPECT_GT(lines[0].words[0].width, 0);
        }
    }
}

} // namespace
} // namespace quorvine::platform
