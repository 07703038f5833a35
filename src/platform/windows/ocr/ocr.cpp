/*
 * Recognises text in an image with the OCR engine that comes with Windows. TextRecognizer::open
 * runs start, which tries to create one engine for English and one for Japanese. recognize then
 * copies the pixels into a WinRT bitmap, starts the engine on it, blocks until the result is there
 * and turns the lines and words into plain structs. An engine that could not be created stays
 * null, so a caller must ask has_language before it calls recognize.
 */
#include "platform/ocr.hpp"

#include "platform/windows/ocr/recognition.hpp"

namespace quorvine::platform {

namespace {

using namespace ocr;

// Failures are not reported here: whichever step fails, the engine stays null, and has_language
// answers false for that language.
ComPtr<IOcrEngine> try_create_engine(IOcrEngineStatics& statics, std::wstring_view tag) {
    ComPtr<ILanguageFactory> languages;
    ComPtr<IInspectable> language;
    ComPtr<IOcrEngine> engine;
    if (SUCCEEDED(get_activation_factory(L"Windows.Globalization.Language", languages)) &&
        SUCCEEDED(languages->CreateLanguage(HString(tag).get(), language.put())))
        statics.TryCreateFromLanguage(language.get(), engine.put());
    return engine;
}

// No stride is passed along, so the rows must follow each other without padding. An image of 100
// by 50 needs 5,000 bytes with one channel and 20,000 as BGRA, the format taken for every other
// channel count.
Result<ComPtr<IInspectable>> to_bitmap(const OcrImage& image) {
    ComPtr<ICryptographicBufferStatics> buffers;
    ComPtr<ISoftwareBitmapStatics> bitmaps;
    TRY(check_hresult(get_activation_factory(L"Windows.Security.Cryptography.CryptographicBuffer", buffers)));
    TRY(check_hresult(get_activation_factory(L"Windows.Graphics.Imaging.SoftwareBitmap", bitmaps)));
    ComPtr<IInspectable> buffer, bitmap;
    TRY(check_hresult(buffers->CreateFromByteArray(image.pixels.size(), image.pixels.data(), buffer.put())));
    const auto format = image.channels == 1 ? BitmapPixelFormat::Gray8 : BitmapPixelFormat::Bgra8;
    TRY(check_hresult(bitmaps->CreateCopyWithAlphaFromBuffer(buffer.get(), format, image.width, image.height,
                                                             BitmapAlphaMode::Ignore, bitmap.put())));
    return bitmap;
}

// Copies a WinRT list into a vector through the given reader. The first item that fails ends the
// loop and fails the whole list, so a caller gets no partial result.
template <class Item, class Read>
Result<std::vector<Read>> read_each(const ComPtr<IVectorView<Item>>& items, Result<Read> (*read)(Item&)) {
    UINT32 count = 0;
    TRY(check_hresult(items->get_Size(&count)));
    std::vector<Read> all;
    for (UINT32 index = 0; index < count; ++index) {
        ComPtr<Item> item;
        TRY(check_hresult(items->GetAt(index, item.put())));
        all.push_back(TRY(read(*item.get())));
    }
    return all;
}

Result<OcrWord> read_word(IOcrWord& word) {
    Rect box{};
    HString text;
    TRY(check_hresult(word.get_BoundingRect(&box)));
    TRY(check_hresult(word.get_Text(text.put())));
    return OcrWord{text.utf8(), box.x, box.y, box.width, box.height};
}

Result<OcrLine> read_line(IOcrLine& line) {
    ComPtr<IVectorView<IOcrWord>> view;
    HString text;
    TRY(check_hresult(line.get_Words(view.put())));
    TRY(check_hresult(line.get_Text(text.put())));
    std::vector<OcrWord> words = TRY(read_each(view, read_word));
    return OcrLine{text.utf8(), std::move(words)};
}

class WindowsRecognizer final : public TextRecognizer {
public:
    Result<void> start() {
        TRY(check_hresult(apartment_.result_in_any_model()));
        ComPtr<IOcrEngineStatics> statics;
        const HRESULT activated = get_activation_factory(L"Windows.Media.Ocr.OcrEngine", statics);
        // A Windows without the OCR component is not an error: start succeeds, both engines stay
        // null and the largest dimension stays 0. Other activation failures are passed on.
        if (activated == REGDB_E_CLASSNOTREG || activated == CLASS_E_CLASSNOTAVAILABLE)
            return {};
        TRY(check_hresult(activated));
        TRY(check_hresult(statics->get_MaxImageDimension(&max_image_dimension_)));
        en_us_ = try_create_engine(*statics.get(), L"en-US");
        ja_ = try_create_engine(*statics.get(), L"ja");
        return {};
    }

    bool has_language(OcrLang lang) override { return engine_for(lang) != nullptr; }
    std::uint32_t max_image_dimension() const override { return max_image_dimension_; }

    Result<std::vector<OcrLine>> recognize(const OcrImage& image, OcrLang lang) override {
        const ComPtr<IInspectable> bitmap = TRY(to_bitmap(image));
        ComPtr<IRecognitionOperation> operation;
        TRY(check_hresult(engine_for(lang)->RecognizeAsync(bitmap.get(), operation.put())));
        const ComPtr<IOcrResult> result = TRY(await_recognition(operation));
        ComPtr<IVectorView<IOcrLine>> lines;
        TRY(check_hresult(result->get_Lines(lines.put())));
        return read_each(lines, read_line);
    }

private:
    // Anything but Ja gets the English engine. The pointer is borrowed from the member and may be
    // null.
    IOcrEngine* engine_for(OcrLang lang) const { return (lang == OcrLang::Ja ? ja_ : en_us_).get(); }

    // Declared before the engines so that it is destroyed after them: they must be released while
    // COM is still initialised.
    ComApartment apartment_;
    UINT32 max_image_dimension_ = 0;
    ComPtr<IOcrEngine> en_us_, ja_;
};

} // namespace

Result<std::unique_ptr<TextRecognizer>> TextRecognizer::open() {
    auto recognizer = std::make_unique<WindowsRecognizer>();
    TRY(recognizer->start());
    return recognizer;
}

} // namespace quorvine::platform
