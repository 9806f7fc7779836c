#include "preview/RecordsFile.h"

#include "base/Error.h"
#include "base/FileIo.h"
#include "base/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {

// The file a path leads to: its device and inode when it exists, otherwise its canonical folder and its
// name. A link to a file not yet there leads to where the write would create it.
std::string identity(const std::string& path, int links = 0) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    }
    const auto slash = path.rfind('/');
    const std::string folder = dirOf(path);
    char target[PATH_MAX];
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && links < 40) {
        const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        if (n > 0) {
            const std::string to(target, static_cast<size_t>(n));
            return identity(to[0] == '/' ? to : folder + "/" + to, links + 1);
        }
    }
    char resolved[PATH_MAX];
    if (realpath(folder.c_str(), resolved) == nullptr) {
        return path;
    }
    return std::string(resolved) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
}

} // namespace

void saveRecordsFile(const std::string& path, const std::string& bytes, const std::string& transferFilePath) {
    if (identity(path) == identity(transferFilePath)) {
        throw Error("The preview does not write the transfer file " + transferFilePath +
                    "; only Transmit does. Choose another file name");
    }
    writeFileAtomically(path, bytes);
}
