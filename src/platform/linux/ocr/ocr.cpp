#include "platform/ocr.hpp"

#include "base/text.hpp"

#include <dlfcn.h>
#include <tesseract/baseapi.h>

#include <map>

namespace quorvine::platform {

namespace {

using Engine = tesseract::TessBaseAPI;

constexpr int assumed_dots_per_inch = 300;

/// Where Tesseract is built with OpenMP, its threads spend far more time waiting than they save.
void keep_to_this_thread() {
    if (void* limit_nesting = ::dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))
        reinterpret_cast<void (*)(int)>(limit_nesting)(0);
}

std::unique_ptr<Engine> load_engine(OcrLang lang) {
    auto engine = std::make_unique<Engine>();
    engine->SetVariable("debug_file", "/dev/null");
    if (engine->Init(nullptr, lang == OcrLang::Ja ? "jpn" : "eng", tesseract::OEM_LSTM_ONLY) != 0)
        return nullptr;
    return engine;
}

void set_image(Engine& engine, const OcrImage& image) {
    const auto width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    std::vector<std::uint8_t> grey;
    if (image.channels == 4)
        for (auto bgr = image.pixels.begin(); bgr != image.pixels.end(); bgr += 4)
            grey.push_back(static_cast<std::uint8_t>((bgr[0] + 2 * bgr[1] + bgr[2]) / 4));
    engine.SetPageSegMode(image.channels == 4 ? tesseract::PSM_SPARSE_TEXT : tesseract::PSM_SINGLE_LINE);
    engine.SetImage((image.channels == 4 ? grey : image.pixels).data(), width, height, 1, width);
    engine.SetSourceResolution(assumed_dots_per_inch);
}

std::vector<OcrLine> read_lines(tesseract::ResultIterator& position) {
    const auto text_of = [&](tesseract::PageIteratorLevel level) {
        const std::unique_ptr<char[]> text(position.GetUTF8Text(level));
        return std::string(trim(text ? text.get() : ""));
    };
    std::vector<OcrLine> lines;
    do {
        if (lines.empty() || position.IsAtBeginningOf(tesseract::RIL_TEXTLINE))
            lines.push_back({text_of(tesseract::RIL_TEXTLINE)});
        int left = 0, top = 0, right = 0, bottom = 0;
        if (position.BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
            lines.back().words.push_back({text_of(tesseract::RIL_WORD), static_cast<double>(left),
                                          static_cast<double>(top), static_cast<double>(right - left),
                                          static_cast<double>(bottom - top)});
    } while (position.Next(tesseract::RIL_WORD));
    return lines;
}

class TesseractRecognizer final : public TextRecognizer {
public:
    bool has_language(OcrLang lang) override {
        if (!engines_.contains(lang))
            engines_[lang] = load_engine(lang);
        return engines_[lang] != nullptr;
    }

    std::uint32_t max_image_dimension() const override { return INT16_MAX; }

    Result<std::vector<OcrLine>> recognize(const OcrImage& image, OcrLang lang) override {
        Engine& engine = *engines_.at(lang);
        set_image(engine, image);
        if (engine.Recognize(nullptr) != 0)
            return fail("text recognition failed");
        const std::unique_ptr<tesseract::ResultIterator> position(engine.GetIterator());
        return position ? read_lines(*position) : std::vector<OcrLine>{};
    }

private:
    /// Loaded on first use; null for a language that is not installed.
    std::map<OcrLang, std::unique_ptr<Engine>> engines_;
};

} // namespace

Result<std::unique_ptr<TextRecognizer>> TextRecognizer::open() {
    keep_to_this_thread();
    return std::make_unique<TesseractRecognizer>();
}

} // namespace quorvine::platform
