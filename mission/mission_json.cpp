/*
 * Builds one JSON object from a memory image, and lists beforehand which log pages that image
 * needs. The page list comes from the registers and channel enables, so those are read first and
 * the listed pages after them. The image is then decoded twice, once for the datalog and once for
 * the histograms and alarm log, and small helpers turn the two results into the parts of the
 * object. Temperatures are in Celsius whatever the user displays, and the helpers keep no state
 * between calls.
 */
#include "mission_json.h"

#include <cmath>
#include <cstdio>

#include "alarm_log_document.h"
#include "analog_thresholds.h"
#include "datalog_document.h"
#include "histogram_document.h"
#include "link/utf8_text.h"
#include "report/csv.h"
#include "statistics_json.h"

namespace kt43x {

namespace {

using datalog::Channel;
using nlohmann::json;

// What a sample calls each channel's value.
constexpr const char* kSampleKeys[] = {"celsius", "adc1", "adc2", "adc3"};
// The alarm lists in alarm_lists' order.
constexpr const char* kAlarmLists[] = {"high", "low", "adc_high", "adc_low"};

// Volts to the millivolt, so a value reads as the recorder's 8 mV steps do and not as 0.024000000000000004.
double volts(double v) { return std::round(v * 1000.0) / 1000.0; }

json time_json(const std::optional<DeviceDateTime>& t) {
    // A stamp that is absent or no calendar time becomes JSON null, so the key stays in the
    // object. The presence test has to come first, as *t is valid only after it.
    return t && is_calendar_time(*t) ? json(report::IsoTime(*t)) : json();
}

// An analog channel by its number, 0 to 2.
const char* analog_name(int c) { return datalog::channel_name(static_cast<Channel>(c + 1)); }

json thresholds_json(const Mission& m) {
    json j = {{"temp",
               {{"unit", "C"},
                {"low", datalog::low_threshold(m, TemperatureUnit::Celsius)},
                {"high", datalog::high_threshold(m, TemperatureUnit::Celsius)}}}};
    // The thresholds lie in pairs, low before high: c = 1 reads entries 2 and 3. A KT430 gets no
    // analog keys at all.
    if (m.model == RecorderModel::KT431)
        for (std::size_t c = 0; c < 3; ++c)
            j[analog_name(static_cast<int>(c))] = {
                {"unit", "V"},
                {"low", volts(analog_volts(m.analogThresholds[2 * c]))},
                {"high", volts(analog_volts(m.analogThresholds[2 * c + 1]))}};
    return j;
}

json samples_json(const Mission& m, const std::vector<Channel>& channels) {
    json samples = json::array();
    for (std::size_t i = 0; i < m.records.count(); ++i) {
        const int index = static_cast<int>(i);
        json sample = {{"number", datalog::sample_number(m, index)},
                       {"time", time_json(datalog::sample_time(m, index))}};
        for (const Channel c : channels) {
            const datalog::DatalogOptions options{TemperatureUnit::Celsius, c};
            // i counts records, so the channel's codes must run parallel to the records, one code
            // for each.
            const double value = datalog::shown_value(m, options, datalog::shown_codes(m, options)[i]);
            // The channel's enum value is the index, so kSampleKeys has to keep the order of
            // Channel: value 1 gives "adc1". Only channels that were sampled get a key.
            sample[kSampleKeys[static_cast<int>(c)]] =
                datalog::shows_volts(m, options) ? volts(value) : value;
        }
        samples.push_back(std::move(sample));
    }
    return samples;
}

json statistics_of(const Mission& m, const std::vector<Channel>& channels) {
    json j = json::object();
    for (const Channel c : channels) {
        const datalog::DatalogOptions options{TemperatureUnit::Celsius, c};
        // Both ends of the range are included, hence the - 1; an empty log asks for 0 to -1. A
        // channel for which no statistics come back is left out of the object.
        const auto s = datalog::shown_statistics(m, options, 0, static_cast<int>(m.records.count()) - 1);
        if (s) j[datalog::channel_name(c)] = datalog::stats_object(m, options, *s);
    }
    return j;
}

json histogram_json(const HistogramCounts& counts, bool adc) {
    json bins = json::array();
    // Bins that counted nothing are written too, with count 0, so a bin's place in the array
    // equals its number. Voltage edges are rounded to the millivolt, temperature edges are passed
    // on as they are.
    for (int bin = 0; bin < kWrittenBins; ++bin) {
        const BinEdges e =
            adc ? voltage_bin_edges(bin) : temperature_bin_edges(bin, TemperatureUnit::Celsius);
        bins.push_back({{"bin", bin},
                        {"lower", adc ? volts(e.lower) : e.lower},
                        {"upper", adc ? volts(e.upper) : e.upper},
                        {"count", counts[static_cast<std::size_t>(bin)]}});
    }
    return {{"unit", adc ? "V" : "C"}, {"bins", std::move(bins)}};
}

json histograms_json(const Mission& m) {
    json j = json::object();
    // A histogram the mission does not hold leaves its key out, which a reader can tell from one
    // whose counts are zero.
    if (m.temperatureHistogram) j["temp"] = histogram_json(*m.temperatureHistogram, false);
    if (m.analogHistogram) j["adc1"] = histogram_json(*m.analogHistogram, true);
    return j;
}

// The entries the lists show, empty ones left out as in the CSV form.
json alarms_json(const Mission& m) {
    const AlarmLists lists = alarm_lists(m);
    json j = json::object();
    for (std::size_t l = 0; l < lists.size(); ++l) {
        json entries = json::array();
        for (std::size_t n = 0; n < lists[l].size(); ++n) {
            const AlarmCells& c = lists[l][n];
            if (c.minutes < 0) continue;
            // Without a start there is nothing to add the minutes to, so start and end both become
            // null while samples and minutes are still written.
            const auto end = c.when ? minutes_after(*c.when, c.minutes) : std::nullopt;
            // The number is the entry's place in its list, counted before empty ones are dropped:
            // with the first and third filled, the numbers are 1 and 3.
            entries.push_back({{"number", n + 1},
                               {"start", time_json(c.when)},
                               {"end", time_json(end)},
                               {"samples", c.samples},
                               {"minutes", c.minutes}});
        }
        // A list without entries still gets its key, holding an empty array.
        j[kAlarmLists[l]] = std::move(entries);
    }
    return j;
}

json alarm_flags_json(const DeviceMemoryImage& memory, const Mission& m) {
    // These are the recorder's flags alone, not high_alarm_set and low_alarm_set, so a threshold
    // that was crossed can still show false once a stop has cleared them.
    json j = {{"temp", {{"high", m.summary.highAlarm}, {"low", m.summary.lowAlarm}}}};
    if (m.model == RecorderModel::KT431) {
        // The summary has only the temperature flags, so the analog ones are read from the image
        // itself.
        const std::uint8_t alarms = memory[reg::kAnalogAlarms];
        for (int c = 0; c < 3; ++c)
            j[analog_name(c)] = {{"high", analog_high_alarm(alarms, c)},
                                 {"low", analog_low_alarm(alarms, c)}};
    }
    return j;
}

}  // namespace

std::vector<int> mission_log_pages(std::span<const std::uint8_t, kPageSize> registers, RecorderModel model,
                                   std::uint8_t enables) {
    const bool kt431 = model == RecorderModel::KT431;
    std::vector<int> pages;
    for (int p = page::kAlarmLogFirst; p <= page::kAlarmLogLast; ++p) pages.push_back(p);
    // One run covers both models: a KT431's goes on to the last analog histogram page, a KT430's
    // ends at kHistogramLast.
    for (int p = page::kHistogramFirst; p <= (kt431 ? page::kAnalogHistogramLast : page::kHistogramLast); ++p)
        pages.push_back(p);
    const int held = datalog::held_pages(registers, enables, kt431);
    // The end is excluded: 3 held pages give kDatalogFirst to kDatalogFirst + 2, and 0 held pages
    // add none.
    for (int p = page::kDatalogFirst; p < page::kDatalogFirst + held; ++p) pages.push_back(p);
    return pages;
}

nlohmann::json mission_json(const DeviceMemoryImage& memory, const std::optional<ArchivedReading>& archived) {
    const RecorderModel model = detect_model(memory_page(memory, page::kAnalog));
    const bool kt431 = model == RecorderModel::KT431;
    // Each part decoded as its page decodes it: the datalog's statistics
    // read its alarms from the samples, as `stats` does.
    const Mission datalog = datalog::decode_datalog(memory, model);
    const Mission logs = decode_histograms(memory, model, true, kt431);
    const auto registers = memory_page(memory, page::kRegisters);
    const MissionSummary& s = datalog.summary;
    // One channel list serves the names, the samples and the statistics, so the three parts agree
    // on what was sampled.
    const auto channels = datalog::sampled_channels(datalog);
    json names = json::array();
    for (const Channel c : channels) names.push_back(datalog::channel_name(c));

    // The user memory appears twice: as text, which ends at the first zero byte, and as the hex of
    // the page. The text is converted from Latin-1 because the JSON library by default throws on
    // invalid UTF-8 when the object is written out.
    json j = {{"model", model_name(model)},
              {"serial", serial_number_digits(memory_page(memory, page::kSerial))},
              {"user_memory", latin1_to_utf8(user_memory_text(memory_page(memory, page::kUserMemory)))},
              {"user_memory_hex", hex_digits(memory_page(memory, page::kUserMemory))},
              {"clock", time_json(s.clock)},
              {"mission_in_progress", (registers[reg::kStatus] & status::kMissionInProgress) != 0},
              {"thresholds", thresholds_json(datalog)},
              {"sample_rate", s.sampleRate},
              {"sample_delay", decode_sample_delay(registers)},
              {"rollover_enabled", (registers[reg::kControl] & control::kRollover) != 0},
              {"rolled_over", s.rollOver},
              {"channels", std::move(names)},
              {"start", time_json(s.start)},
              {"mission_samples", s.samples},
              {"samples", samples_json(datalog, channels)},
              {"histograms", histograms_json(logs)},
              {"alarms", alarms_json(logs)},
              {"alarm_flags", alarm_flags_json(memory, datalog)},
              {"statistics", statistics_of(datalog, channels)}};
    if (archived)
        j["archive"] = {{"mission", archived->mission},
                        {"reading", archived->reading},
                        {"sha256", archived->sha256},
                        {"read_time", archived->readTime}};
    return j;
}

}  // namespace kt43x
