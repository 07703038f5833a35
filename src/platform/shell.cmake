quorvine_seam(shell LINUX gtk+-3.0 webkit2gtk-4.1 ayatana-appindicator3-0.1 WINDOWS ole32 shell32 uuid)
