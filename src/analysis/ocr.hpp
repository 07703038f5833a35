#pragma once

#include "analysis/image.hpp"
#include "base/cancel.hpp"

#include <span>

namespace quorvine::analysis {

using platform::OcrLang;
using platform::OcrLine;
using platform::OcrWord;

/// Text recognition for one run of the analysis, on one thread.
class OcrEngines {
public:
    static Result<OcrEngines> open(CancelCheck cancel);

    /// Without a recogniser every language is absent.
    explicit OcrEngines(std::unique_ptr<platform::TextRecognizer> recognizer = nullptr,
                        CancelCheck cancel = never_cancelled)
        : recognizer_(std::move(recognizer)), cancel_(std::move(cancel)) {}

    /// Reads the image enlarged by `scale`; the boxes are in the pixels of `image`, and every line has
    /// a word. An absent language, a stop request and a failure all read as no text.
    std::vector<OcrLine> recognize_text(const OcrImage& image, OcrLang lang, double scale);

private:
    std::unique_ptr<platform::TextRecognizer> recognizer_;
    CancelCheck cancel_;
};

std::string joined_text(std::span<const OcrLine> lines);

} // namespace quorvine::analysis
