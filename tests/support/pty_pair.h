// A pseudo-terminal pair: the port under test opens the slave by its path,
// the test plays the recorder on the master.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/bounded_call.h"

namespace kt43x::test {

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
