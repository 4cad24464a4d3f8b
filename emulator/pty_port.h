// The pseudo-terminal the emulated recorder is reached through: the master
// side stays with us, the slave side is the "serial port" a client opens.
#pragma once

#include <string>

namespace kt43x::emu {

class PtyPort {
public:
    // Opens a master in non-blocking mode and sets the slave to raw mode;
    // with a link path, also makes that symbolic link to the slave.
    // Throws std::runtime_error with a one-line reason.
    explicit PtyPort(const std::string& link_path);
    ~PtyPort();
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;

    int fd() const { return master_; }
    const std::string& slave_path() const { return slave_path_; }

    // Hangs up every client; the link goes with it.
    void close();

private:
    void remove_link();

    int master_ = -1;
    std::string slave_path_;
    std::string link_path_;
};

}  // namespace kt43x::emu
