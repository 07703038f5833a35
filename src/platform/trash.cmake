quorvine_seam(trash WINDOWS ole32 shell32 uuid)
