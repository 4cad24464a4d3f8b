// What the two user memory editors do with the recorder, without the window:
// they hold the command queue while open and drive it from their own tick,
// read memory page 2, write the 32 bytes back as register writes and read
// them again, and tell whether the user changed anything.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "link/command_queue.h"
#include "link/link_requests.h"
#include "pages/common/pages_layer.h"

namespace kt43x {

// Control numbers of the two dialogs, as their templates name them.
namespace usermem_ctrl {
inline constexpr int kText = 1074;     // the text editor's field
inline constexpr int kHexEdit = 1007;  // the detailed editor's hex edit control
inline constexpr int kRead = 1009, kSave = 1008, kClose = 1, kCancel = 2;
inline constexpr int kOtherEditor = 1075;  // "Edit as Bytes" / "Edit as Text"
}  // namespace usermem_ctrl

using UserMemoryBytes = std::array<std::uint8_t, kPageSize>;

class UserMemoryEditor {
public:
    // Opening: holds the queue until release() or its end, and asks for a read.
    explicit UserMemoryEditor(CommandQueue& queue);
    UserMemoryEditor(const UserMemoryEditor&) = delete;
    UserMemoryEditor& operator=(const UserMemoryEditor&) = delete;

    // The timer's tick: nothing while the device-not-found question is open,
    // else one poll. True when a read has just arrived: edit() holds it.
    bool tick();
    bool poll();

    void request_read() { read_request_ = true; }
    bool read_requested() const { return read_request_; }

    // What is shown and written; the host fills it from its control before save().
    UserMemoryBytes& edit() { return edit_; }
    const UserMemoryBytes& last_read() const { return last_read_; }

    // The 32 writes of edit(), then a read back. A read already on its way
    // left before the writes, so another one follows it.
    void save();
    enum class SaveCheck { None, Kept, Differs };
    // Once the read back of a save has arrived: whether the recorder holds
    // what was written. Told once; None otherwise.
    SaveCheck take_save_check() { return std::exchange(save_check_, SaveCheck::None); }

    // edit() against the last read as zero-terminated text, as the "Save Data?" question asks.
    bool edited() const;
    void release() { hold_.release(); }
    CommandQueue& queue() { return queue_; }

private:
    CommandQueue& queue_;
    CommandQueue::Hold hold_;
    PageRead read_{page::kUserMemory, page::kUserMemory};
    bool read_request_ = true;
    bool read_again_ = false;
    UserMemoryBytes edit_{};
    UserMemoryBytes last_read_{};
    std::optional<UserMemoryBytes> saved_;  // written, its read back not arrived yet
    SaveCheck save_check_ = SaveCheck::None;
};

// The text editor's field: the bytes up to the first zero, each byte that is
// not a printable character (0x20-0x7E) shown as ".".
std::string user_memory_shown_text(const UserMemoryBytes& bytes);

// The bytes of what the user left in the field, which was set from `shown_from`.
// Characters the user did not touch (the unchanged start and end of the text)
// keep the bytes they stood for, so an unprintable byte survives unless it
// was edited; the changed middle takes the typed characters. Beyond the text
// (at most 32 characters) the bytes are zero.
UserMemoryBytes user_memory_from_text(const UserMemoryBytes& shown_from, const std::string& text);

}  // namespace kt43x
