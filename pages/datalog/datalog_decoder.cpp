#include "datalog_decoder.h"

#include <algorithm>

#include "report/csv.h"
#include "report/printf.h"

namespace kt43x::datalog {

namespace {

// What both pages decode the same way: counts, stamps, thresholds, serial, user text.
DecodedDatalog DecodeCommon(const DatalogMemory& m, char unit) {
    DecodedDatalog d;
    d.mission = decode_mission_summary(m.registers, m.user, m.serial);
    d.lowThreshold = temperature_in(d.mission.lowCode, unit);
    d.highThreshold = temperature_in(d.mission.highCode, unit);
    d.xUnits = report::Printf("Samples (Sample Rate = %-3d min)", d.mission.sampleRate);
    d.unit = unit;
    d.yUnits = unit == 'F' ? "Temperature (F)" : "Temperature (C)";
    return d;
}

// A start stamp that is no calendar date shows as dashes rather than an invented date.
std::string ExportStamp(const std::optional<DeviceDateTime>& t) {
    return t ? report::Printf("%02d/%02d/%d %02d:%02d", t->month, t->day, t->year, t->hour, t->minute)
             : std::string("--/--/---- --:--");
}

}  // namespace

double SampleVolts(std::uint8_t byte) { return analog_volts(byte); }

DecodedDatalog DecodeKT430(const DatalogMemory& m, char unit) {
    DecodedDatalog d = DecodeCommon(m, unit);
    std::array<std::uint8_t, kDatalogBytes> ordered = m.log;
    if (d.mission.rollOver) {
        const std::size_t k = d.mission.samples % kDatalogBytes;
        for (std::size_t i = 0; i < kDatalogBytes; ++i) ordered[i] = m.log[(k + i) % kDatalogBytes];
        d.offset = static_cast<int>(d.mission.samples - kDatalogBytes);
    }
    for (std::uint32_t i = 0; i < kDatalogBytes && i < d.mission.samples; ++i)
        d.values.push_back(temperature_in(ordered[i], unit));
    return d;
}

bool ChannelEnabled(std::uint8_t enables, Channel channel) {
    static constexpr std::uint8_t kBits[] = {channel::kTemperature, channel::kAnalog1, channel::kAnalog2,
                                             channel::kAnalog3};
    return enables & kBits[static_cast<int>(channel)];
}

int EnabledChannels(std::uint8_t enables) {
    int n = 0;
    for (Channel c : {Channel::Temperature, Channel::Adc1, Channel::Adc2, Channel::Adc3})
        n += ChannelEnabled(enables, c);
    return n;
}

int RecordSize(std::uint8_t enables) {
    const int n = EnabledChannels(enables);
    return n >= 3 ? 4 : std::max(n, 1);
}

int BytePosition(std::uint8_t enables, Channel chosen) {
    // The channel's place among the enabled ones before it (temperature, ADC 1,
    // ADC 2, ADC 3), but never past the last byte of the record's channels.
    int before = 0;
    for (int c = 0; c < static_cast<int>(chosen); ++c)
        before += ChannelEnabled(enables, static_cast<Channel>(c));
    return std::min(before, EnabledChannels(enables) - 1);
}

std::optional<DecodedDatalog> DecodeKT431(const DatalogMemory& m, char unit, Channel chosen) {
    const std::uint8_t enables = m.channels[reg::kChannelEnable - page::kAnalog * kPageSize];
    if (EnabledChannels(enables) == 0) return std::nullopt;
    DecodedDatalog d = DecodeCommon(m, unit);
    d.mission.rollOver = false;  // the KT431 log is never reordered
    d.voltage = chosen != Channel::Temperature;
    if (d.voltage) d.yUnits = "Voltage (V)";
    const int size = RecordSize(enables);
    const int position = BytePosition(enables, chosen);
    const std::uint32_t records = kDatalogBytes / size;
    for (std::uint32_t i = 0; i < records && i < d.mission.samples; ++i) {
        const std::uint8_t b = m.log[position + i * size];
        d.values.push_back(d.voltage ? SampleVolts(b) : temperature_in(b, unit));
    }
    return d;
}

std::optional<DeviceDateTime> SampleTime(const DecodedDatalog& d, int index) {
    if (!d.mission.start) return std::nullopt;
    return minutes_after(*d.mission.start,
                         static_cast<std::int64_t>(d.mission.sampleRate) * (d.offset + index));
}

std::vector<std::string> ExportLines(const DecodedDatalog& d) {
    std::vector<std::string> lines;
    if (d.values.empty()) return lines;
    lines.push_back(report::Printf("%d,%d,", static_cast<int>(d.values.size()), d.mission.sampleRate) +
                    ExportStamp(d.mission.start) + "," +
                    report::Printf("%2.1f,%2.1f,%s,%s,%c,", d.lowThreshold, d.highThreshold,
                                   d.mission.lowAlarm ? "1" : "0", d.mission.highAlarm ? "1" : "0", d.unit) +
                    d.mission.userMemory);
    for (std::size_t i = 0; i < d.values.size(); ++i)
        lines.push_back(ExportStamp(SampleTime(d, static_cast<int>(i))) + ", " +
                        report::Printf(d.voltage ? "%.3f" : "%2.1f", d.values[i]));
    return lines;
}

std::vector<std::string> CsvLines(const DecodedDatalog& d) {
    std::vector<std::string> lines;
    if (d.values.empty()) return lines;
    lines.push_back(report::CsvRow(
        d.voltage ? std::vector<std::string>{"Sample", "Time", "Voltage (V)", "Serial Number", "User Memory"}
                  : std::vector<std::string>{"Sample", "Time", "Temperature (C)", "Temperature (F)",
                                             "Serial Number", "User Memory"}));
    std::string serial = d.mission.serial;
    while (!serial.empty() && serial.back() == ' ') serial.pop_back();
    for (std::size_t i = 0; i < d.values.size(); ++i) {
        const int index = static_cast<int>(i);
        const auto t = SampleTime(d, index);
        std::vector<std::string> row{std::to_string(SampleNumber(d, index)), t ? report::IsoTime(*t) : ""};
        if (d.voltage) {
            row.push_back(report::Printf("%.3f", d.values[i]));
        } else {
            const double celsius = d.unit == 'F' ? (d.values[i] - 32.0) / 1.8 : d.values[i];
            row.push_back(report::Printf("%.1f", celsius));
            row.push_back(report::Printf("%.1f", celsius_to_fahrenheit(celsius)));
        }
        row.push_back(serial);
        row.push_back(d.mission.userMemory);
        lines.push_back(report::CsvRow(row));
    }
    return lines;
}

}  // namespace kt43x::datalog
