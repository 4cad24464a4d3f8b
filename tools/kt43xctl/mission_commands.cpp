/*
 * Carries out three commands on a recorder: starting a mission, stopping one and clearing the
 * memory. Each reads the register and analog pages, refuses if the recorder's state does not fit,
 * queues its writes, sends them and judges success by the pages read back, not by the sending.
 * RecorderPages is one such reading and answers questions about state from it, so a new one is
 * needed after each write. A start first turns the text options into a MissionWanted, which later
 * also serves as the measure for the read-back.
 */
#include "mission_commands.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <span>
#include <thread>

#include "clock_arguments.h"
#include "commands.h"
#include "console.h"
#include "link/device_memory.h"
#include "link/page_reader.h"
#include "mission/clock_alarm.h"
#include "mission/datalog_document.h"
#include "mission/first_sample_minute.h"
#include "mission/mission_commands.h"
#include "mission/threshold_entry.h"
#include "recorder_writes.h"
#include "report/csv.h"

namespace kt43x::ctl {

namespace {

// What start-mission asks for, in the recorder's codes.
struct MissionWanted {
    std::uint8_t rate = 0;
    // Minutes before the first sample; replaced by the worked-out delay when first_sample is set.
    std::int32_t delay = 0;
    // Empty means not asked for: no write is queued for it and holds does not compare it.
    std::optional<std::uint8_t> low, high, channels;
    std::optional<DeviceDateTime> first_sample;  // the delay is worked out for it
    // Unlike an empty threshold, false here is a setting too: holds wants the roll-over bit off.
    bool rollover = false;
    bool external = false;
};

// Digits only, no sign or blank; nothing above most.
std::optional<int> whole_number(const std::string& text, int most) {
    // Six digits at most, so the value cannot exceed 999999 and from_chars cannot overflow an int.
    // Leading zeros count: "000010" is 10, "0000010" is refused.
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > most) return std::nullopt;
    return value;
}

// The threshold dialog's entry in degrees C; the whole text must be the
// number, so no character beyond the field's eight goes unread.
std::optional<std::uint8_t> threshold_code(const std::string& option, const std::string& text,
                                           std::string* why) {
    const auto celsius =
        text.size() <= kTemperatureEntryChars ? threshold_entry_celsius(text, false) : std::nullopt;
    if (!celsius) {
        *why = option + " takes degrees C as a plain decimal of at most 8 characters, for example 2.5, not " +
               text;
        return std::nullopt;
    }
    if (!threshold_in_range(*celsius)) {
        *why = option + " takes degrees C from -40.0 to 87.5, not " + text;
        return std::nullopt;
    }
    return temperature_code(*celsius);
}

// Returns nothing at the first name that is not known. For "temp,adc1" the first comma is at 4, so
// "temp" is looked up and start becomes 5; no further comma is found, end is cut to the size 9,
// and the mask is returned after "adc1". Repeated names change nothing, since the bits are ORed.
std::optional<std::uint8_t> channel_bits(const std::string& list) {
    std::uint8_t bits = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, end - start);
        const auto channel = datalog::channel_named(name);
        if (!channel) return std::nullopt;
        // The channel's enum value is the index here and in channels_text, so kChannelBits must
        // follow the enum's order.
        bits |= kChannelBits[static_cast<std::size_t>(*channel)];
        if (end == list.size()) return bits;
        start = end + 1;
    }
}

// Works on the request alone, before the recorder is touched, and stops at the first option that
// is wrong, with WHY set. The rate must be given; a delay left out stays 0.
std::optional<MissionWanted> wanted_of(const MissionRequest& request, std::string* why) {
    MissionWanted wanted;
    const auto rate = whole_number(request.rate, kMaxSampleRate);
    if (!rate || *rate == 0) {
        *why = "--rate takes whole minutes from 1 to 255, not " + request.rate;
        return std::nullopt;
    }
    wanted.rate = static_cast<std::uint8_t>(*rate);
    if (request.delay) {
        const auto delay = whole_number(*request.delay, kMaxSampleDelay);
        if (!delay) {
            *why = "--delay takes whole minutes from 0 to 65535, not " + *request.delay;
            return std::nullopt;
        }
        wanted.delay = *delay;
    }
    if (request.at && !(wanted.first_sample = parse_first_sample_minute(*request.at))) {
        *why = "--at takes the first sample's minute as YYYY-MM-DD HH:MM of 2000-2099, not " + *request.at;
        return std::nullopt;
    }
    // The assignment yields the optional, so the test asks whether a code came back, not whether
    // it is zero; if none did, threshold_code has set WHY.
    if (request.low && !(wanted.low = threshold_code("--low", *request.low, why))) return std::nullopt;
    if (request.high && !(wanted.high = threshold_code("--high", *request.high, why))) return std::nullopt;
    if (request.channels && !(wanted.channels = channel_bits(*request.channels))) {
        *why =
            "--channels takes a comma list of temp, adc1, adc2 and adc3, not \"" + *request.channels + "\"";
        return std::nullopt;
    }
    wanted.rollover = request.rollover;
    wanted.external = request.external;
    return wanted;
}

// The register and channel pages the commands read, before and after.
struct RecorderPages {
    std::vector<std::uint8_t> bytes;  // both pages, as read
    // Both views point into bytes, so they hold only as long as this object does. bytes must
    // contain two full pages, registers first, because the fixed-size spans rely on that length.
    std::span<const std::uint8_t, kPageSize> registers() const {
        return std::span<const std::uint8_t>(bytes).first<kPageSize>();
    }
    std::span<const std::uint8_t, kPageSize> analog() const {
        return std::span<const std::uint8_t>(bytes).subspan<kPageSize, kPageSize>();
    }
    bool kt431() const { return detect_model(analog()) == RecorderModel::KT431; }
    bool running() const { return registers()[reg::kStatus] & status::kMissionInProgress; }
    // A set start enable counts only while no mission runs, so running and armed are never both
    // true of one reading.
    bool armed() const { return !running() && (registers()[reg::kControl] & control::kStartEnable); }
    // The page starts at kAnalogReading1, so subtracting it turns the register's address into an
    // index in the page.
    std::uint8_t channels() const { return analog()[reg::kChannelEnable - reg::kAnalogReading1]; }
    std::uint32_t samples() const {
        return decode_counter24(std::span<const std::uint8_t, 3>(&registers()[reg::kMissionSamples], 3));
    }
};

// The page's status words.
std::string state_text(const RecorderPages& p) {
    return p.running() ? "Mission in Progress" : p.armed() ? "Waiting for External Start" : "Idle";
}

std::string celsius_text(std::uint8_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1fC", temperature_celsius(code));
    return text;
}

std::string channels_text(std::uint8_t bits) {
    std::string text;
    for (std::size_t i = 0; i < kChannelBits.size(); ++i)
        if (bits & kChannelBits[i])
            text += (text.empty() ? "" : ",") +
                    std::string(datalog::channel_name(static_cast<datalog::Channel>(i)));
    return text.empty() ? "none" : text;
}

// "every 10 min, delay 0 min, low 2.0C, high 8.0C, roll-over off" and a KT431's channels.
std::string settings_text(const RecorderPages& p) {
    const auto r = p.registers();
    std::string text = "every " + std::to_string(r[reg::kSampleRate]) + " min, delay " +
                       std::to_string(decode_sample_delay(r)) + " min, low " +
                       celsius_text(r[reg::kLowThreshold]) + ", high " +
                       celsius_text(r[reg::kHighThreshold]) + ", roll-over " +
                       ((r[reg::kControl] & control::kRollover) ? "on" : "off");
    if (p.kt431()) text += ", channels " + channels_text(p.channels());
    return text;
}

// Decides whether a start took effect by comparing the read-back with what was asked. Values not
// asked for are left out, so a threshold the recorder already had cannot fail the check.
bool holds(const RecorderPages& p, const MissionWanted& w) {
    const auto r = p.registers();
    // An external start may already have been triggered by the time of the read-back, so running
    // counts as well as waiting; a start without it must be running.
    const bool started = p.running() || (w.external && p.armed());
    return started && r[reg::kSampleRate] == w.rate && decode_sample_delay(r) == w.delay &&
           (!w.low || r[reg::kLowThreshold] == *w.low) && (!w.high || r[reg::kHighThreshold] == *w.high) &&
           ((r[reg::kControl] & control::kRollover) != 0) == w.rollover &&
           (!w.channels || p.channels() == *w.channels);
}

// Nothing where the read failed: it has said why.
std::optional<RecorderPages> pages_of(std::optional<std::vector<std::uint8_t>> bytes) {
    if (!bytes) return std::nullopt;
    return RecorderPages{std::move(*bytes)};
}

std::optional<RecorderPages> read_recorder(CommandQueue& queue) {
    return pages_of(read_pages(queue, page::kRegisters, page::kAnalog, kTickMs));
}

// The queued writes sent, then both pages read back.
std::optional<RecorderPages> write_and_read_back(CommandQueue& queue) {
    return pages_of(send_queued(queue, page::kAnalog));
}

std::string clock_text(const DeviceDateTime& clock) { return clock_time_text(calendar_record_of(clock)); }

// Said and false where no first sample can come at FIRST with the clock
// (the host's for a clock yet to be set to it) reading CLOCK.
bool first_sample_possible(const DeviceDateTime& clock, const DeviceDateTime& first, const char* whose) {
    // delay_to_first_sample asks this twice, before any write and again after the wait for the
    // minute; WHOSE only goes into the messages.
    const std::string reads = std::string("the ") + whose + " clock reads ";
    switch (check_first_sample(clock, first)) {
        case FirstSampleCheck::Ok: return true;
        case FirstSampleCheck::NoClock:
            fail(reads + "no date and time: set-clock or --sync-clock sets it");
            return false;
        case FirstSampleCheck::TooNear:
            fail("--at " + report::MinuteText(first) + " is past or too near: " + reads + clock_text(clock) +
                 ", so the first sample can come at " + report::MinuteText(earliest_first_sample(clock)) +
                 " at the earliest");
            return false;
        case FirstSampleCheck::TooFar:
            fail("--at " + report::MinuteText(first) + " is further ahead than the sample delay reaches: " +
                 reads + clock_text(clock) + ", so the first sample can come at " +
                 report::MinuteText(latest_first_sample(clock)) + " at the latest");
            return false;
    }
    return false;
}

// The clock once the start's writes surely land in the minute it reads: near
// a minute's end it is read again until the next one has begun.
std::optional<DeviceDateTime> clock_to_start_on(CommandQueue& queue, DeviceDateTime clock) {
    using namespace std::chrono;
    // The steady clock keeps the limit independent of changes to the host's time. Past
    // kStartWriteSeconds plus five seconds, a clock that still has not reached a usable minute is
    // taken as standing still.
    const auto give_up = steady_clock::now() + seconds(kStartWriteSeconds + 5);
    // The delay is worked out from the minute read here, so a start landing in the next one would
    // put the first sample a minute late. A clock with enough of its minute left passes without
    // another read.
    while (!start_lands_in_this_minute(clock)) {
        if (steady_clock::now() > give_up) {
            fail("the recorder's clock stands at " + clock_text(clock) +
                 ": it did not reach the next minute");
            return std::nullopt;
        }
        std::this_thread::sleep_for(milliseconds(250));
        const auto registers = read_pages(queue, page::kRegisters, page::kRegisters, kTickMs);
        if (!registers) return std::nullopt;
        clock = decode_clock(std::span(*registers).first<kPageSize>());
    }
    return clock;
}

// The delay that puts the first sample on FIRST of the recorder's clock,
// that clock set to the host's first with SYNC; a FIRST that cannot be is
// refused before anything is written.
std::optional<std::int32_t> delay_to_first_sample(CommandQueue& queue, const RecorderPages& before,
                                                  const DeviceDateTime& first, bool sync) {
    const auto host = sync ? host_clock_now() : std::nullopt;
    if (sync && !host) {
        fail(kHostClockOutOfRangeText);
        return std::nullopt;
    }
    // With sync the first check runs against the host's time, which the recorder is about to get,
    // so an --at refused by it leaves the recorder's clock as it was.
    DeviceDateTime clock = sync ? device_time_of(*host) : decode_clock(before.registers());
    if (!first_sample_possible(clock, first, sync ? "host's" : "recorder's")) return std::nullopt;
    if (sync) {
        const auto set = write_clock(queue, *host);
        if (!set) return std::nullopt;
        clock = *set;
    }
    const auto begun = clock_to_start_on(queue, clock);
    // A clock that ran on while it was waited for may have left too little time.
    if (!begun || !first_sample_possible(*begun, first, "recorder's")) return std::nullopt;
    return static_cast<std::int32_t>(delay_for_first_sample(*begun, first));
}

}  // namespace

// The page's Start Now or External Start after the settings asked for; refused as the page refuses.
int run_start_mission(CommandQueue& queue, const MissionRequest& request) {
    std::string why;
    auto wanted = wanted_of(request, &why);
    if (!wanted) return fail(why);
    if (const int refused = refuse_image_source(queue, "start-mission")) return refused;
    const auto before = read_recorder(queue);
    if (!before) return 1;
    const auto r = before->registers();
    if (wanted->channels && !before->kt431())
        return fail("the recorder is a KT430, which samples temperature only: --channels is for a KT431");
    if (before->running()) return fail(kMissionInProgressText);
    if (before->armed()) return fail("the recorder is Waiting for External Start: clear-memory disarms it");
    // A threshold not asked for is taken from the recorder, so the order check covers the pair
    // that will be in force: with 8.0C as the recorder's high, --low 9.0 alone is checked as 9.0
    // against 8.0.
    const std::uint8_t low = wanted->low.value_or(r[reg::kLowThreshold]);
    const std::uint8_t high = wanted->high.value_or(r[reg::kHighThreshold]);
    if (start_check(low, high, wanted->rate) == StartCheck::ThresholdsNotOrdered)
        return fail(std::string(kThresholdsNotOrderedText) + ": low " + celsius_text(low) + ", high " +
                    celsius_text(high));
    // Comes after the checks on state and thresholds, because it may set the clock and wait for
    // the next minute, and directly before the writes, so that the minute it settled on still
    // holds when they go out.
    if (wanted->first_sample) {
        const auto delay = delay_to_first_sample(queue, *before, *wanted->first_sample, request.sync_clock);
        if (!delay) return 1;
        wanted->delay = *delay;
    }

    // Only what was asked for is queued; the start goes in last, so that the mission begins with
    // the new thresholds and channels.
    if (wanted->low) queue_threshold(queue, false, low);
    if (wanted->high) queue_threshold(queue, true, high);
    if (wanted->channels) queue_channel_enable(queue, *wanted->channels);
    const MissionStart start{with_rollover(r[reg::kControl], wanted->rollover), wanted->delay, wanted->rate};
    // A full queue ends the command before write_and_read_back, so the writes queued above are not
    // sent by it.
    if (!(wanted->external ? queue_external_start(queue, start) : queue_start_now(queue, start)))
        return fail("the command queue is full");
    const auto after = write_and_read_back(queue);
    if (!after) return 1;
    if (!holds(*after, *wanted))
        return fail("after start-mission the recorder reads " + state_text(*after) + ", " +
                    settings_text(*after));
    std::cout << (after->running() ? "Mission started: " : "Waiting for External Start: ")
              << settings_text(*after);
    if (wanted->first_sample)
        std::cout << ", first sample at " << report::MinuteText(*wanted->first_sample)
                  << " on the recorder's clock";
    std::cout << "\n";
    return 0;
}

// The page's Stop Mission, then its clean-up: the start enable cleared unless the memory was cleared.
int run_stop_mission(CommandQueue& queue) {
    if (const int refused = refuse_image_source(queue, "stop-mission")) return refused;
    const auto before = read_recorder(queue);
    if (!before) return 1;
    // An armed recorder is not running either, so it is told apart first; the next message would
    // not say how to disarm it.
    if (before->armed())
        return fail("the recorder is Waiting for External Start, not on a mission: clear-memory disarms it");
    if (!before->running()) return fail("no mission is in progress, so there is none to stop");
    if (!queue_end_mission(queue)) return fail("the command queue is full");
    // The stop is sent on its own, because the clean-up is chosen from the control and status
    // registers as they stand after it.
    const auto stopped_bytes = send_queued(queue);
    if (!stopped_bytes) return 1;
    const auto& stopped = *stopped_bytes;
    if (!queue_after_stop(queue, stopped[reg::kControl], stopped[reg::kStatus]))
        return fail("the command queue is full");
    const auto after = write_and_read_back(queue);
    if (!after) return 1;
    if (after->running()) return fail("after stop-mission the recorder reads " + state_text(*after));
    const std::uint32_t samples = after->samples();
    std::cout << "Mission stopped after " << samples << (samples == 1 ? " sample" : " samples");
    // A cleared memory keeps the start enable (the page's clean-up skips it), and the page then says so.
    if (after->armed())
        std::cout << "; the recorder reads Waiting for External Start: clear-memory disarms it";
    std::cout << "\n";
    return 0;
}

// The page's Clear Memory, refused during a mission.
int run_clear_memory(CommandQueue& queue) {
    if (const int refused = refuse_image_source(queue, "clear-memory")) return refused;
    const auto before = read_recorder(queue);
    if (!before) return 1;
    // Only a running mission is refused: a recorder waiting for an external start may pass, since
    // clearing is the way to disarm it.
    if (before->running()) return fail(kMissionInProgressText);
    if (!queue_clear_memory(queue, before->registers()[reg::kControl]))
        return fail("the command queue is full");
    const auto after = write_and_read_back(queue);
    if (!after) return 1;
    const bool cleared = after->registers()[reg::kStatus] & status::kMemoryCleared;
    // The flag alone is not enough: the count must be 0 and the recorder neither running nor
    // armed, or the command fails with the state it found.
    if (!cleared || after->samples() != 0 || after->running() || after->armed())
        return fail("after clear-memory the recorder reads " + state_text(*after) + ", " +
                    std::to_string(after->samples()) + " samples, memory cleared " +
                    (cleared ? "yes" : "no"));
    std::cout << "Memory cleared\n";
    return 0;
}

}  // namespace kt43x::ctl
