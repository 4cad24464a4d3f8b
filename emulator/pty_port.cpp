#include "emulator/pty_port.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kt43x::emu {

namespace {

std::runtime_error failure(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

PtyPort::PtyPort(const std::string& link_path) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) throw failure("cannot open a pseudo-terminal");
    char name[PATH_MAX];
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name) != 0) {
        ::close(master_);
        throw failure("cannot unlock the pseudo-terminal");
    }
    slave_path_ = name;

    // Raw from the start, so a client that forgets to set it gets no echo or
    // line editing; the settings stay with the terminal after we close it.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (slave < 0 || tcgetattr(slave, &tio) != 0) {
        if (slave >= 0) ::close(slave);
        ::close(master_);
        throw failure("cannot open " + slave_path_);
    }
    cfmakeraw(&tio);
    cfsetspeed(&tio, B9600);
    tcsetattr(slave, TCSANOW, &tio);
    ::close(slave);

    if (!link_path.empty()) {
        // Only a stale link of an earlier run may be replaced, never a file.
        char target[PATH_MAX];
        if (readlink(link_path.c_str(), target, sizeof target) >= 0) ::unlink(link_path.c_str());
        if (symlink(name, link_path.c_str()) != 0) {
            ::close(master_);
            throw failure("cannot make the link " + link_path);
        }
        link_path_ = link_path;
    }
}

PtyPort::~PtyPort() { close(); }

void PtyPort::remove_link() {
    if (link_path_.empty()) return;
    char target[PATH_MAX];
    const ssize_t n = readlink(link_path_.c_str(), target, sizeof target - 1);
    if (n >= 0 && slave_path_ == std::string(target, static_cast<std::size_t>(n)))
        ::unlink(link_path_.c_str());
    link_path_.clear();
}

void PtyPort::close() {
    remove_link();
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

}  // namespace kt43x::emu
