// The changes written to a recorder, as the audit trail enters them: each
// batch of writes between two read-backs is one change, named by what it
// did, with every register it wrote as it was before, as sent and as read
// back. Built only from what the command queue's engine reports (its watch),
// so the pages and the tool send and show just what they did before.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/command_queue.h"
#include "link/device_memory.h"

namespace kt43x {

// The actions' names, as the audit trail lists them.
namespace action {
inline constexpr const char* kStartMission = "start mission";
inline constexpr const char* kExternalStart = "external start";
inline constexpr const char* kStopMission = "stop mission";
inline constexpr const char* kClearMemory = "clear memory";
inline constexpr const char* kThresholds = "thresholds";
inline constexpr const char* kSampleDelay = "sample delay";
inline constexpr const char* kRollover = "roll-over";
inline constexpr const char* kChannels = "channels";
inline constexpr const char* kClock = "clock";
inline constexpr const char* kClockAlarm = "clock alarm";
inline constexpr const char* kAlarmFlagClear = "alarm flag clear";
inline constexpr const char* kAnalogThresholds = "analog thresholds";
inline constexpr const char* kAnalogAlarmClear = "analog alarm clear";
inline constexpr const char* kUserMemory = "user memory";
// The archive's own events.
inline constexpr const char* kReadingArchived = "reading archived";
inline constexpr const char* kSignature = "signature";
}  // namespace action

// One register (address 0x00 to 0x5F) the change wrote: none where the
// page holding it was not read before, or not read back after.
struct RegisterChange {
    std::uint8_t address = 0;
    std::optional<std::uint8_t> before;
    std::uint8_t sent = 0;
    std::optional<std::uint8_t> after;
    bool operator==(const RegisterChange&) const = default;
};

enum class Confirmation {
    Confirmed,   // read back, and every register that keeps what it is sent holds it
    Differs,     // read back, but such a register holds something else
    NotReadBack  // the pages were not read back after the writes
};
const char* confirmation_text(Confirmation c);  // "confirmed", "read back differs", "not read back"

struct RecorderChange {
    std::string action;                   // one of action::, or several joined by ", "
    std::optional<RecorderModel> model;   // as last read of this recorder; none before
    std::string serial;                   // 16 hex digits; empty before the serial page was read
    std::vector<RegisterChange> registers;  // in address order, each once, the last value sent
    Confirmation confirmation = Confirmation::NotReadBack;
};

// "0x0B 0x54>0x50>0x50, 0x0C 0x6A>0x70>?" : address, before, sent, read back; ? for unknown.
std::string change_detail(const RecorderChange& change);

// Watches one command queue. A change opens with the first write after a
// read-back and closes once every page holding a register it wrote has
// arrived again after its last write; a stop stays open for the clean-up
// the stop always sends unless the memory was cleared. A write after a page
// came back short of that closes the open change first, not read back.
// Calls, on the
// engine's thread, the sink with each closed change.
class ChangeTracker {
public:
    using Sink = std::function<void(const RecorderChange&)>;
    explicit ChangeTracker(Sink sink);
    ~ChangeTracker();  // flushes
    ChangeTracker(const ChangeTracker&) = delete;
    ChangeTracker& operator=(const ChangeTracker&) = delete;

    // The watch to hand to CommandQueue::set_watch; it refers to this tracker.
    QueueWatch watch();
    void write_sent(std::int32_t code, const CommandFrames& frames);
    void page_arrived(int page, std::span<const std::uint8_t, kPageSize> bytes);
    // Closes the open change as it stands (not read back where it was not).
    void flush();
    bool change_open() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    Sink sink_;
};

}  // namespace kt43x
