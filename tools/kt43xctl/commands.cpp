#include "commands.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "clock_arguments.h"
#include "console.h"
#include "link/crc16.h"
#include "link/image_file.h"
#include "link/link_requests.h"
#include "link/memory_dump.h"
#include "link/page_reader.h"
#include "link/protocol_senders.h"
#include "link/utf8_text.h"
#include "mission/analog_thresholds.h"
#include "recorder_info.h"
#include "recorder_writes.h"

namespace kt43x::ctl {

namespace {

std::string hex_line(std::span<const std::uint8_t> bytes) {
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", bytes[i]);
        line += hex;
    }
    return line;
}

// Long enough for a few more bytes at 9600 baud (about 1 ms each).
constexpr std::uint32_t kOverlongWaitMs = 20;

// Seconds since 2000-01-01 of a date and time; nothing for a date that does not exist.
std::optional<std::int64_t> seconds_of(int y, int mo, int d, int h, int mi, int s) {
    using namespace std::chrono;
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (!date.ok()) return std::nullopt;
    return (sys_days(date) - sys_days(2000y / January / 1)).count() * 86400LL + h * 3600 + mi * 60 + s;
}

// The clock the recorder keeps is the one set, give or take the two seconds a write and a read take.
bool clock_kept(const CalendarRecord& set, const DeviceDateTime& read) {
    const auto wanted = seconds_of(set.year, set.month, set.day, set.hour, set.minute, set.second);
    const auto kept = seconds_of(read.year, read.month, read.day, read.hour, read.minute, read.second);
    return wanted && kept && std::abs(*kept - *wanted) <= 2;
}

constexpr double kAdcHighestVolts = 2.040;

// A voltage as typed: digits with a decimal point, from 0 to 2.040 V; no
// sign, exponent, hexadecimal or blank, which strtod would take.
std::optional<double> volts_of(const std::string& field) {
    const bool decimal = !field.empty() && field != "." && std::count(field.begin(), field.end(), '.') <= 1 &&
                         std::all_of(field.begin(), field.end(), [](char c) {
                             return c == '.' || std::isdigit(static_cast<unsigned char>(c));
                         });
    double volts = 0;
    if (!decimal ||
        std::from_chars(field.data(), field.data() + field.size(), volts).ptr != field.data() + field.size())
        return std::nullopt;
    // Within the range as typed, before any rounding to a step.
    if (volts > kAdcHighestVolts + 1e-9) return std::nullopt;
    return volts;
}

struct AdcThresholdsRead {
    std::optional<AdcThresholdValues> values;
    std::string why;  // when there are none
};

// "L1:H1:L2:H2:L3:H3" in volts, as the dialog's values: channel 1 high, channel 1 low, ...
AdcThresholdsRead adc_thresholds_of(const std::string& text) {
    const AdcThresholdsRead refused = {
        std::nullopt,
        "the thresholds are six voltages L1:H1:L2:H2:L3:H3 from 0 to 2.040 V, not \"" + text + "\""};
    std::vector<std::string> fields;
    AdcThresholdValues values{};
    std::size_t start = 0;
    for (int i = 0; i < 6; ++i) {
        const std::size_t end = i < 5 ? text.find(':', start) : text.size();
        if (end == std::string::npos) return refused;
        fields.push_back(text.substr(start, end - start));
        const auto v = volts_of(fields.back());
        const auto value = v ? adc_value_of_volts(*v) : std::nullopt;
        if (!value) return refused;
        values[i % 2 == 0 ? i + 1 : i - 1] = *value;  // low and high change places
        start = end + 1;
    }
    // The dialog's rule, on the values written; the first channel that breaks it is named.
    if (const auto crossed = crossed_adc_channels(values); !crossed.empty()) {
        const int ch = crossed.front();
        return {std::nullopt, "channel " + std::to_string(ch + 1) + ": the low threshold " + fields[2 * ch] +
                                  " V is above the high threshold " + fields[2 * ch + 1] + " V"};
    }
    return {values, {}};
}

}  // namespace

int run_info(CommandQueue& queue, bool json) {
    const auto registers = read_pages(queue, page::kRegisters, page::kUserMemory, kTickMs);
    const auto serial = registers ? read_pages(queue, page::kSerial, page::kSerial, kTickMs) : std::nullopt;
    if (!registers || !serial) return 1;
    InfoPages pages;
    std::copy_n(registers->begin(), kPageSize, pages.registers.begin());
    std::copy_n(registers->begin() + kPageSize, kPageSize, pages.analog.begin());
    std::copy_n(registers->begin() + 2 * kPageSize, kPageSize, pages.user_memory.begin());
    std::copy_n(serial->begin(), kPageSize, pages.serial.begin());
    if (json)
        std::cout << info_json(pages).dump() << "\n";
    else
        std::cout << info_text(pages);
    return 0;
}

int run_read_pages(CommandQueue& queue, int first, int last) {
    if (first > last) return fail("FIRST must not be greater than LAST");
    const auto bytes = read_pages(queue, first, last, kTickMs);
    if (!bytes) return 1;
    for (std::size_t i = 0; i < bytes->size(); i += kPageSize)
        std::cout << hex_line(std::span(*bytes).subspan(i, kPageSize)) << "\n";
    return 0;
}

// The answer's bytes as they reach the receive ring, then whether it has its
// length and its check value holds.
int run_raw_read(LinkTransport& transport, int page) {
    // Past the engine, so the settle of the port is waited for here.
    if (const std::uint32_t settle = transport.settle_wait_ms()) transport.clock().pause(settle);
    transport.com_flush();
    Read_Page_CMD(transport, page);
    const std::uint32_t deadline = transport.clock().tick_count() + CommandQueue::kAnswerDeadlineMs;
    std::vector<std::uint8_t> answer;
    const auto take_arrived = [&] {
        while (transport.com_in_queued() > 0) {
            answer.push_back(static_cast<std::uint8_t>(transport.com_getchar()));
            std::printf(answer.size() == 1 ? "%02X" : " %02X", answer.back());
        }
        std::fflush(stdout);
    };
    while (answer.size() < kAnswerSize) {
        take_arrived();
        if (answer.size() >= kAnswerSize) break;
        if (static_cast<std::int32_t>(transport.clock().tick_count() - deadline) > 0) break;
        transport.clock().pause(1);
    }
    // Bytes right behind a complete answer (a stray byte) make it overlong, as the engine counts it.
    if (answer.size() >= kAnswerSize) {
        transport.clock().pause(kOverlongWaitMs);
        take_arrived();
    }
    std::printf("\n");
    if (answer.size() < kAnswerSize)
        return fail("answer incomplete: " + std::to_string(answer.size()) + " of 34 bytes");
    if (answer.size() > kAnswerSize)
        return fail("answer overlong: " + std::to_string(answer.size()) + " bytes instead of 34");
    const std::uint16_t expected = crc16_check_value(std::span(answer).first(kPageSize));
    if (answer[32] != (expected & 0xFF) || answer[33] != (expected >> 8)) return fail("bad check value");
    return 0;
}

// The thresholds dialog's writes, refused during a mission as the page refuses them.
int run_set_adc_thresholds(CommandQueue& queue, const std::string& volts) {
    const auto [values, why] = adc_thresholds_of(volts);
    if (!values) return fail(why);
    if (!queue.line_behind())
        return fail("set-adc-thresholds needs a recorder on --port: an image takes no writes");
    const auto pages = read_pages(queue, page::kRegisters, page::kAnalog, kTickMs);
    if (!pages) return 1;
    const auto registers = std::span(*pages).first<kPageSize>();
    if (detect_model(std::span(*pages).subspan<kPageSize, kPageSize>()) != RecorderModel::KT431)
        return fail("the recorder is a KT430, which has no analog thresholds");
    if (registers[reg::kStatus] & status::kMissionInProgress) return fail(kAdcMissionInProgress);
    queue_adc_threshold_writes(queue, *values);
    if (!queue.run_queue_blocking()) return 1;
    // Read back what the recorder keeps.
    const auto analog = read_pages(queue, page::kAnalog, page::kAnalog, kTickMs);
    if (!analog) return 1;
    MemoryPage kept{};
    std::copy(analog->begin(), analog->end(), kept.begin());
    std::cout << adc_threshold_lines(kept);
    for (std::size_t i = 0; i < values->size(); ++i)
        if (kept[kAdcThresholdRegisters[i] - reg::kAnalogReading1] != (*values)[i])
            return fail("the recorder did not keep the thresholds written");
    return 0;
}

// The dump dialog's sequence on its 10 ms tick, with a progress line on standard error.
int run_dump(CommandQueue& queue, const std::string& path) {
    MemoryDump dump(queue);
    dump.begin();
    // A simulated recorder has always answered already: no need to wait between ticks.
    const std::uint32_t tick = queue.line_behind() ? kTickMs : 0;
    run_memory_dump(dump, queue, tick, show_progress);
    end_progress();
    // The clean-up command leaves before the file is written.
    if (!queue.run_queue_blocking()) return 1;
    std::string why;
    if (save_image_file(path, dump.image(), &why) != 0) return fail("cannot write " + path + ": " + why);
    std::cout << path << " Saved.\n";
    return 0;
}

int run_set_clock(CommandQueue& queue, const std::string& when) {
    const bool now = when == "now";
    const auto parsed = now ? std::nullopt : parse_clock_time(when);
    if (!now && !parsed) return fail("the time must be now or YYYY-MM-DD HH:MM:SS of 2000-2099, not " + when);
    if (const int refused = check_settable(queue, "set-clock")) return refused;
    // "now" is the moment of the write, after the port has opened and the status was read.
    const auto time = now ? host_clock_now() : parsed;
    if (!time) return fail(kHostClockOutOfRangeText);
    return write_clock(queue, *time) ? 0 : 1;
}

std::optional<DeviceDateTime> write_clock(CommandQueue& queue, const CalendarRecord& time) {
    if (!queue_write_rtc(queue, time)) return std::nullopt;
    const auto registers = send_queued(queue);
    if (!registers) return std::nullopt;
    const DeviceDateTime read = decode_clock(std::span(*registers).first<kPageSize>());
    if (!clock_kept(time, read)) {
        fail("the recorder's clock reads " + clock_time_text(calendar_record_of(read)) +
             " after it was set to " + clock_time_text(time));
        return std::nullopt;
    }
    std::cout << "Clock set to " << clock_time_text(time) << "\n";
    return read;
}

int run_set_alarm(CommandQueue& queue, const std::string& time, const std::string& weekday,
                  const std::string& mode) {
    std::string why;
    const auto setting = parse_alarm(time, weekday, mode, &why);
    if (!setting) return fail(why);
    if (const int refused = check_settable(queue, "set-alarm")) return refused;
    if (!queue_alarm_write(queue, *setting)) return 1;
    const auto registers = send_queued(queue);
    if (!registers) return 1;
    const auto bytes = alarm_write_bytes(*setting);
    if (!std::equal(bytes.begin(), bytes.end(), registers->begin() + reg::kAlarmSeconds))
        return fail("the recorder did not keep the alarm settings");
    std::cout << "Alarm set to " << alarm_setting_text(*setting) << "\n";
    return 0;
}

int run_usermem_read(CommandQueue& queue, bool hex) {
    const auto bytes = read_pages(queue, page::kUserMemory, page::kUserMemory, kTickMs);
    if (!bytes) return 1;
    MemoryPage user{};
    std::copy_n(bytes->begin(), kPageSize, user.begin());
    std::cout << (hex ? hex_line(user) : user_memory_line(user)) << "\n";
    return 0;
}

int run_usermem_write(CommandQueue& queue, const std::string& text) {
    const auto latin1 = utf8_to_latin1(text);
    if (!latin1) return fail("TEXT has a character the user memory cannot hold: only Latin-1 characters fit");
    if (latin1->size() > kPageSize)
        return fail("TEXT has " + std::to_string(latin1->size()) +
                    " characters; the user memory holds at most 32");
    if (!queue.line_behind()) return fail("a memory image takes no writes: usermem write needs --port");
    MemoryPage wanted{};
    std::copy(latin1->begin(), latin1->end(), wanted.begin());
    if (!queue_write_user_memory(queue, wanted)) return fail("the command queue is full");
    // The read queues behind the writes, so it reads what they left.
    const auto bytes = read_pages(queue, page::kUserMemory, page::kUserMemory, kTickMs);
    if (!bytes) return 1;
    MemoryPage user{};
    std::copy_n(bytes->begin(), kPageSize, user.begin());
    if (user != wanted) return fail("the recorder holds \"" + user_memory_line(user) + "\" after the write");
    std::cout << user_memory_line(user) << "\n";
    return 0;
}

}  // namespace kt43x::ctl
