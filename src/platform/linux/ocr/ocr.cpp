#include "platform/ocr.hpp"

#include "base/owned.hpp"
#include "base/text.hpp"

#include <dlfcn.h>
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <map>

namespace quorvine::platform {

namespace {

using Engine = tesseract::TessBaseAPI;

constexpr int assumed_dots_per_inch = 300;
constexpr float best_text_height = 20;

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

void release_picture(Pix* picture) {
    ::pixDestroy(&picture);
}

using Picture = Owned<Pix, release_picture>;

Picture to_grey_picture(const OcrImage& image) {
    Picture picture(::pixCreate(static_cast<int>(image.width), static_cast<int>(image.height), 8));
    const std::uint8_t* pixel = image.pixels.data();
    for (int y = 0; y < static_cast<int>(image.height); ++y)
        for (int x = 0; x < static_cast<int>(image.width); ++x, pixel += image.channels)
            ::pixSetPixel(picture.get(), x, y,
                          image.channels == 1 ? *pixel : (pixel[0] + 2 * pixel[1] + pixel[2]) / 4);
    return picture;
}

/// Masks come greatly enlarged, and Tesseract misreads the steps in their outlines.
float scale_for_mask(const OcrImage& mask) {
    const auto is_ink = [](std::uint8_t value) { return value < 128; };
    const auto first = std::ranges::find_if(mask.pixels, is_ink);
    const auto end = std::find_if(mask.pixels.rbegin(), mask.pixels.rend(), is_ink).base();
    const float ink_height = static_cast<float>(end - first) / static_cast<float>(mask.width);
    return ink_height > best_text_height ? best_text_height / ink_height : 1;
}

std::vector<OcrLine> read_lines(tesseract::ResultIterator& position, double scale) {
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
            lines.back().words.push_back({text_of(tesseract::RIL_WORD), left / scale, top / scale,
                                          (right - left) / scale, (bottom - top) / scale});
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
        const bool is_mask = image.channels == 1;
        const float scale = is_mask ? scale_for_mask(image) : 1;
        const Picture picture(::pixScaleGeneral(to_grey_picture(image).get(), scale, scale, 0, 0));
        if (!picture)
            return fail("the image cannot be scaled");
        engine.SetPageSegMode(is_mask ? tesseract::PSM_SINGLE_LINE : tesseract::PSM_SPARSE_TEXT);
        engine.SetImage(picture.get());
        engine.SetSourceResolution(assumed_dots_per_inch);
        if (engine.Recognize(nullptr) != 0)
            return fail("text recognition failed");
        const std::unique_ptr<tesseract::ResultIterator> position(engine.GetIterator());
        return position ? read_lines(*position, scale) : std::vector<OcrLine>{};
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
