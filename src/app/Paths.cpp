/*
 * Finds the running program's directory and name from the /proc/self/exe link; a directory set
 * through OverrideExecutableDir replaces the one found.
 */
#include "app/Paths.h"

#include <unistd.h>

#include <climits>
#include <string>

namespace {

std::string& Override() {
    static std::string dir;
    return dir;
}

std::string SelfExe() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // A failed or empty readlink gives an empty path: ExecutableDir then answers "./" and
    // ExecutableName an empty name.
    if (n <= 0) {
        return {};
    }
    return std::string(buf, static_cast<size_t>(n));
}

} // namespace

std::string ExecutableDir() {
    if (!Override().empty()) {
        return Override();
    }
    std::string exe = SelfExe();
    auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

void OverrideExecutableDir(const std::string& dir) {
    Override() = dir;
    // A trailing slash is added so the override joins file names as the found directory does:
    // "/opt/x" becomes "/opt/x/"; an empty dir clears the override.
    if (!dir.empty() && dir.back() != '/') {
        Override() += '/';
    }
}

std::string ExecutableName() {
    std::string exe = SelfExe();
    auto slash = exe.rfind('/');
    return slash == std::string::npos ? exe : exe.substr(slash + 1);
}
