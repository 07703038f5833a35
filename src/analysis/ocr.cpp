/*
 * Prepares images for the platform's text recogniser and maps its word boxes back to the original
 * pixels.
 */
#include "analysis/ocr.hpp"

#include "base/numbers.hpp"

namespace quorvine::analysis {

Result<OcrEngines> OcrEngines::open(CancelCheck cancel) {
    auto recognizer = TRY(platform::TextRecognizer::open());
    return OcrEngines(std::move(recognizer), std::move(cancel));
}

std::vector<OcrLine> OcrEngines::recognize_text(const OcrImage& image, OcrLang lang, double scale) {
    if (!recognizer_ || image.pixels.empty() || cancel_() || !recognizer_->has_language(lang))
        return {};
    const auto width = static_cast<double>(image.width);
    const auto height = static_cast<double>(image.height);
    // Lowers the scale so that the longer side fits the recogniser. With a limit of 400, a 200 by
    // 50 image asked for at 3 is enlarged by 2, to 400 by 100. The boxes are later divided by this
    // lowered value, not by the one the caller passed.
    scale = std::min(scale, recognizer_->max_image_dimension() / std::max(width, height));
    const auto scaled_width = saturating_cast<std::size_t>(scale * width);
    const auto scaled_height = saturating_cast<std::size_t>(scale * height);
    if (scaled_width == 0 || scaled_height == 0)
        return {};
    const OcrImage scaled = resize(image, scaled_width, scaled_height);
    // Asked again so that a stop arriving during the resize still spares the recognition.
    if (cancel_())
        return {};

    std::vector<OcrLine> lines = recognizer_->recognize(scaled, lang).value_or(std::vector<OcrLine>{});
    std::erase_if(lines, [](const OcrLine& line) { return line.words.empty(); });
    for (OcrLine& line : lines)
        for (OcrWord& word : line.words)
            for (double* measure : {&word.x, &word.y, &word.width, &word.height})
                *measure /= scale;
    return lines;
}

std::string joined_text(std::span<const OcrLine> lines) {
    std::string text;
    // Lines are joined without a separator, so "12" and "34" become "1234".
    for (const OcrLine& line : lines)
        text += line.text;
    return text;
}

} // namespace quorvine::analysis
