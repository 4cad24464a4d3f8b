#include "image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "file_replacement.h"
#include "system_message.h"

namespace kt43x {

namespace {

constexpr const char* kNotRegular = "not a regular file";

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

int refuse(std::string* message, std::string reason) {
    if (message) *message = std::move(reason);
    return -1;
}

// The open image, or -1 with the reason. The open does not wait, so a FIFO
// without a writer or a terminal is refused instead of blocking the caller.
FileDescriptor open_image(const std::string& path, std::string& why) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0) {
        const int error = errno;
        // A socket cannot be opened at all: say what it is rather than "No such device".
        why = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? kNotRegular : system_message(error);
        return FileDescriptor(-1);
    }
    if (fstat(fd.get(), &st) != 0) {
        why = system_message(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = kNotRegular;
    } else if (st.st_size != static_cast<off_t>(kMemorySize)) {
        why = std::to_string(st.st_size) + " bytes long instead of " + std::to_string(kMemorySize);
    } else {
        return fd;
    }
    return FileDescriptor(-1);
}

// Empty when all bytes were read, else the reason.
std::string read_all(int fd, std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return system_message(errno);
        if (n == 0) return "shorter than " + std::to_string(size) + " bytes";
        done += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace

int load_image_file(const std::string& path, DeviceMemoryImage& image, std::string* message) {
    std::string why;
    const FileDescriptor fd = open_image(path, why);
    if (fd.get() < 0) return refuse(message, why);
    DeviceMemoryImage loaded;
    why = read_all(fd.get(), loaded.data(), loaded.size());
    if (!why.empty()) return refuse(message, why);
    image = loaded;
    return 0;
}

int test_image_file(const std::string& path, std::string* message) {
    std::string why;
    return open_image(path, why).get() >= 0 ? 0 : refuse(message, why);
}

int save_image_file(const std::string& path, const DeviceMemoryImage& image, std::string* message) {
    const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
    return replace_file(path, bytes, message) ? 0 : -1;
}

}  // namespace kt43x
