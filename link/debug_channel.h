// Diagnostics to an optional viewer: one datagram per message to the Unix
// socket "Debug messages" in a per-user runtime folder (mode 0700). The
// channel switches itself off for the rest of the run the first time no
// viewer is there, so a run without one pays a flag test per message. A send
// never waits: a message the viewer has no room for is dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kt43x {

struct DebugMessage {
    std::int32_t level = 0;
    std::int32_t byte_count = 0;  // text length + 1
    std::string text;
};

// Wire form: level and byte count as native 32-bit integers, then the text and its zero.
std::vector<std::uint8_t> encode_debug_message(std::int32_t level, const std::string& text);
std::optional<DebugMessage> decode_debug_message(std::span<const std::uint8_t> datagram);

class DebugChannel {
public:
    static constexpr std::size_t kBufferSize = 260;  // with the terminating zero; longer texts are cut
    static constexpr const char* kSocketName = "Debug messages";

    // The folder the viewer and the program agree on: $XDG_RUNTIME_DIR/kt43x,
    // or /tmp/kt43x-<uid> where there is no runtime folder.
    static std::string default_folder();
    // Creates the folder with mode 0700 when missing; false when it exists but
    // is not a directory owned by this user that only the user can enter.
    static bool prepare_folder(const std::string& folder);

    static DebugChannel& instance();
    explicit DebugChannel(std::string folder);
    ~DebugChannel();
    DebugChannel(const DebugChannel&) = delete;
    DebugChannel& operator=(const DebugChannel&) = delete;

    void print(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }

private:
    void send(int level, const char* text);

    std::string folder_;
    std::atomic<bool> enabled_{true};
    std::atomic<int> fd_{-1};
};

}  // namespace kt43x
