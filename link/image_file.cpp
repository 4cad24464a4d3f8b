/*
 * Loads, checks and saves a device memory image as raw bytes. Loading and checking share
 * open_image, which settles the length before a byte is read, while saving leaves the file work to
 * replace_file. Inside, failures travel as text, which refuse() turns into -1 and an optional
 * message.
 */
#include "image_file.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "file_replacement.h"
#include "regular_file.h"
#include "system_message.h"

namespace kt43x {

namespace {

int refuse(std::string* message, std::string reason) {
    if (message) *message = std::move(reason);
    return -1;
}

// The open image, or -1 with the reason.
FileDescriptor open_image(const std::string& path, std::string& why) {
    off_t size = 0;
    FileDescriptor fd = open_regular_file(path, why, &size);
    if (fd.get() < 0) return fd;
    if (size == static_cast<off_t>(kMemorySize)) return fd;
    why = std::to_string(size) + " bytes long instead of " + std::to_string(kMemorySize);
    return FileDescriptor(-1);
}

// Empty when all bytes were read, else the reason.
std::string read_all(int fd, std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return system_message(errno);
        // The length was right at opening, so this end of file means the file shrank since then.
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
    // Filled first and copied out only when full, so a read that fails halfway leaves the caller's
    // image untouched.
    DeviceMemoryImage loaded;
    why = read_all(fd.get(), loaded.data(), loaded.size());
    if (!why.empty()) return refuse(message, why);
    image = loaded;
    return 0;
}

int test_image_file(const std::string& path, std::string* message) {
    std::string why;
    // The condition is evaluated first, so why is already filled when refuse() gets it.
    return open_image(path, why).get() >= 0 ? 0 : refuse(message, why);
}

int save_image_file(const std::string& path, const DeviceMemoryImage& image, std::string* message) {
    // The view carries its length, so zero bytes in the image do not end it early.
    const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
    return replace_file(path, bytes, message) ? 0 : -1;
}

}  // namespace kt43x
