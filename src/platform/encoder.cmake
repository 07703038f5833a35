quorvine_seam(encoder
    LINUX libavcodec libavformat libavutil
    WINDOWS mfplat mfreadwrite mfuuid ole32)
