// Opening a file to read that must be a regular file, without waiting: a FIFO
// without a writer, a terminal or a device is refused instead of blocking.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

namespace kt43x {

// Closes the file however its reader ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The open file (and its size), or -1 with the reason, without the path, in why.
FileDescriptor open_regular_file(const std::string& path, std::string& why, off_t* size = nullptr);

}  // namespace kt43x
