quorvine_seam(https LINK http LINUX libcurl WINDOWS winhttp)
