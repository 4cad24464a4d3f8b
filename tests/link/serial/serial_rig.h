// The serial transport's test rig: the pseudo-terminal pair, and the process
// counters that show what a port leaves behind.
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

#include "support/pty_pair.h"

namespace kt43x::test {

// Skips names that start with a dot, which drops "." and "..". A folder that cannot be opened
// counts as 0.
inline std::size_t entries_in(const char* folder) {
    std::size_t n = 0;
    if (DIR* d = opendir(folder)) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

// The count includes the descriptor that opendir() itself holds while counting. Since that is in
// every result, differences are exact, but a single value is one too high.
inline std::size_t open_descriptors() { return entries_in("/proc/self/fd"); }
inline std::size_t running_threads() { return entries_in("/proc/self/task"); }

// The kernel's per-thread count of write calls and bytes written.
struct WriteCounters {
    long calls = -1;
    long bytes = -1;
};

// Returns the thread's id as text, or nothing if no name matches; with several matches the last
// one listed wins. A thread that ends during the walk just fails to read and is passed over.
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
    // Relies on the file being pairs of a key with its colon and a number, and stops at the first
    // pair that doesn't parse.
    while (io >> key >> value) {
        if (key == "syscw:") c.calls = value;
        if (key == "wchar:") c.bytes = value;
    }
    return c;
}

}  // namespace kt43x::test
