quorvine_seam(ocr LINUX lept tesseract WINDOWS ole32 runtimeobject uuid)
