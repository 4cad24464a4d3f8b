// Stands in for the debug viewer: bound to "Debug messages" in a folder.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "link/debug_channel.h"

namespace kt43x::test {

class DebugViewer {
public:
    explicit DebugViewer(const std::string& folder) : path_(folder + "/" + DebugChannel::kSocketName) {
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path_.c_str());
        bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~DebugViewer() {
        close(fd_);
        unlink(path_.c_str());
    }
    DebugViewer(const DebugViewer&) = delete;
    DebugViewer& operator=(const DebugViewer&) = delete;

    bool bound() const { return bound_; }

    // The next message, waiting up to wait_ms for it.
    std::optional<DebugMessage> next(int wait_ms = 2000) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, wait_ms) != 1) return std::nullopt;
        std::uint8_t buffer[1024];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return std::nullopt;
        return decode_debug_message({buffer, static_cast<std::size_t>(n)});
    }
    // True when nothing arrives for a short while.
    bool quiet() {
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 50) == 0;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool bound_ = false;
};

}  // namespace kt43x::test
