#include "base/FileIo.h"

#include "base/Error.h"
#include "base/FileDescriptor.h"
#include "base/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void throwCreate(const std::string& path, int error) {
    throwFileError("Cannot create file", path, systemErrorText(error));
}

std::optional<WriteFault> injectedFault;
size_t bytesSinceInjection = 0;

// write(2), unless an injected fault decides otherwise.
ssize_t writeSome(int fd, const char* data, size_t size) {
    if (injectedFault && !injectedFault->atSync) {
        if (bytesSinceInjection >= injectedFault->afterBytes) {
            errno = injectedFault->error;
            injectedFault.reset();
            return -1;
        }
        size = std::min(size, injectedFault->afterBytes - bytesSinceInjection);
    }
    ssize_t n = write(fd, data, size);
    if (n > 0) {
        bytesSinceInjection += static_cast<size_t>(n);
    }
    return n;
}

// fsync(2), unless an injected fault makes the flush fail.
int syncFile(int fd) {
    if (injectedFault && injectedFault->atSync && bytesSinceInjection >= injectedFault->afterBytes) {
        errno = injectedFault->error;
        injectedFault.reset();
        return -1;
    }
    return fsync(fd);
}

} // namespace

void throwFileError(const char* what, const std::string& path, const std::string& reason) {
    DisplayText text(what);
    text.append(" \"").appendFileName(fullPath(path)).append("\". ").appendSystemText(reason);
    throw Error(text);
}

std::string systemErrorText(int error) {
    return std::strerror(error);
}

void injectWriteFault(std::optional<WriteFault> fault) {
    injectedFault = fault;
    bytesSinceInjection = 0;
}

bool isWriteProtected(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) {
        return true;
    }
    struct stat dir {};
    return stat(dirOf(path).c_str(), &dir) == 0 && (dir.st_mode & 0222) == 0;
}

FileContents readInputFile(const std::string& path, size_t limit) {
    FileContents result;
    auto endWith = [&](ReadOutcome outcome, std::string reason) {
        result.outcome = outcome;
        result.reason = std::move(reason);
    };
    // Without O_NONBLOCK the open of a FIFO would wait for a writer that may never come.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.isOpen()) {
        int e = errno;
        endWith(e == ENOENT ? ReadOutcome::missing : ReadOutcome::cannotOpen, systemErrorText(e));
        return result;
    }
    struct stat st {};
    if (fstat(file.get(), &st) != 0) {
        endWith(ReadOutcome::cannotOpen, systemErrorText(errno));
    } else if (S_ISDIR(st.st_mode)) {
        endWith(ReadOutcome::cannotOpen, systemErrorText(EISDIR));
    } else if (!S_ISREG(st.st_mode)) {
        endWith(ReadOutcome::notRegular, "not a regular file");
    } else if (static_cast<unsigned long long>(st.st_size) > limit) {
        endWith(ReadOutcome::tooLarge, "larger than " + std::to_string(limit) + " bytes");
    }
    if (result.outcome != ReadOutcome::whole) {
        return result;
    }
    fcntl(file.get(), F_SETFL, fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    std::string& data = result.bytes;
    constexpr size_t Chunk = 65536;
    // Room for one chunk beyond the size: the read that finds the end must not move the bytes read so far (for a
    // large report that was a second buffer of twice its size and a copy of all of it).
    data.reserve(static_cast<size_t>(st.st_size) + Chunk);
    // One byte beyond the limit is asked for, so that a file that grew past it is noticed.
    for (;;) {
        size_t want = std::min(Chunk, limit + 1 - data.size());
        size_t have = data.size();
        data.resize(have + want);
        ssize_t n = read(file.get(), data.data() + have, want);
        data.resize(have + (n > 0 ? static_cast<size_t>(n) : 0));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            endWith(ReadOutcome::readFailed, systemErrorText(errno));
            break;
        }
        if (n == 0) {
            break;
        }
        if (data.size() > limit) {
            std::string().swap(data);
            endWith(ReadOutcome::tooLarge, "larger than " + std::to_string(limit) + " bytes");
            break;
        }
    }
    return result;
}

std::optional<std::string> readFileIfExists(const std::string& path) {
    FileContents contents = readInputFile(path);
    switch (contents.outcome) {
    case ReadOutcome::whole:
        return std::move(contents.bytes);
    case ReadOutcome::missing:
        return std::nullopt;
    case ReadOutcome::readFailed:
        throwFileError("Cannot read file", path, contents.reason);
    default:
        throwFileError("Cannot open file", path, contents.reason);
    }
}

std::string readWholeFile(const std::string& path) {
    auto data = readFileIfExists(path);
    if (!data) {
        throwFileError("Cannot open file", path, systemErrorText(ENOENT));
    }
    return std::move(*data);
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
    FileDescriptor file(mkstemp(tmpl.data()));
    if (!file.isOpen()) {
        throwCreate(path, errno);
    }
    auto fail = [&](int error) {
        file.close();
        unlink(tmpl.c_str());
        throwCreate(path, error);
    };
    // Keep the permissions an operator gave the file.
    if (fchmod(file.get(), hadOld ? (old.st_mode & 07777) : 0644) != 0) {
        fail(errno);
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = writeSome(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
        }
        done += static_cast<size_t>(n);
    }
    if (syncFile(file.get()) != 0) {
        fail(errno);
    }
    // A write the system deferred can still fail here; the file is then not taken as written.
    if (file.close() != 0) {
        int e = errno;
        unlink(tmpl.c_str());
        throwCreate(path, e);
    }
    if (rename(tmpl.c_str(), target.c_str()) != 0) {
        int e = errno;
        unlink(tmpl.c_str());
        throwCreate(path, e);
    }
    FileDescriptor dir(open(dirOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.isOpen()) {
        fsync(dir.get());
    }
}
