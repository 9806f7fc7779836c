#include "base/Paths.h"

#include <unistd.h>

#include <climits>
#include <string>

namespace {

std::string& override() {
    static std::string dir;
    return dir;
}

std::string selfExe() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        return {};
    }
    return std::string(buf, static_cast<size_t>(n));
}

} // namespace

std::string executableDir() {
    if (!override().empty()) {
        return override();
    }
    std::string exe = selfExe();
    auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

void overrideExecutableDir(const std::string& dir) {
    override() = dir;
    if (!dir.empty() && dir.back() != '/') {
        override() += '/';
    }
}

std::string executableName() {
    std::string exe = selfExe();
    auto slash = exe.rfind('/');
    return slash == std::string::npos ? exe : exe.substr(slash + 1);
}
