// The last mission of a recorder as one value, decoded once from the pages
// a document read (or from a whole memory image): what the register,
// channel, user memory and serial pages say, the datalog's records in time
// order with their times, the two histograms and the alarm log's entries.
// Every value keeps the recorder's codes; the unit a page shows is applied
// where it is shown.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "histogram_bins.h"
#include "link/command_queue.h"
#include "link/device_memory.h"
#include "link/link_requests.h"
#include "mission_summary.h"

namespace kt43x {

using HistogramCounts = std::array<std::uint16_t, kHistogramBins>;

inline constexpr int kAlarmEntries = 24;
struct AlarmEntry {
    std::uint32_t stamp = 0;  // samples into the mission (on the KT430 plus the rate)
    std::uint8_t count = 0;   // duration in samples
    bool operator==(const AlarmEntry&) const = default;
};
using AlarmEntries = std::array<AlarmEntry, kAlarmEntries>;

// The datalog's kept records, oldest first (a rolled-over log put back in order).
struct DatalogRecords {
    std::uint32_t offset = 0;  // samples before the first one kept
    // The codes of each byte a record uses, one series per enabled channel in
    // the record's order (temperature, ADC 1, ADC 2, ADC 3); a KT430's one
    // temperature series.
    std::vector<std::vector<std::uint8_t>> series;
    std::vector<std::optional<DeviceDateTime>> times;  // of each record; none for no calendar date
    std::size_t count() const { return times.size(); }
    bool operator==(const DatalogRecords&) const = default;
};

struct Mission {
    RecorderModel model = RecorderModel::KT430;
    std::uint8_t channelEnables = 0;                 // KT431: byte 9 of the channel page
    std::array<std::uint8_t, 6> analogThresholds{};  // KT431: low and high of channels 1 to 3
    // The alarm state as the document's read shows it: its flags, and the
    // thresholds its kept samples or its alarm log show crossed.
    MissionSummary summary;
    DatalogRecords records;  // with the datalog pages
    std::optional<HistogramCounts> temperatureHistogram, analogHistogram;
    AlarmEntries alarmEntries{};  // with the alarm log pages
    bool operator==(const Mission&) const = default;
};

// The serial number as 16 hex digits in memory order, as the archive keys it.
std::string serial_digits(const Mission& m);

// A read's pages at their place in a memory image; the pages it did not read stay as they are.
void place_pages(DeviceMemoryImage& memory, const PageRead& read);

// The model, channel enables, analog thresholds and summary of the mission pages of a memory image.
Mission decode_mission_pages(const DeviceMemoryImage& memory, RecorderModel model);

// The pages every document reads first, as one listed read: the registers,
// the channel page (of a KT431, or of a recorder whose model is not known
// yet: the tool's), the user memory and the serial number.
class MissionPagesRead {
public:
    explicit MissionPagesRead(std::optional<RecorderModel> model);

    // False when the ring refused it, and the read stays idle.
    bool queue(CommandQueue& queue) { return read_.queue(queue); }
    bool done() const { return read_.done(); }
    bool idle() const { return read_.idle(); }
    void set_idle() { read_.set_idle(); }
    // As known, or as the channel page shows once read.
    RecorderModel model() const;
    bool known_model() const { return model_.has_value(); }
    // KT431: the channel enables of the channel page read.
    std::uint8_t channel_enables() const;
    const PageRead& read() const { return read_; }

private:
    std::optional<RecorderModel> model_;
    PageRead read_;
};

}  // namespace kt43x
