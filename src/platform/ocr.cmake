quorvine_seam(ocr LINUX tesseract WINDOWS ole32 runtimeobject uuid)
