// A pseudo-terminal pair: the port under test opens the slave by its path,
// the test plays the recorder on the master.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace kt43x::test {

// Waits a generous while for a condition that should come true soon.
template <class Done>
bool eventually(Done done, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct PtyPair {
    int master = -1;
    int slave = -1;  // kept open so the test can look at the line's settings
    std::string path;

    PtyPair() {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
        path = ptsname(master);
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() {
        close_master();
        if (slave >= 0) close(slave);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // With the last master descriptor gone the slave side is hung up.
    void close_master() {
        if (master >= 0) close(master);
        master = -1;
    }

    bool send(const std::vector<std::uint8_t>& bytes) const {
        return write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    // What the port sent, once count bytes are there (or the bound ran out).
    std::vector<std::uint8_t> receive(std::size_t count) const {
        std::vector<std::uint8_t> got;
        eventually([&] {
            std::uint8_t buffer[4096];
            const ssize_t n = read(master, buffer, std::min(sizeof buffer, count - got.size()));
            if (n > 0) got.insert(got.end(), buffer, buffer + n);
            return got.size() == count;
        });
        return got;
    }
};

}  // namespace kt43x::test
