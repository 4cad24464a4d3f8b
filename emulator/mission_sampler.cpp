/*
 * Records mission samples directly in the recorder's memory image. take() reads the mission
 * counter before raising it, so the first sample has index 0; that index places the datalog record
 * and goes into the alarm stamp. Counters, bins and flags live in the image, while following an
 * excursion over several samples is left to the alarm log, which is called alongside. clear()
 * empties the mission areas before a new run.
 */
#include "emulator/mission_sampler.h"

#include <algorithm>

namespace kt43x::emu {

namespace {

// Reads three bytes, lowest first: 01 02 00 is 513.
std::uint32_t counter(const DeviceMemoryImage& m, std::size_t at) {
    return m[at] | m[at + 1] << 8 | m[at + 2] << 16;
}

// Counters stop at their top instead of wrapping back to an empty mission.
void count_up(DeviceMemoryImage& m, std::size_t at) {
    const std::uint32_t v = std::min<std::uint32_t>(counter(m, at) + 1, 0xFFFFFF);
    m[at] = v & 0xFF;
    m[at + 1] = (v >> 8) & 0xFF;
    m[at + 2] = (v >> 16) & 0xFF;
}

void count_bin(DeviceMemoryImage& m, std::size_t histogram, std::uint8_t value) {
    // Each bin is a two-byte count, so code 130 falls in bin 32 at offset 64. The 64 bins take 128
    // bytes, which puts the analog histogram right behind the temperature one.
    const std::size_t at = histogram + 2 * (value >> 2);  // four codes a bin
    const unsigned count = m[at] | m[at + 1] << 8;
    // A full bin stays at 65535, since wrapping would make it look empty.
    if (count == 0xFFFF) return;
    m[at] = (count + 1) & 0xFF;
    m[at + 1] = ((count + 1) >> 8) & 0xFF;
}

constexpr std::uint8_t kAnalogChannels[3] = {channel::kAnalog1, channel::kAnalog2, channel::kAnalog3};

}  // namespace

int record_size(std::uint8_t enable) {
    const int n = ((enable & channel::kTemperature) != 0) + ((enable & channel::kAnalog1) != 0) +
                  ((enable & channel::kAnalog2) != 0) + ((enable & channel::kAnalog3) != 0);
    // Three channels take four bytes, so a record of 1, 2 or 4 bytes always divides the 2048-byte
    // datalog evenly and none runs past its end. The result is 0 when no channel is enabled, which
    // a caller must check before dividing by it.
    return n == 3 ? 4 : n;
}

void MissionSampler::clear(DeviceMemoryImage& m) {
    std::fill_n(m.begin() + kDatalogAddress, kDatalogSize, 0);
    // The KT431 has the analog histogram behind the temperature one, so both are emptied in one
    // go.
    const std::size_t histograms = model_ == RecorderModel::KT431 ? 256 : 128;
    std::fill_n(m.begin() + kHistogramAddress, histograms, 0);
    std::fill_n(m.begin() + reg::kMissionStartMinute, 5, 0);
    std::fill_n(m.begin() + reg::kMissionSamples, 3, 0);
    m[reg::kStatus] &= ~(status::kHighAlarm | status::kLowAlarm);
    if (model_ == RecorderModel::KT431) m[reg::kAnalogAlarms] = 0;
    alarms_.clear(m);
}

void MissionSampler::take(DeviceMemoryImage& m, const Readings& r) {
    const std::uint32_t k = counter(m, reg::kMissionSamples);  // samples before this one
    if (k == 0) {
        // The first sample's time is the mission start stamp.
        m[reg::kMissionStartMinute] = m[reg::kClockMinutes];
        m[reg::kMissionStartHour] = m[reg::kClockHours];
        m[reg::kMissionStartDay] = m[reg::kClockDay];
        m[reg::kMissionStartMonth] = m[reg::kClockMonth];
        m[reg::kMissionStartYear] = m[reg::kClockYear];
    }
    store_datalog(m, r, k);
    // The KT430 stamps an alarm with its sample index plus the sample rate,
    // the KT431 with the sample index alone.
    const std::uint32_t stamp = model_ == RecorderModel::KT430 ? k + m[reg::kSampleRate] : k;
    // For sample index 12 at rate 10 the stamp is 22 on a KT430 and 12 on a KT431.
    count_and_check(m, r, stamp);
    count_up(m, reg::kMissionSamples);
    count_up(m, reg::kDeviceSamples);
    m[reg::kStatus] &= ~status::kMemoryCleared;
}

void MissionSampler::store_datalog(DeviceMemoryImage& m, const Readings& r, std::uint32_t k) {
    const bool rollover = (m[reg::kControl] & control::kRollover) != 0;
    if (model_ == RecorderModel::KT430) {
        // Without rollover a full datalog takes no more samples, though counters, histograms and
        // alarms go on. With it, index 2050 overwrites offset 2.
        if (k < kDatalogSize || rollover) m[kDatalogAddress + k % kDatalogSize] = r.temperature;
        return;
    }
    const std::uint8_t enable = m[reg::kChannelEnable];
    const int size = record_size(enable);
    if (size == 0) return;
    const std::uint32_t records = kDatalogSize / size;
    if (k >= records && !rollover) return;
    // With three channels there are 512 records, so under rollover index 513 lands in record 1, at
    // 0x1004.
    std::size_t at = kDatalogAddress + (k % records) * size;
    const std::size_t end = at + size;
    // Enabled channels are packed without gaps: with temperature and analog 3 alone, analog 3 is
    // the second byte.
    if (enable & channel::kTemperature) m[at++] = r.temperature;
    for (int c = 0; c < 3; ++c)
        if (enable & kAnalogChannels[c]) m[at++] = r.analog[c];
    while (at < end) m[at++] = 0;  // the spare byte of three-channel records
}

void MissionSampler::count_and_check(DeviceMemoryImage& m, const Readings& r, std::uint32_t stamp) {
    const bool kt431 = model_ == RecorderModel::KT431;
    const std::uint8_t enable = kt431 ? m[reg::kChannelEnable] : channel::kTemperature;

    if (enable & channel::kTemperature) {
        count_bin(m, kHistogramAddress, r.temperature);
        // Both comparisons are strict, so a reading equal to a threshold raises no alarm. The
        // flags are only set here, never lowered by a sample back in range, whereas the log is
        // given every result.
        const bool low = r.temperature < m[reg::kLowThreshold];
        const bool high = r.temperature > m[reg::kHighThreshold];
        if (low) m[reg::kStatus] |= status::kLowAlarm;
        if (high) m[reg::kStatus] |= status::kHighAlarm;
        alarms_.record(m, AlarmGroup::TemperatureLow, low, stamp);
        alarms_.record(m, AlarmGroup::TemperatureHigh, high, stamp);
    }
    if (!kt431) return;

    if (enable & channel::kAnalog1) count_bin(m, kAnalogHistogramAddress, r.analog[0]);
    bool any_low = false, any_high = false;
    for (int c = 0; c < 3; ++c) {
        if (!(enable & kAnalogChannels[c])) continue;
        // Thresholds lie in pairs, low before high: the third channel uses offsets 4 and 5.
        const bool low = r.analog[c] < m[reg::kAnalogThresholds + 2 * c];
        const bool high = r.analog[c] > m[reg::kAnalogThresholds + 2 * c + 1];
        // Flags: channel 1 high 0x20, low 0x40; each further channel two bits lower.
        if (high) m[reg::kAnalogAlarms] |= 0x20 >> (2 * c);
        if (low) m[reg::kAnalogAlarms] |= 0x40 >> (2 * c);
        any_low = any_low || low;
        any_high = any_high || high;
    }
    // The analog channels share one low and one high entry. If one channel recovers just as
    // another goes out, the log sees no break.
    alarms_.record(m, AlarmGroup::AnalogLow, any_low, stamp);
    alarms_.record(m, AlarmGroup::AnalogHigh, any_high, stamp);
}

}  // namespace kt43x::emu
