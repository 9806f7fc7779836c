#include "journal/JournalFile.h"

#include "base/Error.h"
#include "base/FileDescriptor.h"
#include "base/FileIo.h"
#include "base/Operator.h"
#include "base/Paths.h"
#include "journal/JournalText.h"
#include "journal/Sha256.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {

constexpr size_t ScanPiece = 65536;
// Another instance holds the lock only for one line and its sync; past this the event is reported unwritten
// rather than keeping the operator waiting.
constexpr auto LockPatience = std::chrono::seconds(3);

std::string hostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

std::string operatingSystemUser() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return found->pw_name;
    }
    for (const char* variable : {"USER", "LOGNAME"}) {
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
            return value;
        }
    }
    return std::to_string(geteuid());
}

[[noreturn]] void throwSystem(int error) {
    throw Error(systemErrorText(error));
}

void readAt(int fd, char* buffer, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throwSystem(errno);
        }
        if (n == 0) {
            throw Error("the journal became shorter while it was read");
        }
        done += static_cast<size_t>(n);
    }
}

struct LastLine {
    std::string sha256;          // empty when the file is empty
    bool needsLineBreak = false; // the file does not end with a line break (a write broken off)
};

// The last line of the file, found from its end a piece at a time, so a long journal is never read whole.
LastLine lastLineOf(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        throwSystem(errno);
    }
    const off_t size = st.st_size;
    if (size == 0) {
        return {};
    }
    LastLine last;
    char byte = 0;
    readAt(fd, &byte, 1, size - 1);
    last.needsLineBreak = byte != '\n';
    const off_t end = last.needsLineBreak ? size : size - 1;

    off_t start = 0;
    std::vector<char> piece(ScanPiece);
    for (off_t pieceEnd = end; pieceEnd > 0;) {
        const off_t pieceStart =
            pieceEnd > static_cast<off_t>(ScanPiece) ? pieceEnd - static_cast<off_t>(ScanPiece) : 0;
        const size_t length = static_cast<size_t>(pieceEnd - pieceStart);
        readAt(fd, piece.data(), length, pieceStart);
        bool found = false;
        for (size_t i = length; i > 0; --i) {
            if (piece[i - 1] == '\n') {
                start = pieceStart + static_cast<off_t>(i);
                found = true;
                break;
            }
        }
        if (found) {
            break;
        }
        pieceEnd = pieceStart;
    }

    Sha256 digest;
    for (off_t at = start; at < end;) {
        const size_t length = static_cast<size_t>(std::min<off_t>(end - at, static_cast<off_t>(ScanPiece)));
        readAt(fd, piece.data(), length, at);
        digest.update(std::string_view(piece.data(), length));
        at += static_cast<off_t>(length);
    }
    last.sha256 = digest.finishHex();
    return last;
}

void lockAgainstOtherInstances(int fd) {
    const auto giveUp = std::chrono::steady_clock::now() + LockPatience;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            throwSystem(errno);
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            throw Error("it is locked by another program");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

JournalFile::JournalFile(std::string path)
    : m_path(std::move(path)), m_host(hostName()), m_osUser(operatingSystemUser()),
      m_write([](int fd, const void* data, size_t size) { return ::write(fd, data, size); }),
      m_clock([] { return std::chrono::system_clock::now(); }) {}

std::string JournalFile::timestamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff / 60;
    const long absolute = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%s.%03d%c%02ld:%02ld", date,
                  static_cast<int>(millis < 0 ? millis + 1000 : millis), offset < 0 ? '-' : '+', absolute / 60,
                  absolute % 60);
    return text;
}

std::string JournalFile::failureLogLine() const {
    return "Could not write to the journal " + m_path + ": " + m_lastError;
}

JournalFile::~JournalFile() {
    writePending();
}

void JournalFile::record(const JournalEvent& event) {
    writePending();
    recordAt(event, m_clock());
}

void JournalFile::recordLater(const JournalEvent& event) {
    writePending();
    m_pending.emplace(event, m_clock());
}

void JournalFile::writePending() {
    if (m_pending) {
        auto [event, when] = std::move(*m_pending);
        m_pending.reset();
        recordAt(event, when);
    }
}

void JournalFile::recordAt(const JournalEvent& event, std::chrono::system_clock::time_point when) {
    try {
        append(event, when);
        m_failing = false;
        ++m_written;
        return;
    } catch (const std::exception& e) {
        m_lastError = e.what();
    } catch (...) {
        m_lastError = "unknown failure";
    }
    m_failing = true;
    ++m_unwritten;
    if (!m_reported && m_reporter != nullptr) {
        m_reported = true;
        try {
            m_reporter->appendLog(failureLogLine());
        } catch (...) {
            // The log is the operator's window; a journal failure must not end the command over it.
        }
    }
}

void JournalFile::append(const JournalEvent& event, std::chrono::system_clock::time_point when) {
    // Refused by mode bits as the program's other files are, so a read-only journal stays read-only for root.
    struct stat before {};
    const bool existed = stat(m_path.c_str(), &before) == 0;
    if (existed && S_ISREG(before.st_mode) && (before.st_mode & 0222) == 0) {
        throwSystem(EACCES);
    }
    struct stat dir {};
    const bool dirKnown = stat(dirOf(m_path).c_str(), &dir) == 0;
    if (!existed && dirKnown && (dir.st_mode & 0222) == 0) {
        throwSystem(EACCES);
    }

    // Closed, and with it the lock released, on every way out.
    FileDescriptor file(open(m_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644));
    if (!file.isOpen()) {
        throwSystem(errno);
    }
    struct stat st {};
    if (fstat(file.get(), &st) != 0) {
        throwSystem(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        throw Error("it is not a regular file");
    }
    if (!existed && dirKnown && (dir.st_mode & S_IWGRP) != 0 && (st.st_mode & S_IWGRP) == 0) {
        // In a folder shared by a group of operators, each of them must be able to append after the first.
        fchmod(file.get(), (st.st_mode & 07777) | S_IWGRP);
    }
    lockAgainstOtherInstances(file.get());
    const LastLine last = lastLineOf(file.get());

    std::vector<JsonValue::Member> members;
    members.reserve(event.fields.size() + 6);
    members.emplace_back("time", JsonValue::string(timestamp(when)));
    members.emplace_back("kind", JsonValue::string(event.kind));
    members.emplace_back("host", JsonValue::string(journalFileName(m_host)));
    members.emplace_back("osUser", JsonValue::string(journalFileName(m_osUser)));
    members.emplace_back("user", journalTextOrNull(event.user));
    for (const auto& field : event.fields) {
        members.push_back(field);
    }
    if (!last.sha256.empty()) {
        members.emplace_back("prev", JsonValue::string(last.sha256));
    }
    std::string bytes = last.needsLineBreak ? "\n" : "";
    JsonValue::object(std::move(members)).appendJson(bytes);
    bytes += '\n';

    // One write of the whole line, so another reader never sees it in pieces; only when the disk takes part of
    // it is the rest written after it, to end the line rather than leave it cut.
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = m_write(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throwSystem(errno);
        }
        if (n == 0) {
            throwSystem(ENOSPC);
        }
        done += static_cast<size_t>(n);
    }
    if (fsync(file.get()) != 0) {
        throwSystem(errno);
    }
    if (st.st_size == 0) {
        // A new file's name must reach the disk too.
        FileDescriptor dir(open(dirOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.isOpen()) {
            fsync(dir.get());
        }
    }
}
