// The datalog of the last mission as the pages show it, without the window:
// the samples in time order (roll-over undone), a KT431
// channel picked from its interleaved records, their time stamps and the
// export file. Used by both datalog pages and by kt43xctl.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/device_memory.h"
#include "pages/common/mission_summary.h"

namespace kt43x::datalog {

inline constexpr int kDatalogBytes = 2048;

enum class Channel { Temperature, Adc1, Adc2, Adc3 };

// The pages a datalog page reads; the log's pages past those held stay zero.
struct DatalogMemory {
    MemoryPage registers{};
    MemoryPage channels{};  // KT431 only: memory page 1, channel enables in byte 9
    MemoryPage user{};
    MemoryPage serial{};
    std::array<std::uint8_t, kDatalogBytes> log{};
};

struct DecodedDatalog {
    MissionSummary mission;                      // counts, stamps, thresholds, alarm flags, serial, user text
    double lowThreshold = 0, highThreshold = 0;  // in the page unit
    int offset = 0;                              // samples before the first one kept
    char unit = 'F';
    bool voltage = false;        // values in volts (a KT431 analog channel)
    std::vector<double> values;  // the points, oldest first
    std::string xUnits, yUnits;  // the graph's titles
    bool operator==(const DecodedDatalog&) const = default;
};

// The letter after a value: the unit, or V for volts.
inline char ValueLetter(const DecodedDatalog& d) { return d.voltage ? 'V' : d.unit; }

double SampleVolts(std::uint8_t byte);

DecodedDatalog DecodeKT430(const DatalogMemory& memory, char unit);

// The KT431's channels: enabled by bits of byte 9 of the channel page.
bool ChannelEnabled(std::uint8_t enables, Channel channel);
// Where the channel sits in a record.
int BytePosition(std::uint8_t enables, Channel chosen);

// The datalog pages, from the first, that hold the mission's records: what a
// read needs for the same decode as a read of all 64. None without samples or
// (on a KT431) without channels; all once the log is full or has rolled over.
// enables: 0 on a KT430.
int HeldPages(std::span<const std::uint8_t, kPageSize> registers, std::uint8_t enables, bool kt431);
// Nothing when no channel is enabled.
std::optional<DecodedDatalog> DecodeKT431(const DatalogMemory& memory, char unit, Channel chosen);

// The time of the point at index i: start + rate x (offset + i) minutes.
std::optional<DeviceDateTime> SampleTime(const DecodedDatalog& d, int index);
// "MM/DD/YYYY HH:MM", or dashes for a time that is no calendar date.
std::string MinuteStampText(const std::optional<DeviceDateTime>& t);
// The number of the point at index i in the mission, counted from 1.
inline std::uint32_t SampleNumber(const DecodedDatalog& d, int index) { return d.offset + index + 1; }

// "Datalog.txt": a header line and one line per point; empty without points.
std::vector<std::string> ExportLines(const DecodedDatalog& d);
// The same as CSV, beyond the original: a header row, then per point its
// number, ISO 8601 time, the value in C and F (or volts), the serial number
// and the user memory text (its Latin-1 bytes as UTF-8).
std::vector<std::string> CsvLines(const DecodedDatalog& d);

}  // namespace kt43x::datalog
