/*
 * Finds the program's own folder and name through the /proc/self/exe link, with a test override
 * kept in a function-local static that executableDir consults first. It also builds the full paths
 * that messages show and the folder part of a path.
 */
#include "base/Paths.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

std::string& override() {
    static std::string dir;
    return dir;
}

std::string selfExe() {
    char buf[PATH_MAX];
    // readlink writes no NUL, so the length it returns bounds the text; a failure gives an empty
    // name, which executableDir turns into "./".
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
    // The slash is added so the override ends in "/" like the real folder.
    if (!dir.empty() && dir.back() != '/') {
        override() += '/';
    }
}

std::string executableName() {
    std::string exe = selfExe();
    auto slash = exe.rfind('/');
    return slash == std::string::npos ? exe : exe.substr(slash + 1);
}

std::string fullPath(const std::string& path) {
    std::string joined = path;
    if (path.empty() || path.front() != '/') {
        std::unique_ptr<char, decltype(&free)> cwd(getcwd(nullptr, 0), &free);
        if (!cwd) {
            return path; // no working folder to start from: the path as given is all there is
        }
        joined = std::string(cwd.get()) + "/" + path;
    }
    std::string result;
    size_t start = 0;
    // "<=" also visits the part after the last slash: "/a//./b" gives parts a, empty, ".", b and
    // so "/a/b".
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) {
            end = joined.size();
        }
        const std::string_view part(joined.data() + start, end - start);
        if (!part.empty() && part != ".") {
            result += '/';
            result += part;
        }
        start = end + 1;
    }
    // A path of only slashes and dots, such as "/.", leaves nothing and becomes "/".
    if (result.empty() || joined.back() == '/') {
        result += '/';
    }
    return result;
}

std::string dirOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}
