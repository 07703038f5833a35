// Loaded into a program, this makes every flush of a folder fail as on a file system that has none, such
// as many network and FUSE file systems: fsync and fdatasync of a folder answer EINVAL. It is C so that
// the tests' own sources, which are gathered by their suffix, leave it out.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <sys/stat.h>

typedef int (*Flush)(int);

static int is_folder(int descriptor) {
    struct stat status;
    return fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
}

static int refuse_folders(const char* name, int descriptor) {
    if (is_folder(descriptor)) {
        errno = EINVAL;
        return -1;
    }
    const Flush real = (Flush)dlsym(RTLD_NEXT, name);
    return real(descriptor);
}

int fsync(int descriptor) {
    return refuse_folders("fsync", descriptor);
}

int fdatasync(int descriptor) {
    return refuse_folders("fdatasync", descriptor);
}
