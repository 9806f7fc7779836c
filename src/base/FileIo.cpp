#include "base/FileIo.h"

#include "base/Error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string dirOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

[[noreturn]] void throwCreate(const std::string& path, int error) {
    throw Error("Cannot create file \"" + path + "\". " + systemErrorText(error));
}

} // namespace

std::string systemErrorText(int error) {
    return std::strerror(error);
}

bool isWriteProtected(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) {
        return true;
    }
    struct stat dir {};
    return stat(dirOf(path).c_str(), &dir) == 0 && (dir.st_mode & 0222) == 0;
}

std::optional<std::string> readFileIfExists(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw Error("Cannot open file \"" + path + "\". " + systemErrorText(errno));
    }
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            int e = errno;
            close(fd);
            throw Error("Cannot read file \"" + path + "\". " + systemErrorText(e));
        }
        if (n == 0) {
            break;
        }
        data.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return data;
}

std::string readWholeFile(const std::string& path) {
    auto data = readFileIfExists(path);
    if (!data) {
        throw Error("Cannot open file \"" + path + "\". " + systemErrorText(ENOENT));
    }
    return *data;
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    // A link is followed: the file it names is replaced and the link stays, as a plain write would leave it.
    std::string target = path;
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = realpath(path.c_str(), nullptr)) {
            target = resolved;
            free(resolved);
        }
    }
    if (isWriteProtected(target)) {
        throwCreate(path, EACCES);
    }
    struct stat old {};
    bool hadOld = stat(target.c_str(), &old) == 0;
    if (hadOld && S_ISDIR(old.st_mode)) {
        throwCreate(path, EISDIR);
    }
    std::string tmpl = target + ".tmpXXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0) {
        throwCreate(path, errno);
    }
    auto fail = [&](int error) {
        close(fd);
        unlink(tmpl.c_str());
        throwCreate(path, error);
    };
    // Keep the permissions an operator gave the file.
    if (fchmod(fd, hadOld ? (old.st_mode & 07777) : 0644) != 0) {
        fail(errno);
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
        }
        done += static_cast<size_t>(n);
    }
    if (fsync(fd) != 0) {
        fail(errno);
    }
    if (close(fd) != 0) {
        int e = errno;
        unlink(tmpl.c_str());
        throwCreate(path, e);
    }
    if (rename(tmpl.c_str(), target.c_str()) != 0) {
        int e = errno;
        unlink(tmpl.c_str());
        throwCreate(path, e);
    }
    int dirFd = open(dirOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
}
