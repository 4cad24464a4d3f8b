// The datalog document: the reads a datalog needs (the mission pages, then
// only the datalog pages that hold the mission's records), their decode into
// the mission value, and the value held. Both datalog pages and kt43xctl
// read through it; what they show of it is in datalog_series, datalog_stats
// and datalog_texts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "image_completion.h"
#include "link/command_queue.h"
#include "link/link_requests.h"
#include "mission.h"

namespace kt43x::datalog {

inline constexpr int kDatalogBytes = 2048;

enum class Channel { Temperature, Adc1, Adc2, Adc3 };

// The KT431's channels: enabled by bits of byte 9 of the channel page.
bool channel_enabled(std::uint8_t enables, Channel channel);
// The name the tool's options and the exports give a channel: "temp", "adc1", "adc2", "adc3".
const char* channel_name(Channel channel);
std::optional<Channel> channel_named(std::string_view name);
// The channels the mission sampled, in the record's order: a KT430's temperature, a KT431's enabled ones.
std::vector<Channel> sampled_channels(const Mission& m);
// Where the channel sits in a record.
int byte_position(std::uint8_t enables, Channel chosen);

// The datalog pages, from the first, that hold the mission's records: what a
// read needs for the same decode as a read of all 64. None without samples or
// (on a KT431) without channels; all once the log is full or has rolled over.
// enables: 0 on a KT430.
int held_pages(std::span<const std::uint8_t, kPageSize> registers, std::uint8_t enables, bool kt431);

// The mission pages and the datalog of a memory image: the records in time
// order with the roll-over undone, each enabled channel's codes, the times,
// and the thresholds the kept temperatures crossed. The log's pages past
// those held are never looked at.
Mission decode_datalog(const DeviceMemoryImage& memory, RecorderModel model);

class DatalogDocument {
public:
    // The page's model; none for the tool, which finds it on the channel page.
    explicit DatalogDocument(std::optional<RecorderModel> model);

    // The mission pages as one read; false when the ring refused it.
    bool queue_mission_pages(CommandQueue& queue);
    bool mission_pages_in() const { return mission_.done(); }
    // What the mission pages tell once in, before the datalog is read.
    RecorderModel model() const { return mission_.model(); }
    std::uint8_t channel_enables() const { return mission_.channel_enables(); }
    // The datalog pages the mission pages just read hold; false when the
    // ring refused them. With none held nothing is queued.
    bool queue_log_pages(CommandQueue& queue);
    bool log_pages_in() const { return logPages_ == 0 || log_.done(); }
    // The datalog pages of the read on its way, or of the last one.
    int log_pages() const { return logPages_; }
    // Datalog pages in so far.
    int log_progress() const;

    // Decodes what both reads brought and leaves them idle; false for a
    // KT431 without channels, which keeps the mission held before.
    bool decode();
    // The last mission decoded with records to show.
    const Mission& mission() const { return mission_value_; }
    bool has_mission() const { return has_mission_; }
    // The pages the last decode took, as read.
    const PartialImage& pages_read() const { return pages_; }

private:
    MissionPagesRead mission_;
    PageRead log_{page::kDatalogFirst, page::kDatalogFirst};  // sized to the mission at each read
    int logPages_ = page::kDatalogLast - page::kDatalogFirst + 1;
    PartialImage pages_;
    Mission mission_value_;
    bool has_mission_ = false;
};

}  // namespace kt43x::datalog
