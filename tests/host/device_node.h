// Private device nodes for the tests of outputs onto devices: a node of
// /dev/full (1, 7) in a test's own directory is a disk that is always full,
// and removing it by mistake harms nothing. Making one needs root (as in
// CI); tests skip when it is refused.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>

namespace hosttest {

inline bool makeDeviceNode(const std::string& path, unsigned major, unsigned minor) {
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

// Whether path is still that character device (not removed, not replaced
// by a file).
inline bool isDeviceNode(const std::string& path, unsigned major, unsigned minor) {
    struct stat st{};
    return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(major, minor);
}

}  // namespace hosttest
