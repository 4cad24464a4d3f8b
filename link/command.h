// Device commands and the entries of the command ring.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace kt43x {

enum CommandCode : std::int32_t {
    CMD_BEGIN_MISSION_SOFTWARE = 1,
    CMD_END_MISSION = 3,
    CMD_CLEAR_MEMORY = 4,
    CMD_CLEAR_STENABLE = 5,
    CMD_SAMPLE_DELAY = 7,
    CMD_READ_PAGE = 8,
    CMD_CONTROL_REGISTER = 9,
    CMD_STATUS_REGISTER = 10,
    CMD_WRITE_RTC = 11,
    CMD_WRITE_REGISTER = 12,
    CMD_READ_TEMPERATURE = 13,
};

enum CommandState : std::int32_t {
    STATE_PREPROCESSING = 1,
    STATE_QUEUED = 2,
    STATE_PROCESSING = 3,
    STATE_DONE = 4,
};

// Completion flag values shared by every caller.
inline constexpr std::int32_t kCompletionIdle = 3;
inline constexpr std::int32_t kCompletionPending = 2;
inline constexpr std::int32_t kCompletionDone = 1;

// The host clock's local time, as the date and time dialogs and CMD_WRITE_RTC take it.
struct CalendarRecord {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day_of_week = 0;  // 0 = Sunday
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

// One frame of a device command and the pause the recorder needs after it
// before anything else may leave.
struct WireFrame {
    std::array<std::uint8_t, 3> bytes{};
    std::uint8_t size = 0;
    std::uint16_t pause_after_ms = 0;
};

// The frames of one command: the clock write has the most.
struct CommandFrames {
    std::array<WireFrame, 7> frames{};
    std::uint8_t count = 0;
    void add(std::initializer_list<std::uint8_t> bytes, std::uint16_t pause_after_ms = 0);
};

// Arguments are addresses: the engine reads the values behind them when the
// command runs. Requests (link_requests.h) hand the entry a share of the
// storage they point into, so it outlives a caller that goes away.
struct CommandEntry {
    std::int32_t code = 0;
    void* arg1 = nullptr;
    void* arg2 = nullptr;
    void* arg3 = nullptr;
    std::int32_t* completion = nullptr;
    std::int32_t* arg4 = nullptr;
    std::int32_t state = STATE_PREPROCESSING;
    std::uint32_t deadline = 0;
    std::int32_t retries = 0;
    // A page read: the pages it asks for in order, the next of them, and where its bytes go.
    const std::uint8_t* pages = nullptr;
    std::uint8_t page_count = 0;
    std::uint8_t page_index = 0;
    std::int32_t current_page = 0;
    std::uint8_t* destination = nullptr;
    // A command that writes: its frames, taken when it first runs, and the next to leave.
    CommandFrames frames;
    std::uint8_t next_frame = 0;
    std::shared_ptr<void> storage;
};

const char* command_name(std::int32_t code);  // nullptr for a code outside the table
const char* state_name(std::int32_t state);

}  // namespace kt43x
