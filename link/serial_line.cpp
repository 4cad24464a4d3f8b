#include "serial_line.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "system_message.h"

namespace kt43x {

namespace {

constexpr const char* kInUse = "in use by another program";

// Why the device did not open, in the user's terms where the system's are vague.
std::string open_failure(const std::string& device_path, int error) {
    if (error == EBUSY) return kInUse;
    if (error == ENOENT) {
        const auto slash = device_path.rfind('/');
        const std::string folder =
            slash == std::string::npos ? "." : device_path.substr(0, std::max<std::size_t>(slash, 1));
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0) return "the folder " + folder + " does not exist";
    }
    return system_message(error);
}

}  // namespace

termios recorder_settings(const termios& previous) {
    termios t = previous;
    // Raw bytes both ways. There is no parity bit on the line, so input
    // parity checking (INPCK) would have nothing to check and stays off.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | INPCK | IXON | IXOFF | IXANY);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    // XON and XOFF characters are set although no flow control uses them.
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    // The descriptor is non-blocking and read after poll() reports data, so
    // a read hands over whatever has arrived: answers reach the ring in
    // pieces while they come in, as with a 1 ms read interval.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    return t;
}

// "In use" means one of two things on Linux, and both refuse the open:
//  - another descriptor holds flock(LOCK_EX) on the device: every instance
//    of this program does, and so do other tools that lock ports this way;
//  - the port is in TIOCEXCL mode: open() then fails with EBUSY (except for
//    privileged callers), and we set that mode ourselves once it is ours.
// A program that opened the port without either cannot be told apart from
// no program at all; UUCP lock files are not used (their folder is not
// writable for ordinary users on current systems).
bool SerialLine::open(const std::string& device_path, std::string* why) {
    if (fd_ >= 0) return false;
    const auto refuse = [&](int fd, std::string reason) {
        if (fd >= 0) ::close(fd);
        if (why) *why = std::move(reason);
        return false;
    };
    // O_NONBLOCK keeps open() from waiting for carrier and lets the threads
    // wait for the port and their exit event in one poll().
    const int fd = ::open(device_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(-1, open_failure(device_path, errno));
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return refuse(fd, errno == EWOULDBLOCK ? kInUse : system_message(errno));
    termios previous{};
    if (tcgetattr(fd, &previous) != 0)
        return refuse(fd, errno == ENOTTY ? "not a terminal" : system_message(errno));
    if (ioctl(fd, TIOCEXCL) != 0) return refuse(fd, system_message(errno));
    const termios wanted = recorder_settings(previous);
    if (tcsetattr(fd, TCSANOW, &wanted) != 0) {
        const int error = errno;
        ioctl(fd, TIOCNXCL);
        return refuse(fd, system_message(error));
    }
    // A pseudo-terminal has no modem lines; failing to raise them is harmless.
    const int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &lines);
    // Linux offers no call to size the driver queues; the tty buffers are
    // fixed and larger than the 2048/1024 bytes the recorder traffic needs.
    fd_ = fd;
    saved_ = previous;
    return true;
}

void SerialLine::release() {
    if (fd_ < 0) return;
    const int dtr = TIOCM_DTR;
    ioctl(fd_, TIOCMBIC, &dtr);
    tcsetattr(fd_, TCSANOW, &saved_);
    tcflush(fd_, TCIOFLUSH);
    // The mode outlives our descriptor on a pseudo-terminal whose master stays open.
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace kt43x
