// The viewer's end of the debug channel: the socket "Debug messages" in the
// runtime folder, claimed so that two viewers never share or steal it.
#pragma once

#include <sys/types.h>

#include <string>

namespace kt43x::debugview {

class ViewerSocket {
public:
    // Binds the socket. A socket that answers belongs to a viewer that is
    // running and is left alone; one that refuses was left by a viewer that
    // died and is replaced. On failure fd() is -1 and error() says why.
    explicit ViewerSocket(const std::string& folder);
    // Removes the path only while it is still this socket.
    ~ViewerSocket();
    ViewerSocket(const ViewerSocket&) = delete;
    ViewerSocket& operator=(const ViewerSocket&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    std::string claim();

    std::string folder_;
    std::string path_;
    std::string error_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace kt43x::debugview
