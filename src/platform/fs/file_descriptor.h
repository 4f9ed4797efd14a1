#pragma once

// An owned POSIX file descriptor, closed when its owner goes; moved, never copied.

#include <unistd.h>

#include <utility>

namespace platform {

class FileDescriptor {
public:
    /// Owns `fd`; a negative value (a failed open) owns nothing.
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor &operator=(FileDescriptor other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }

    int get() const { return m_fd; }
    /// Closes now so that a failing close (a late write error) can be reported.
    int close() { return ::close(std::exchange(m_fd, -1)); }
    /// Gives the descriptor up to a new owner, such as fdopendir.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace platform
