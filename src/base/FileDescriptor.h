// One open POSIX file descriptor (a file, a folder or a socket), closed on every way out of its scope.
#pragma once

class FileDescriptor {
public:
    FileDescriptor() = default;
    // Takes over the descriptor; a negative one (a failed open) holds nothing.
    explicit FileDescriptor(int fd) noexcept : m_fd(fd < 0 ? -1 : fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const noexcept { return m_fd; }
    bool isOpen() const noexcept { return m_fd >= 0; }

    // Closes the descriptor now and returns what close() returned (0, or -1 with errno set), for a writer that
    // must hear of a write the system only fails at the close. 0 when nothing was open.
    int close() noexcept;
    // Closes what is held, ignoring the outcome, and takes over fd instead.
    void reset(int fd = -1) noexcept;
    // Gives the descriptor up without closing it; nothing is held afterwards.
    int release() noexcept;

private:
    int m_fd = -1;
};
