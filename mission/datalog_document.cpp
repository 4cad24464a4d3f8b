/*
 * Reads a mission in two steps and decodes it. queue_mission_pages() comes first; once those pages
 * are in, they tell queue_log_pages() how many datalog pages to fetch, and decode() joins both
 * reads into one image. decode_datalog() turns an image into a Mission, taking the records in time
 * order and splitting them into one series per channel.
 */
#include "datalog_document.h"

#include <algorithm>

namespace kt43x::datalog {

namespace {

// The records of the log in time order: from the oldest, at the counter
// modulo the capacity, once a log with roll-over on has wrapped.
struct RecordOrder {
    std::uint32_t first = 0, count = 0, capacity = 0;
    // Record numbers past the end wrap to the start: with first 2 and capacity 2048, at(2046) is
    // 0.
    std::uint32_t at(std::uint32_t i) const { return (first + i) % capacity; }
};

RecordOrder order_records(const MissionSummary& mission, std::uint32_t capacity) {
    return {mission.rollOver ? mission.samples % capacity : 0, std::min(mission.samples, capacity), capacity};
}

// A kept temperature beyond a threshold: the recorder logged that alarm,
// whatever its flags say now.
void note_crossing(MissionSummary& mission, std::uint8_t code) {
    mission.highCrossed = mission.highCrossed || code > mission.highCode;
    mission.lowCrossed = mission.lowCrossed || code < mission.lowCode;
}

}  // namespace

bool channel_enabled(std::uint8_t enables, Channel channel) {
    // Indexed by the Channel value, so the order must match the enum.
    static constexpr std::uint8_t kBits[] = {channel::kTemperature, channel::kAnalog1, channel::kAnalog2,
                                             channel::kAnalog3};
    return enables & kBits[static_cast<int>(channel)];
}

namespace {
// sampled_channels() returns channels in this order, which has to be that of the bytes in a
// record.
constexpr Channel kAllChannels[] = {Channel::Temperature, Channel::Adc1, Channel::Adc2, Channel::Adc3};
}  // namespace

const char* channel_name(Channel channel) {
    static constexpr const char* kNames[] = {"temp", "adc1", "adc2", "adc3"};
    return kNames[static_cast<int>(channel)];
}

std::optional<Channel> channel_named(std::string_view name) {
    for (const Channel c : kAllChannels)
        if (name == channel_name(c)) return c;
    return std::nullopt;
}

std::vector<Channel> sampled_channels(const Mission& m) {
    if (m.model != RecorderModel::KT431) return {Channel::Temperature};
    std::vector<Channel> channels;
    for (const Channel c : kAllChannels)
        if (channel_enabled(m.channelEnables, c)) channels.push_back(c);
    return channels;
}

int byte_position(std::uint8_t enables, Channel chosen) {
    // The channel's place among the enabled ones before it (temperature, ADC 1,
    // ADC 2, ADC 3), but never past the last byte of the record's channels.
    int before = 0;
    // With temperature and ADC 2 enabled, ADC 2 gives 1. ADC 3, which is off, counts 2 and is held
    // to 1. With nothing enabled the result is -1, so a caller needs at least one channel.
    for (int c = 0; c < static_cast<int>(chosen); ++c)
        before += channel_enabled(enables, static_cast<Channel>(c));
    return std::min(before, enabled_channels(enables) - 1);
}

int held_pages(std::span<const std::uint8_t, kPageSize> registers, std::uint8_t enables, bool kt431) {
    if (kt431 && enabled_channels(enables) == 0) return 0;
    const std::uint32_t samples = decode_counter24(registers.subspan<reg::kMissionSamples, 3>());
    const std::uint32_t bytes = std::min(samples, log_capacity(enables)) * record_size(enables);
    // Rounds up, so a page that is only partly filled is counted too.
    return static_cast<int>((bytes + kPageSize - 1) / kPageSize);
}

Mission decode_datalog(const DeviceMemoryImage& memory, RecorderModel model) {
    Mission m = decode_mission_pages(memory, model);
    const bool kt431 = model == RecorderModel::KT431;
    const int channels = kt431 ? enabled_channels(m.channelEnables) : 1;
    if (channels == 0) return m;
    // A KT430 record is its one temperature byte.
    const int size = kt431 ? record_size(m.channelEnables) : 1;
    const bool temperature = !kt431 || channel_enabled(m.channelEnables, Channel::Temperature);
    const auto order = order_records(m.summary, static_cast<std::uint32_t>(kDatalogBytes / size));
    DatalogRecords& r = m.records;
    if (m.summary.rollOver) r.offset = m.summary.samples - order.capacity;
    r.series.assign(static_cast<std::size_t>(channels), {});
    const std::uint8_t* log = memory.data() + page::kDatalogFirst * kPageSize;
    for (std::uint32_t i = 0; i < order.count; ++i) {
        const std::uint8_t* record = log + order.at(i) * size;
        if (temperature) note_crossing(m.summary, record[0]);
        // Records are stepped through by size, but only the first bytes, one per channel, are
        // kept, so a record may be longer than its channels.
        for (int c = 0; c < channels; ++c) r.series[c].push_back(record[c]);
        // One entry per record, even when it holds no time, so a sample's index fits codes and
        // times alike. The rate is widened to 64 bits before multiplying so that long missions do
        // not overflow.
        r.times.push_back(
            minutes_after(m.summary.start, static_cast<std::int64_t>(m.summary.sampleRate) * (r.offset + i)));
    }
    return m;
}

DatalogDocument::DatalogDocument(std::optional<RecorderModel> model) : mission_(model) {}

bool DatalogDocument::queue_mission_pages(CommandQueue& queue) { return mission_.queue(queue); }

bool DatalogDocument::queue_log_pages(CommandQueue& queue) {
    const bool kt431 = model() == RecorderModel::KT431;
    // The page count comes from the sample counter on the register page, so the mission pages must
    // be in by now.
    logPages_ = held_pages(mission_.read().numbered(page::kRegisters), channel_enables(), kt431);
    // No pages counts as success: log_pages_in() is then true at once and decode() skips the log.
    if (logPages_ == 0) return true;
    log_ = PageRead(page::kDatalogFirst, page::kDatalogFirst + logPages_ - 1);
    return log_.queue(queue);
}

int DatalogDocument::log_progress() const {
    if (logPages_ == 0 || log_.idle() || log_.last_arrived() < 0) return 0;
    return log_.last_arrived() - page::kDatalogFirst + 1;
}

bool DatalogDocument::decode() {
    pages_ = {};
    pages_.place(mission_.read());
    if (logPages_ > 0) pages_.place(log_);
    mission_.set_idle();
    log_.set_idle();
    const RecorderModel read = model();
    // pages_ has been replaced by now, while mission_value_ and has_mission_ stay as they were.
    if (read == RecorderModel::KT431 && enabled_channels(channel_enables()) == 0) return false;
    mission_value_ = decode_datalog(pages_.image, read);
    has_mission_ = true;
    return true;
}

}  // namespace kt43x::datalog
