quorvine_seam(screen
    LINUX xcb xcb-composite xcb-randr xcb-shm libswscale libavutil
    WINDOWS d3d11 runtimeobject user32)
