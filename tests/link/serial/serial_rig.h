// A pseudo-terminal pair for the serial transport: the port under test opens
// the slave by its path, the test plays the recorder on the master. Also the
// process counters that show what a port leaves behind.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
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

inline std::size_t entries_in(const char* folder) {
    std::size_t n = 0;
    if (DIR* d = opendir(folder)) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

inline std::size_t open_descriptors() { return entries_in("/proc/self/fd"); }
inline std::size_t running_threads() { return entries_in("/proc/self/task"); }

// The kernel's per-thread count of write calls and bytes written.
struct WriteCounters {
    long calls = -1;
    long bytes = -1;
};

inline std::optional<std::string> thread_named(const std::string& name) {
    std::optional<std::string> tid;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d)) {
            std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
            std::string line;
            if (std::getline(comm, line) && line == name) tid = e->d_name;
        }
        closedir(d);
    }
    return tid;
}

inline WriteCounters write_counters(const std::string& tid) {
    WriteCounters c;
    std::ifstream io("/proc/self/task/" + tid + "/io");
    std::string key;
    long value = 0;
    while (io >> key >> value) {
        if (key == "syscw:") c.calls = value;
        if (key == "wchar:") c.bytes = value;
    }
    return c;
}

}  // namespace kt43x::test
