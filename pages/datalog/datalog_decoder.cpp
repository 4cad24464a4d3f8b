/*
 * Turns the raw memory pages of a recorder into a list of points, oldest first, and from there
 * into text rows. Both model decoders start from the same common fields, then walk the log records
 * once to fill the values and note threshold crossings. The result carries the offset, rate and
 * unit that the time stamps and exports need, so those work without the raw memory. The page count
 * is separate: it needs just the registers and channel enables, so it can be worked out before the
 * log is read. The functions keep no state between calls.
 */
#include "datalog_decoder.h"

#include <algorithm>

#include "link/utf8_text.h"
#include "report/csv.h"
#include "report/printf.h"

namespace kt43x::datalog {

namespace {

// What both pages decode the same way: counts, stamps, thresholds, serial, user text.
DecodedDatalog DecodeCommon(const DatalogMemory& m, char unit, std::uint8_t enables) {
    DecodedDatalog d;
    d.mission = decode_mission_summary(m.registers, enables, m.user, m.serial);
    d.lowThreshold = temperature_in(d.mission.lowCode, unit);
    d.highThreshold = temperature_in(d.mission.highCode, unit);
    d.xUnits = report::Printf("Samples (Sample Rate = %-3d min)", d.mission.sampleRate);
    d.unit = unit;
    d.yUnits = unit == 'F' ? "Temperature (F)" : "Temperature (C)";
    return d;
}

// The records of the log in time order: from the oldest, at the counter
// modulo the capacity, once a log with roll-over on has wrapped.
struct RecordOrder {
    std::uint32_t first = 0, count = 0, capacity = 0;
    // With 2050 samples in a rolled-over log of 2048 records, first is 2: index 0 reads record 2
    // and index 2046 wraps to record 0.
    std::uint32_t at(std::uint32_t i) const { return (first + i) % capacity; }
};

RecordOrder OrderRecords(const MissionSummary& mission, std::uint32_t capacity) {
    // Without roll-over, samples past the capacity are cut off by count and the log is read from
    // record 0.
    return {mission.rollOver ? mission.samples % capacity : 0, std::min(mission.samples, capacity), capacity};
}

// A kept temperature beyond a threshold: the recorder logged that alarm,
// whatever its flags say now.
void NoteCrossing(MissionSummary& mission, std::uint8_t code) {
    // Compares raw codes, so the outcome does not depend on the page unit. A code equal to its
    // threshold is no crossing, and a flag already set stays set.
    mission.highCrossed = mission.highCrossed || code > mission.highCode;
    mission.lowCrossed = mission.lowCrossed || code < mission.lowCode;
}

// The log's records of `size` bytes, the chosen byte of each in time order.
void DecodeRecords(DecodedDatalog& d, const DatalogMemory& m, int size, int position, int temperatureAt) {
    // Whole records only: records of three bytes give 2048 / 3 = 682, and the last two bytes of
    // the log are left out.
    const auto order = OrderRecords(d.mission, static_cast<std::uint32_t>(kDatalogBytes / size));
    // Counts the overwritten samples, so that times stay right: 2050 samples with capacity 2048
    // put the first kept point two intervals after the start.
    if (d.mission.rollOver) d.offset = static_cast<int>(d.mission.samples - order.capacity);
    for (std::uint32_t i = 0; i < order.count; ++i) {
        const std::uint8_t* record = m.log.data() + order.at(i) * size;
        // Checked on the temperature byte even when a voltage channel is being decoded, so the
        // flags do not depend on the channel chosen. A negative position means the records hold no
        // temperature.
        if (temperatureAt >= 0) NoteCrossing(d.mission, record[temperatureAt]);
        const std::uint8_t b = record[position];
        d.values.push_back(d.voltage ? SampleVolts(b) : temperature_in(b, d.unit));
    }
}

}  // namespace

double SampleVolts(std::uint8_t byte) { return analog_volts(byte); }

std::string MinuteStampText(const std::optional<DeviceDateTime>& t) {
    return t ? report::Printf("%02d/%02d/%d %02d:%02d", t->month, t->day, t->year, t->hour, t->minute)
             : std::string("--/--/---- --:--");
}

DecodedDatalog DecodeKT430(const DatalogMemory& m, char unit) {
    DecodedDatalog d = DecodeCommon(m, unit, 0);
    DecodeRecords(d, m, 1, 0, 0);  // records of one byte, the temperature
    return d;
}

bool ChannelEnabled(std::uint8_t enables, Channel channel) {
    // Indexed by the Channel value, so the order here must follow the enum.
    static constexpr std::uint8_t kBits[] = {channel::kTemperature, channel::kAnalog1, channel::kAnalog2,
                                             channel::kAnalog3};
    return enables & kBits[static_cast<int>(channel)];
}

// With temperature and ADC 2 enabled, ADC 2 has one enabled channel before it and sits at byte 1.
// ADC 3, not enabled there, counts two and is held back to byte 1. With no channel enabled the
// result is -1, so callers must rule that out first.
int BytePosition(std::uint8_t enables, Channel chosen) {
    // The channel's place among the enabled ones before it (temperature, ADC 1,
    // ADC 2, ADC 3), but never past the last byte of the record's channels.
    int before = 0;
    for (int c = 0; c < static_cast<int>(chosen); ++c)
        before += ChannelEnabled(enables, static_cast<Channel>(c));
    return std::min(before, enabled_channels(enables) - 1);
}

std::optional<DecodedDatalog> DecodeKT431(const DatalogMemory& m, char unit, Channel chosen) {
    const std::uint8_t enables = channel_enables(m.channels);
    // Must come before the records are touched: without channels there is no valid byte position.
    if (enabled_channels(enables) == 0) return std::nullopt;
    DecodedDatalog d = DecodeCommon(m, unit, enables);
    // Set before DecodeRecords, which picks the volts or temperature conversion by this flag.
    d.voltage = chosen != Channel::Temperature;
    if (d.voltage) d.yUnits = "Voltage (V)";
    const int temperatureAt = ChannelEnabled(enables, Channel::Temperature) ? 0 : -1;
    DecodeRecords(d, m, record_size(enables), BytePosition(enables, chosen), temperatureAt);
    return d;
}

int HeldPages(std::span<const std::uint8_t, kPageSize> registers, std::uint8_t enables, bool kt431) {
    // The model flag tells a KT431 without channels from a KT430, which also passes enables of 0.
    if (kt431 && enabled_channels(enables) == 0) return 0;
    const std::uint32_t samples = decode_counter24(registers.subspan<reg::kMissionSamples, 3>());
    const std::uint32_t bytes = std::min(samples, log_capacity(enables)) * record_size(enables);
    // Rounds up to whole pages: with pages of 32 bytes, 33 bytes give (33 + 31) / 32 = 2 pages,
    // and 0 bytes give 0.
    return static_cast<int>((bytes + kPageSize - 1) / kPageSize);
}

std::optional<DeviceDateTime> SampleTime(const DecodedDatalog& d, int index) {
    // Widened before multiplying, as rate times position can pass 32 bits. A rate of 10, offset 2
    // and index 3 give 50 minutes after the start.
    return minutes_after(d.mission.start,
                         static_cast<std::int64_t>(d.mission.sampleRate) * (d.offset + index));
}

std::vector<std::string> ExportLines(const DecodedDatalog& d) {
    std::vector<std::string> lines;
    if (d.values.empty()) return lines;
    // The user memory comes last and is appended outside Printf, so commas in it do not shift the
    // fields before it.
    lines.push_back(report::Printf("%d,%d,", static_cast<int>(d.values.size()), d.mission.sampleRate) +
                    MinuteStampText(d.mission.start) + "," +
                    report::Printf("%2.1f,%2.1f,%s,%s,%c,", d.lowThreshold, d.highThreshold,
                                   d.mission.lowAlarm ? "1" : "0", d.mission.highAlarm ? "1" : "0", d.unit) +
                    d.mission.userMemory);
    for (std::size_t i = 0; i < d.values.size(); ++i)
        lines.push_back(MinuteStampText(SampleTime(d, static_cast<int>(i))) + ", " +
                        report::Printf(d.voltage ? "%.3f" : "%2.1f", d.values[i]));
    return lines;
}

std::vector<std::string> CsvLines(const DecodedDatalog& d) {
    std::vector<std::string> lines;
    if (d.values.empty()) return lines;
    // The headings must match the cells pushed in the loop below, for volts as for temperature.
    lines.push_back(report::CsvRow(
        d.voltage ? std::vector<std::string>{"Sample", "Time", "Voltage (V)", "Serial Number", "User Memory"}
                  : std::vector<std::string>{"Sample", "Time", "Temperature (C)", "Temperature (F)",
                                             "Serial Number", "User Memory"}));
    std::string serial = d.mission.serial;
    while (!serial.empty() && serial.back() == ' ') serial.pop_back();
    for (std::size_t i = 0; i < d.values.size(); ++i) {
        const int index = static_cast<int>(i);
        const auto t = SampleTime(d, index);
        // A time that is no calendar date leaves an empty cell, which keeps the later columns in
        // place.
        std::vector<std::string> row{std::to_string(SampleNumber(d, index)), t ? report::IsoTime(*t) : ""};
        if (d.voltage) {
            row.push_back(report::Printf("%.3f", d.values[i]));
        } else {
            // The points are in the page unit, so Fahrenheit is taken back to Celsius first: 77
            // becomes (77 - 32) / 1.8 = 25. Both columns then follow from the Celsius value.
            const double celsius = d.unit == 'F' ? (d.values[i] - 32.0) / 1.8 : d.values[i];
            row.push_back(report::Printf("%.1f", celsius));
            row.push_back(report::Printf("%.1f", celsius_to_fahrenheit(celsius)));
        }
        row.push_back(serial);
        row.push_back(latin1_to_utf8(d.mission.userMemory));
        lines.push_back(report::CsvRow(row));
    }
    return lines;
}

}  // namespace kt43x::datalog
