quorvine_seam(decoder
    LINUX libavcodec libavformat libavutil libswscale
    WINDOWS mfplat mfreadwrite mfuuid ole32 uuid)
