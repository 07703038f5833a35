quorvine_seam(sound LINUX libpulse WINDOWS mmdevapi ole32)
