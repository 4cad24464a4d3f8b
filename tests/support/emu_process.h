// Runs kt43x-emu as a child and talks to it as a client of its terminal.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kt43x::emu::test {

class EmuProcess {
public:
    // Starts the program with a pipe on its standard input and output.
    explicit EmuProcess(const std::vector<std::string>& args);
    ~EmuProcess();
    EmuProcess(const EmuProcess&) = delete;
    EmuProcess& operator=(const EmuProcess&) = delete;

    // The first line of output: the terminal's path. Empty if none comes.
    std::string first_line();
    void say(const std::string& line);
    void send_signal(int number);
    // Waits for the program to end, killing it after a generous guard; its
    // exit status, or 128 + signal.
    int wait();

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

// A client of the terminal, in raw mode as a serial port would be.
class TerminalClient {
public:
    explicit TerminalClient(const std::string& path);
    ~TerminalClient();
    TerminalClient(const TerminalClient&) = delete;
    TerminalClient& operator=(const TerminalClient&) = delete;

    bool is_open() const { return fd_ >= 0; }
    void send(const std::vector<std::uint8_t>& bytes);
    // Reads until `count` bytes arrived, the other end hung up, or a
    // generous guard ran out (a failing test must not hang).
    std::vector<std::uint8_t> receive(std::size_t count);
    // Everything until the other end hangs up.
    std::vector<std::uint8_t> receive_until_hangup();

private:
    int fd_ = -1;
};

}  // namespace kt43x::emu::test
