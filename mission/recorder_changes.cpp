/*
 * Turns the stream of commands sent and pages read into closed change records. write_sent opens or
 * extends a change and marks the pages that have to come back; page_arrived stores each page in a
 * copy of the first three pages and closes the change once the marked ones are in. That copy
 * outlives the changes, so it gives both the values before a write and, after the read-back, the
 * values it left. flush builds the record, resets the open change and calls the sink; the
 * destructor flushes too, so a change still open at the end is reported.
 */
#include "recorder_changes.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <map>

namespace kt43x {

namespace {

// Registers, analog registers and user memory: the pages a write reaches.
constexpr int kWrittenPages = 3;
// Size of the arrays and bitsets that are indexed by register address, so an address taken from a
// frame has to be below it.
constexpr std::size_t kWritable = kWrittenPages * kPageSize;
constexpr std::uint8_t kRegisterWrite = 0x22;

// Integer division: with three pages covering 0x00 to 0x5F, address 0x45 falls in page 2.
int page_of(std::uint8_t address) { return address / static_cast<int>(kPageSize); }

// Registers the recorder keeps as sent; the clock ticks, and the control,
// status and analog alarm bits are the recorder's own to change.
bool keeps_what_it_is_sent(std::uint8_t a) {
    return (a >= reg::kAlarmSeconds && a <= reg::kSampleRate) || a == reg::kSampleDelayLow ||
           a == reg::kSampleDelayHigh || (a >= reg::kAnalogThresholds && a <= reg::kChannelEnable) ||
           page_of(a) == page::kUserMemory;
}

// Names a register write by its address alone; nullptr leaves the change without a name for that
// write.
const char* register_action(std::uint8_t a) {
    if (a >= reg::kAlarmSeconds && a <= reg::kAlarmDayOfWeek) return action::kClockAlarm;
    if (a == reg::kLowThreshold || a == reg::kHighThreshold) return action::kThresholds;
    // The upper bound is exclusive because the channel enable register has a name of its own on
    // the next line.
    if (a >= reg::kAnalogThresholds && a < reg::kChannelEnable) return action::kAnalogThresholds;
    if (a == reg::kChannelEnable) return action::kChannels;
    if (a == reg::kAnalogAlarms) return action::kAnalogAlarmClear;
    if (page_of(a) == page::kUserMemory) return action::kUserMemory;
    return nullptr;
}

const char* command_action(std::int32_t code, const CommandFrames& frames) {
    switch (code) {
        case CMD_BEGIN_MISSION_SOFTWARE: return action::kStartMission;
        case CMD_END_MISSION:
        case CMD_CLEAR_STENABLE: return action::kStopMission;
        case CMD_CLEAR_MEMORY: return action::kClearMemory;
        case CMD_SAMPLE_DELAY: return action::kSampleDelay;
        case CMD_CONTROL_REGISTER: return action::kRollover;
        case CMD_STATUS_REGISTER: return action::kAlarmFlagClear;
        case CMD_WRITE_RTC: return action::kClock;
        // The code says only that some register was written, so the name comes from the address,
        // byte 1 of the first frame.
        case CMD_WRITE_REGISTER: return frames.count ? register_action(frames.frames[0].bytes[1]) : nullptr;
        default: return nullptr;
    }
}

std::string byte_text(std::optional<std::uint8_t> b) {
    if (!b) return "?";
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", *b);
    return text;
}

}  // namespace

const char* confirmation_text(Confirmation c) {
    switch (c) {
        case Confirmation::Confirmed: return "confirmed";
        case Confirmation::Differs: return "read back differs";
        case Confirmation::NotReadBack: return "not read back";
    }
    // Reached only by a value outside the enumeration.
    return "not read back";
}

std::string change_detail(const RecorderChange& change) {
    std::string text;
    for (const RegisterChange& r : change.registers) {
        if (!text.empty()) text += ", ";
        text += byte_text(r.address) + " " + byte_text(r.before) + ">" + byte_text(r.sent) + ">" + byte_text(r.after);
    }
    return text;
}

struct ChangeTracker::State {
    // What the pages last read held, where they were read.
    std::array<std::uint8_t, kWritable> known{};
    // Tells a register read as zero from one not read yet, since known starts out all zero.
    std::bitset<kWritable> known_valid;
    std::optional<RecorderModel> model;
    std::string serial;

    // The open change.
    bool open = false;
    std::vector<std::int32_t> codes;
    std::vector<const char*> actions;  // in first-written order
    // Keyed by address, so a repeated write updates its entry instead of adding one, and closed()
    // lists the registers in address order.
    std::map<std::uint8_t, RegisterChange> written;
    std::bitset<kWrittenPages> needed, arrived;  // pages to read back, and those read since the last write
    bool awaiting_cleanup = false;               // a stop, read back, whose clean-up is still to come

    std::optional<std::uint8_t> known_at(std::uint8_t a) const {
        return known_valid[a] ? std::optional<std::uint8_t>(known[a]) : std::nullopt;
    }
    bool has(std::int32_t code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
    // With pages 0 and 2 needed and only page 0 arrived, page 2 is left over and the result is
    // false. Pages that arrived without being needed do not matter.
    bool read_back() const { return (needed & ~arrived).none(); }

    // A start or stop outranks the collected names: thresholds and clock written along with a
    // start are still just "start mission". Start and stop in one change make an external start.
    // Otherwise the names are joined in the order first written, such as "clock, thresholds".
    std::string action_name() const {
        if (has(CMD_BEGIN_MISSION_SOFTWARE))
            return has(CMD_END_MISSION) ? action::kExternalStart : action::kStartMission;
        if (has(CMD_END_MISSION)) return action::kStopMission;
        std::string name;
        for (const char* a : actions) name += (name.empty() ? "" : ", ") + std::string(a);
        return name;
    }

    // Builds the record without altering the state. Values after the write are filled in only when
    // all needed pages are back; a change read back in part keeps none of them.
    RecorderChange closed() const {
        RecorderChange change{action_name(), model, serial, {}, Confirmation::NotReadBack};
        const bool back = read_back();
        bool differs = false;
        // Each entry is a copy, so filling in r.after leaves the map as it was.
        for (auto [address, r] : written) {
            if (back) r.after = known_at(address);
            // Registers the recorder changes by itself are recorded but not compared, so a clock
            // that has ticked on does not make the change differ.
            differs |= back && keeps_what_it_is_sent(address) && r.after != r.sent;
            change.registers.push_back(r);
        }
        if (back) change.confirmation = differs ? Confirmation::Differs : Confirmation::Confirmed;
        return change;
    }

    void reset_change() {
        open = awaiting_cleanup = false;
        codes.clear();
        actions.clear();
        written.clear();
        needed.reset();
        arrived.reset();
    }
};

ChangeTracker::ChangeTracker(Sink sink) : state_(std::make_unique<State>()), sink_(std::move(sink)) {}

ChangeTracker::~ChangeTracker() { flush(); }

QueueWatch ChangeTracker::watch() {
    return {[this](std::int32_t code, const CommandFrames& frames) { write_sent(code, frames); },
            [this](int page, std::span<const std::uint8_t, kPageSize> bytes) { page_arrived(page, bytes); }};
}

bool ChangeTracker::change_open() const { return state_->open; }

void ChangeTracker::flush() {
    State& s = *state_;
    if (!s.open) return;
    // Record taken and state reset before the sink runs, so a sink that asks the tracker finds no
    // open change and cannot have the same one reported twice.
    const RecorderChange change = s.closed();
    s.reset_change();
    if (sink_) sink_(change);
}

// Adds a command to the open change or opens one. Two threshold writes sent back to back form one
// change; if a needed or other written page arrives between them, the second starts a new one.
void ChangeTracker::write_sent(std::int32_t code, const CommandFrames& frames) {
    // A conversion of the temperature changes no setting.
    if (code == CMD_READ_TEMPERATURE || code == CMD_READ_PAGE) return;
    State& s = *state_;
    // Writes queued together are one change; once a page has come back
    // since, only the stop's clean-up joins it, and anything else closes it
    // as it stands.
    if (s.open && (s.awaiting_cleanup ? code != CMD_CLEAR_STENABLE : s.arrived.any())) flush();
    // page_arrived ignores read-backs while this is set, so it has to be cleared for the
    // clean-up's own read-back to close the change.
    s.awaiting_cleanup = false;
    s.open = true;
    s.codes.push_back(code);
    if (const char* a = command_action(code, frames); a && std::find(s.actions.begin(), s.actions.end(), a) ==
                                                              s.actions.end())
        s.actions.push_back(a);
    for (std::uint8_t i = 0; i < frames.count; ++i) {
        const WireFrame& f = frames.frames[i];
        // Passes over frames that are not a three-byte register write; the address bound also
        // keeps known_at and needed within their range.
        if (f.size != 3 || f.bytes[0] != kRegisterWrite || f.bytes[1] >= kWritable) continue;
        const std::uint8_t address = f.bytes[1];
        // Only the first write of an address records the value before. Sending 0x50 and then 0x60
        // to a register that held 0x54 gives before 0x54 and sent 0x60.
        auto [at, first] = s.written.try_emplace(address, RegisterChange{address, s.known_at(address), 0, {}});
        at->second.sent = f.bytes[2];
        s.needed.set(static_cast<std::size_t>(page_of(address)));
    }
    // Pages read before this write cannot show its effect, as when the clean-up follows a stop
    // already read back, so all needed pages must arrive again.
    s.arrived.reset();
}

void ChangeTracker::page_arrived(int page, std::span<const std::uint8_t, kPageSize> bytes) {
    State& s = *state_;
    // Handled ahead of the range check, and does not count towards a read-back.
    if (page == page::kSerial) {
        s.serial = serial_number_digits(bytes);
        return;
    }
    if (page < 0 || page >= kWrittenPages) return;
    const std::size_t first = static_cast<std::size_t>(page) * kPageSize;
    // Stored before any closing below, because closed() takes the values after the write from
    // here.
    std::copy(bytes.begin(), bytes.end(), s.known.begin() + static_cast<std::ptrdiff_t>(first));
    for (std::size_t i = 0; i < kPageSize; ++i) s.known_valid.set(first + i);
    if (page == page::kAnalog) s.model = detect_model(bytes);
    // With no change open, or a stop waiting for its clean-up, the page only refreshes the known
    // values.
    if (!s.open || s.awaiting_cleanup) return;
    s.arrived.set(static_cast<std::size_t>(page));
    if (!s.read_back()) return;
    // A stop leaves the start enable to clear unless it cleared the memory.
    const bool stop = s.has(CMD_END_MISSION) && !s.has(CMD_BEGIN_MISSION_SOFTWARE) && !s.has(CMD_CLEAR_STENABLE);
    if (stop && s.known_valid[reg::kStatus] && !(s.known[reg::kStatus] & status::kMemoryCleared)) {
        // Stays open until write_sent gets the clean-up, which joins it, or until another write or
        // a flush closes it.
        s.awaiting_cleanup = true;
        return;
    }
    flush();
}

}  // namespace kt43x
