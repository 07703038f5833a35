#pragma once

#include "platform/windows/ocr/interfaces.hpp"

#include <asyncinfo.h>

namespace quorvine::platform::ocr {

/// Waits for a recognition that has been started and takes its result. The operation is closed on every
/// way out, which frees what it holds at once; one that has not finished is cancelled first.
Result<ComPtr<IOcrResult>> await_recognition(const ComPtr<IRecognitionOperation>& operation);

} // namespace quorvine::platform::ocr
