/*
 * Moves the user memory between a command queue and an edit buffer, and converts it to and from a
 * line of text. After the constructor takes its hold, tick() has to be called repeatedly, because
 * poll() both starts a wanted read and collects it. save() queues the writes and requests a read
 * back, which poll() compares with the saved copy.
 */
#include "user_memory_editor.h"

#include <algorithm>

namespace kt43x {
namespace {

bool printable(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

// The bytes up to the first zero.
std::size_t text_length(const UserMemoryBytes& bytes) {
    // Without a zero byte, find returns the end and the length is the full 32 bytes.
    return static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), 0) - bytes.begin());
}

}  // namespace

UserMemoryEditor::UserMemoryEditor(CommandQueue& queue) : queue_(queue), hold_(queue.hold()) {}

bool UserMemoryEditor::tick() {
    queue_.debug().print(0, "CEditUserMemory tick");
    if (queue_.device_not_found()) return false;
    return poll();
}

bool UserMemoryEditor::poll() {
    if (!queue_.engine_tick(hold_)) return false;
    if (read_request_ && read_.idle()) read_.queue(queue_);
    if (!read_.done()) return false;
    // A new read is queued only from the idle state, so without this reset the finished page would
    // block later requests.
    read_.set_idle();
    std::copy_n(read_.page().begin(), kPageSize, edit_.begin());
    last_read_ = edit_;
    // A read that left before the writes is not their read back.
    if (saved_ && !read_again_) {
        save_check_ = *saved_ == last_read_ ? SaveCheck::Kept : SaveCheck::Differs;
        saved_.reset();
    }
    // If save() found a read under way, the request stays raised after that read arrives. The next
    // one is then the true read back, and saved_ waits for it.
    read_request_ = read_again_;
    read_again_ = false;
    return true;
}

void UserMemoryEditor::save() {
    if (!queue_write_user_memory(queue_, edit_))
        queue_.debug().print(1, "CEditUserMemory: queue full, write lost");
    saved_ = edit_;
    // An idle read can only start after the writes are queued, so it serves as the read back
    // itself; one under way or not yet collected does not.
    read_again_ = !read_.idle();
    read_request_ = true;
}

// Lengths are compared first, so the n bytes then compared lie within the text of both buffers.
bool UserMemoryEditor::edited() const {
    const std::size_t n = text_length(edit_);
    return n != text_length(last_read_) || !std::equal(edit_.begin(), edit_.begin() + n, last_read_.begin());
}

std::string user_memory_shown_text(const UserMemoryBytes& bytes) {
    std::string text(bytes.begin(), bytes.begin() + text_length(bytes));
    for (char& c : text)
        if (!printable(static_cast<std::uint8_t>(c))) c = '.';
    return text;
}

// Example: the bytes 41 01 42 (hex) are shown as "A.B", and the user makes it "A.XB". The common
// start is 2 characters and the common end is 1. The result takes 41 01 from the old bytes, 58 for
// the typed X and 42 from the old end, so the 01 behind the dot survives.
UserMemoryBytes user_memory_from_text(const UserMemoryBytes& shown_from, const std::string& text) {
    const std::string shown = user_memory_shown_text(shown_from);
    const std::string typed = text.substr(0, kPageSize);
    const std::size_t most = std::min(shown.size(), typed.size());
    std::size_t prefix = 0;
    while (prefix < most && shown[prefix] == typed[prefix]) ++prefix;
    // The end may use only what the start left over, so no character counts twice. Shortening "AA"
    // to "A" gives a start of 1 and an end of 0.
    std::size_t suffix = 0;
    while (suffix < most - prefix && shown[shown.size() - 1 - suffix] == typed[typed.size() - 1 - suffix])
        ++suffix;

    UserMemoryBytes bytes{};
    std::copy_n(shown_from.begin(), prefix, bytes.begin());
    for (std::size_t i = prefix; i < typed.size() - suffix; ++i)
        bytes[i] = static_cast<std::uint8_t>(typed[i]);
    std::copy_n(shown_from.begin() + (shown.size() - suffix), suffix,
                bytes.begin() + (typed.size() - suffix));
    return bytes;
}

}  // namespace kt43x
