/*
 * Formats diagnostics, packs each into one datagram and sends it to a Unix socket in a per-user
 * folder. A message passes the enabled flag, is cut to the buffer, and then the folder is checked
 * again before the socket, opened on first use, takes it. Flag and descriptor are atomics shared
 * by the printing threads, and nothing here sets the flag again once it is cleared. The decoder
 * accepts only the layout that the encoder writes.
 */
#include "debug_channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kt43x {

std::vector<std::uint8_t> encode_debug_message(std::int32_t level, const std::string& text) {
    // The count includes the closing zero: "abc" gives 4 and a datagram of 12 bytes, whose last
    // byte stays 0 from the vector's fill.
    const std::int32_t byte_count = static_cast<std::int32_t>(text.size() + 1);
    std::vector<std::uint8_t> out(8 + text.size() + 1, 0);
    std::memcpy(out.data(), &level, 4);
    std::memcpy(out.data() + 4, &byte_count, 4);
    std::memcpy(out.data() + 8, text.data(), text.size());
    return out;
}

std::optional<DebugMessage> decode_debug_message(std::span<const std::uint8_t> datagram) {
    // Nine bytes are the least a message can have: two 4-byte integers and the zero of an empty
    // text.
    if (datagram.size() < 9) return std::nullopt;
    DebugMessage m;
    std::memcpy(&m.level, datagram.data(), 4);
    std::memcpy(&m.byte_count, datagram.data() + 4, 4);
    if (m.byte_count < 1 || static_cast<std::size_t>(m.byte_count) != datagram.size() - 8)
        return std::nullopt;
    if (datagram.back() != 0) return std::nullopt;
    m.text.assign(reinterpret_cast<const char*>(datagram.data() + 8),
                  static_cast<std::size_t>(m.byte_count - 1));
    if (m.text.find('\0') != std::string::npos) return std::nullopt;
    return m;
}

std::string DebugChannel::default_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute path counts; an unset, empty or relative value falls through to the /tmp
    // folder.
    if (runtime && *runtime == '/') return std::string(runtime) + "/kt43x";
    return "/tmp/kt43x-" + std::to_string(getuid());
}

static bool folder_is_private(const std::string& folder) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at this path fails the directory test
    // whatever it points to.
    if (lstat(folder.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0077) == 0;
}

bool DebugChannel::prepare_folder(const std::string& folder) {
    // EEXIST is no failure yet: whatever already stands there is judged by type, owner and mode
    // next.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return folder_is_private(folder);
}

DebugChannel& DebugChannel::instance() {
    static DebugChannel channel(default_folder());
    return channel;
}

DebugChannel::DebugChannel(std::string folder) : folder_(std::move(folder)) {}

DebugChannel::~DebugChannel() {
    const int fd = fd_.load();
    if (fd >= 0) close(fd);
}

void DebugChannel::print(int level, const char* format, ...) {
    if (!enabled()) return;
    char text[kBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    send(level, text);
}

void DebugChannel::send(int level, const char* text) {
    // A folder that someone else owns or can enter is not our viewer's.
    const std::string path = folder_ + "/" + kSocketName;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its zero, because the copy below takes size + 1 bytes into
    // sun_path.
    if (path.size() >= sizeof address.sun_path || !folder_is_private(folder_)) {
        enabled_ = false;
        return;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    int fd = fd_.load();
    if (fd < 0) {
        const int fresh = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fresh < 0) {
            enabled_ = false;
            return;
        }
        int expected = -1;
        // Two threads can both find no socket. One stores its own; the other's exchange fails and
        // leaves the stored descriptor in expected, so it closes its own and uses that one.
        if (fd_.compare_exchange_strong(expected, fresh)) {
            fd = fresh;
        } else {
            close(fresh);
            fd = expected;
        }
    }
    // Never waits: a viewer that is stopped or slow must not hold up the link
    // and serial threads. When its queue is full (EAGAIN) the message is
    // dropped; only a viewer that is not there at all switches the channel off.
    const auto datagram = encode_debug_message(level, text);
    if (sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT,
               reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
        if (errno == ENOENT || errno == ECONNREFUSED || errno == ENOTDIR) enabled_ = false;
    }
}

}  // namespace kt43x
