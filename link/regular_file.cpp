/*
 * Opens the path without blocking, then checks the type on the open descriptor, so the file
 * checked is the very one returned. Early returns after a successful open rely on FileDescriptor's
 * destructor to close it.
 */
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system_message.h"

namespace kt43x {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor open_regular_file(const std::string& path, std::string& why, off_t* size) {
    constexpr const char* kNotRegular = "not a regular file";
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0) {
        // Saved first, because the stat() below can overwrite errno.
        const int error = errno;
        // A socket cannot be opened at all: say what it is rather than "No such device".
        why = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? kNotRegular : system_message(error);
        return FileDescriptor(-1);
    }
    if (fstat(fd.get(), &st) != 0) {
        why = system_message(errno);
        return FileDescriptor(-1);
    }
    if (!S_ISREG(st.st_mode)) {
        why = kNotRegular;
        return FileDescriptor(-1);
    }
    // Written only on success; a failed open leaves the caller's size unchanged.
    if (size) *size = st.st_size;
    return fd;
}

}  // namespace kt43x
