quorvine_seam(credentials LINUX libsecret-1 WINDOWS advapi32)
