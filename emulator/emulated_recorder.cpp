/*
 * Plays the recorder on a memory image whose registers are the state the host reads and writes.
 * handle() carries out one frame from the host, while advance() moves emulated time and runs
 * tick_second() at each full second. When a sample is due, that measures the profiles and passes
 * the readings to the sampler. phase_ joins both paths: commands and the external start change it,
 * and it decides which settings are locked and whether samples are taken.
 */
#include "emulator/emulated_recorder.h"

#include <algorithm>

#include "emulator/recorder_clock.h"
#include "link/crc16.h"

namespace kt43x::emu {

namespace {

constexpr std::uint8_t kAnalogFirst = reg::kAnalogReading1;
constexpr std::uint8_t kAnalogLast = reg::kAnalogAlarms;
constexpr std::uint8_t kStatusFlags = 0x0F;  // bits the host may clear

// Host writes to these registers are dropped; the + 2 takes in all three bytes of the last
// counter.
bool is_kept_by_recorder(std::uint8_t a) {
    return a == reg::kTemperature || (a >= reg::kMissionStartMinute && a <= reg::kDeviceSamples + 2) ||
           (a >= kAnalogFirst && a < reg::kAnalogThresholds);
}

}  // namespace

DeviceMemoryImage factory_memory(RecorderModel model, const DeviceDateTime& clock) {
    DeviceMemoryImage m{};
    set_clock(m, clock);
    m[reg::kAlarmSeconds] = 0xFF;  // unset
    m[reg::kAlarmMinutes] = m[reg::kAlarmHours] = m[reg::kAlarmDayOfWeek] = 0x80;
    m[reg::kLowThreshold] = temperature_code(-40.0);
    m[reg::kHighThreshold] = temperature_code(85.0);
    m[reg::kTemperature] = temperature_code(23.0);
    m[reg::kStatus] = status::kMemoryCleared;
    const bool kt431 = model == RecorderModel::KT431;
    if (kt431) {
        m[reg::kChannelEnable] = channel::kTemperature;
        // Thresholds lie in low, high pairs, so offsets 1, 3 and 5 are the highs; the lows stay 0
        // and the range is fully open.
        for (int c = 0; c < 3; ++c) m[reg::kAnalogThresholds + 2 * c + 1] = 0xFF;
    }
    m[reg::kSerialNumber] = kt431 ? 0x31 : 0x30;
    m[reg::kSerialNumber + 7] = 0x01;
    return m;
}

EmulatedRecorder::EmulatedRecorder(RecorderModel model, const DeviceMemoryImage& memory,
                                   SampleProfiles profiles)
    : model_(model), memory_(memory), profiles_(std::move(profiles)), sampler_(model) {
    // Clears what the image holds there; write_register() keeps the host from filling it again.
    if (model_ == RecorderModel::KT430) std::fill(&memory_[kAnalogFirst], &memory_[kAnalogLast] + 1, 0);
    sampler_.restore(memory_);
    const std::uint8_t rate = memory_[reg::kSampleRate];
    if (memory_[reg::kStatus] & status::kMissionInProgress) {
        phase_ = MissionPhase::InProgress;
        const bool started = memory_[reg::kMissionSamples] | memory_[reg::kMissionSamples + 1] |
                             memory_[reg::kMissionSamples + 2];
        // Memory does not hold the minutes left, so a started mission waits a whole interval
        // again. One without samples waits its delay plus one: a delay of 0 samples at the next
        // new minute.
        minutes_to_sample_ =
            started ? std::max<int>(1, rate) : decode_sample_delay(memory_page(memory_, 0)) + 1;
    } else if ((memory_[reg::kControl] & control::kStartEnable) && rate != 0) {
        phase_ = MissionPhase::Armed;
    }
}

std::vector<std::uint8_t> EmulatedRecorder::handle(const Frame& frame) {
    switch (frame.kind) {
        case FrameKind::WriteRegister:
            write_register(static_cast<std::uint8_t>(frame.address), frame.value);
            return {};
        case FrameKind::ClearMemory: clear_memory(); return {};
        case FrameKind::Convert: convert(); return {};
        case FrameKind::ReadPage: break;
    }
    std::vector<std::uint8_t> answer(kPageSize);
    // A read that runs past the end of memory goes on at address 0.
    for (std::size_t i = 0; i < kPageSize; ++i) answer[i] = memory_[(frame.address + i) % kMemorySize];
    // Computed over the 32 data bytes before it is appended, low byte first, for an answer of 34
    // bytes.
    const std::uint16_t check = crc16_check_value(answer);
    answer.push_back(check & 0xFF);
    answer.push_back(check >> 8);
    return answer;
}

bool EmulatedRecorder::settings_locked(std::uint8_t a) const {
    // A running mission keeps the settings its samples and stamps were made with.
    if (phase_ != MissionPhase::InProgress) return false;
    return a == reg::kLowThreshold || a == reg::kHighThreshold || a == reg::kSampleRate ||
           a == reg::kSampleDelayLow || a == reg::kSampleDelayHigh ||
           (a >= reg::kAnalogThresholds && a <= reg::kChannelEnable);
}

void EmulatedRecorder::write_register(std::uint8_t a, std::uint8_t v) {
    if (model_ == RecorderModel::KT430 && a >= kAnalogFirst && a <= kAnalogLast) return;  // no analog part
    if (is_kept_by_recorder(a) || settings_locked(a)) return;
    switch (a) {
        // Restarts the second, so the next tick is a full 1000 ms away.
        case reg::kClockSeconds:
            memory_[a] = v;
            second_fraction_ = 0;
            return;
        // Writing the rate is what starts a mission, so the delay has to be written before it.
        // During a mission settings_locked() has already turned the write away.
        case reg::kSampleRate:
            memory_[a] = v;
            if (v == 0) {
                if (phase_ == MissionPhase::Armed) phase_ = MissionPhase::Idle;
            } else if (memory_[reg::kControl] & control::kStartEnable) {
                phase_ = MissionPhase::Armed;
            } else {
                begin_mission();
            }
            return;
        case reg::kControl:
            memory_[a] = v;
            // Clearing the bit disarms, but setting it does not arm; that takes a rate write.
            if (phase_ == MissionPhase::Armed && !(v & control::kStartEnable)) phase_ = MissionPhase::Idle;
            return;
        case reg::kStatus:
            // Flags are cleared by writing 0; a 0 in bit 5 ends the mission;
            // bits 6 and 7 belong to the recorder.
            memory_[a] &= static_cast<std::uint8_t>(~kStatusFlags | v);
            if (phase_ == MissionPhase::InProgress && !(v & status::kMissionInProgress)) end_mission();
            return;
        case reg::kAnalogAlarms: memory_[a] &= v; return;
        default: memory_[a] = v;
    }
}

void EmulatedRecorder::clear_memory() {
    // The enable bit arms one clear command only.
    const bool enabled = memory_[reg::kControl] & control::kClearMemoryEnable;
    // Dropped before the test, so a clear refused during a mission uses up the bit as well.
    memory_[reg::kControl] &= ~control::kClearMemoryEnable;
    if (!enabled || phase_ == MissionPhase::InProgress) return;
    sampler_.clear(memory_);
    memory_[reg::kStatus] |= status::kMemoryCleared;
}

Readings EmulatedRecorder::measure() {
    const double t = elapsed_ms_ / 1000.0;
    Readings r;
    r.temperature = measured_temperature_code(profiles_.temperature->value_at(t));
    for (int c = 0; c < 3; ++c) r.analog[c] = measured_analog_value(profiles_.analog[c]->value_at(t));
    // The reading also goes to the registers, where the host finds it by reading the page.
    memory_[reg::kTemperature] = r.temperature;
    if (model_ == RecorderModel::KT431) std::copy(r.analog.begin(), r.analog.end(), &memory_[kAnalogFirst]);
    return r;
}

void EmulatedRecorder::convert() { measure(); }

bool EmulatedRecorder::external_start() {
    if (phase_ != MissionPhase::Armed) return false;
    begin_mission();
    return true;
}

void EmulatedRecorder::begin_mission() {
    // A new mission starts from empty mission memory even without a clear command.
    sampler_.clear(memory_);
    memory_[reg::kStatus] |= status::kMemoryCleared | status::kMissionInProgress;
    phase_ = MissionPhase::InProgress;
    minutes_to_sample_ = decode_sample_delay(memory_page(memory_, 0)) + 1;
}

// The samples stay in memory for the host to read.
void EmulatedRecorder::end_mission() {
    phase_ = MissionPhase::Idle;
    memory_[reg::kStatus] &= ~status::kMissionInProgress;
}

void EmulatedRecorder::advance(std::chrono::milliseconds elapsed) {
    std::int64_t remaining = elapsed.count();
    // Time is cut at full seconds so that a tick measures the profiles at its own moment. With 400
    // ms in hand, 1700 ms make steps of 600 and 1000, two ticks, and leave 100.
    while (second_fraction_ + remaining >= 1000) {
        const std::int64_t step = 1000 - second_fraction_;
        elapsed_ms_ += step;
        remaining -= step;
        second_fraction_ = 0;
        tick_second();
    }
    second_fraction_ += remaining;
    elapsed_ms_ += remaining;
}

void EmulatedRecorder::tick_second() {
    // The qualifier picks the free function over this member of the same name.
    const ClockTick tick = emu::tick_second(memory_);
    // Tested every second, mission or not; the flag stays until the host clears it.
    if (alarm_matches(memory_)) memory_[reg::kStatus] |= status::kClockAlarm;
    if (!tick.new_minute || phase_ != MissionPhase::InProgress) return;
    // Counts new minutes of the recorder's clock, not 60-second spans since the start.
    if (--minutes_to_sample_ > 0) return;
    sampler_.take(memory_, measure());
    // A rate of 0 from a loaded image counts as one minute.
    minutes_to_sample_ = std::max<int>(1, memory_[reg::kSampleRate]);
}

void EmulatedRecorder::set_serial_number(const std::array<std::uint8_t, 8>& serial) {
    std::copy(serial.begin(), serial.end(), &memory_[reg::kSerialNumber]);
}

}  // namespace kt43x::emu
