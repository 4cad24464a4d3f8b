#include "image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <utility>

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
    bool close() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// strerror's text without its shared buffer: the serial threads may fail at the same time.
std::string system_message(int error) { return std::error_code(error, std::generic_category()).message(); }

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

// False with errno set when not all bytes were written.
bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// What a save replaces: the path itself, or the file its symbolic link leads
// to, with the permission bits to keep; nothing for a new name.
struct SaveTarget {
    std::string path;
    std::optional<mode_t> mode;
};

std::optional<SaveTarget> save_target(const std::string& path, std::string& why) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return SaveTarget{path, std::nullopt};
        why = system_message(errno);
        return std::nullopt;
    }
    SaveTarget target{path, std::nullopt};
    if (S_ISLNK(st.st_mode)) {
        // A link to a missing file is refused rather than followed to create
        // a file somewhere the user did not name.
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved) {
            why = errno == ENOENT ? "a symbolic link to a missing file" : system_message(errno);
            return std::nullopt;
        }
        target.path = resolved;
        std::free(resolved);
        if (::stat(target.path.c_str(), &st) != 0) {
            why = system_message(errno);
            return std::nullopt;
        }
    }
    if (!S_ISREG(st.st_mode)) {
        why = kNotRegular;
        return std::nullopt;
    }
    target.mode = st.st_mode & 0777;
    return target;
}

std::string temporary_name_beside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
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
    std::string why;
    const auto target = save_target(path, why);
    if (!target) return refuse(message, why);
    const std::string temporary = temporary_name_beside(target->path);
    // An existing file's copy starts private and then takes the old bits, so
    // it is never more open than the file it replaces.
    FileDescriptor fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, target->mode ? 0600 : 0666));
    if (fd.get() < 0) return refuse(message, system_message(errno));
    bool saved = (!target->mode || fchmod(fd.get(), *target->mode) == 0) &&
                 write_all(fd.get(), image.data(), image.size()) && fsync(fd.get()) == 0;
    if (!saved) why = system_message(errno);
    if (!fd.close() && saved) {
        why = system_message(errno);
        saved = false;
    }
    if (saved && std::rename(temporary.c_str(), target->path.c_str()) != 0) {
        why = system_message(errno);
        saved = false;
    }
    if (!saved) {
        ::unlink(temporary.c_str());
        return refuse(message, why);
    }
    return 0;
}

}  // namespace kt43x
