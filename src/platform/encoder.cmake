quorvine_seam(encoder LINK platform_screen
    LINUX libavcodec libavformat libavutil
    WINDOWS mfplat mfreadwrite mfuuid ole32)
