#include "base/FileDescriptor.h"

#include <unistd.h>

FileDescriptor::~FileDescriptor() {
    close();
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        reset(other.release());
    }
    return *this;
}

int FileDescriptor::close() noexcept {
    if (m_fd < 0) {
        return 0;
    }
    // Linux frees the descriptor even when close() fails, so it is never closed a second time.
    return ::close(release());
}

void FileDescriptor::reset(int fd) noexcept {
    if (fd >= 0 && fd == m_fd) {
        return;
    }
    close();
    m_fd = fd < 0 ? -1 : fd;
}

int FileDescriptor::release() noexcept {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}
