#include "viewer_socket.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "link/debug_channel.h"

namespace kt43x::debugview {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

const sockaddr* as_address(const sockaddr_un& a) { return reinterpret_cast<const sockaddr*>(&a); }

}  // namespace

ViewerSocket::ViewerSocket(const std::string& folder)
    : folder_(folder), path_(folder + "/" + DebugChannel::kSocketName) {
    error_ = claim();
}

ViewerSocket::~ViewerSocket() {
    if (fd_ < 0) return;
    // Still bound while we look, so no other viewer takes it for a stale one meanwhile.
    struct stat st {};
    if (lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) unlink(path_.c_str());
    close(fd_);
}

// Empty once bound, else why not.
std::string ViewerSocket::claim() {
    const auto failed = [this] { return "cannot listen on " + path_ + ": " + std::strerror(errno); };
    // Bound under a name of its own first: the socket is known by its file
    // before anyone can reach it, and only then takes the channel's name.
    const std::string fresh = path_ + ".new";
    sockaddr_un address{}, fresh_address{};
    address.sun_family = fresh_address.sun_family = AF_UNIX;
    if (fresh.size() >= sizeof address.sun_path) return "socket path too long: " + path_;
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    std::memcpy(fresh_address.sun_path, fresh.c_str(), fresh.size() + 1);

    // Viewers starting together take turns, so two never both replace a stale socket.
    const Descriptor folder(open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 || flock(folder.get(), LOCK_EX) != 0) return failed();
    const Descriptor probe(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (probe.get() < 0) return failed();
    if (connect(probe.get(), as_address(address), sizeof address) == 0)
        return "another viewer is running on " + path_;
    struct stat st {};
    if (errno == ECONNREFUSED && lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        unlink(path_.c_str());  // left by a viewer that died; the folder is ours alone

    // Under the lock no other viewer uses the fresh name; one left by a crash goes.
    if (lstat(fresh.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) unlink(fresh.c_str());
    Descriptor fd(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0 || bind(fd.get(), as_address(fresh_address), sizeof fresh_address) != 0) return failed();
    if (lstat(fresh.c_str(), &st) != 0 ||
        renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) != 0) {
        const std::string why = failed();
        unlink(fresh.c_str());
        return why;
    }
    device_ = st.st_dev;
    inode_ = st.st_ino;
    fd_ = fd.release();
    return {};
}

}  // namespace kt43x::debugview
