#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvine::platform {

enum class OcrLang { EnUs, Ja };

/// Rows from top to bottom without gaps.
struct OcrImage {
    std::vector<std::uint8_t> pixels;
    std::size_t width = 0;
    std::size_t height = 0;
    /// 4 for BGRA; 1 for a grey mask, which holds one line of dark text on white.
    std::size_t channels = 4;
};

struct OcrWord {
    std::string text;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct OcrLine {
    std::string text;
    std::vector<OcrWord> words;
};

/// The system's text recognition, for use on the thread that opened it.
class TextRecognizer {
public:
    /// A language that is not installed is no failure, and neither is a system without recognition.
    static Result<std::unique_ptr<TextRecognizer>> open();

    virtual ~TextRecognizer() = default;

    virtual bool has_language(OcrLang lang) = 0;
    virtual std::uint32_t max_image_dimension() const = 0;
    /// Only for a language that it has. Blocks until the text is read.
    virtual Result<std::vector<OcrLine>> recognize(const OcrImage& image, OcrLang lang) = 0;
};

} // namespace quorvine::platform
