/*
 * Describes a mission as an EPCIS 2.0 JSON document holding a single ObjectEvent. epcis_document
 * checks that there are samples with calendar times, then fills the sensor element list in a fixed
 * order: one element for the whole mission, one per usable alarm entry and, if asked for, one per
 * sample. Temperatures are written in Celsius and analog channels in volts, whatever the display
 * shows. Device times carry no zone, so the UTC offset comes from the time zone rules of the
 * machine that runs this. The URIs in the options are not checked while building; uri_problem does
 * that separately and belongs before it.
 */
#include "epcis_document.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "alarm_log_document.h"
#include "datalog_series.h"
#include "datalog_stats.h"
#include "report/csv.h"

namespace kt43x::epcis {

namespace {

using datalog::Channel;
using Json = nlohmann::ordered_json;

bool is_temperature(Channel c) { return c == Channel::Temperature; }

// GS1's measurement type and the UN/ECE unit code of a channel's values.
Json report_of(Channel c) {
    return is_temperature(c) ? Json{{"type", "Temperature"}, {"uom", "CEL"}}
                             : Json{{"type", "Voltage"}, {"uom", "VLT"}};
}

// Fixes the unit to Celsius because report_of labels temperatures "CEL"; the two must change
// together or the values would be mislabelled.
datalog::DatalogOptions options_of(Channel c) { return {TemperatureUnit::Celsius, c}; }

// mktime is called for its side effect: it settles daylight saving for the given local time and
// fills in tm_gmtoff, which is read afterwards. tm counts years from 1900 and months from 0, so
// March 2001 goes in as 101 and 2.
long utc_offset_seconds(const DeviceDateTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;  // as the station's rules had it on that day
    std::mktime(&tm);
    return tm.tm_gmtoff;
}

// The sign is written from the seconds and the digits from their magnitude, so an offset of less
// than an hour keeps its sign: -1800 gives "-00:30", and -12600 gives "-03:30".
std::string offset_text(long seconds) {
    const long minutes = (seconds < 0 ? -seconds : seconds) / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

std::string time_text(const DeviceDateTime& t, long offsetSeconds) {
    return report::IsoTime(t) + offset_text(offsetSeconds);
}

// The percent sign is left out on purpose, since is_uri accepts it only as the start of an escape
// with two hex digits.
bool uri_character(char c) {
    static constexpr std::string_view kMarks = "-._~:/?#[]@!$&'()*+,;=";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kMarks.find(c) != std::string_view::npos;
}

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Expects a character that is already known to be a hex digit. Setting bit 0x20 folds capitals to
// small letters, so 'A' and 'a' both give 10.
int hex_value(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// What every sensor element names: the recorder, and an archived reading's image.
Json metadata(const Mission& m, const EpcisOptions& options) {
    Json j{{"deviceID", device_id(m)}};
    if (!options.imageSha256.empty()) j["rawData"] = sha256_uri(options.imageSha256);
    return j;
}

// Puts the time span first and then adds the shared members, which ordered_json keeps in that
// order.
Json metadata(const Mission& m, const EpcisOptions& options, const DeviceDateTime& start,
              const DeviceDateTime& end) {
    Json j{{"startTime", station_time(start)}, {"endTime", station_time(end)}};
    j.update(metadata(m, options));
    return j;
}

// The mission's figures per channel, those of `stats --unit C`.
Json mission_element(const Mission& m, const EpcisOptions& options, const std::vector<Channel>& channels,
                     const DeviceDateTime& first, const DeviceDateTime& last) {
    Json reports = Json::array();
    // The statistics below are dereferenced without a test, so each channel must hold at least one
    // code. epcis_document turns away an empty mission before it gets here.
    const int count = static_cast<int>(m.records.count());
    for (const Channel c : channels) {
        const auto s = datalog::shown_statistics(m, options_of(c), 0, count - 1);
        Json r = report_of(c);
        r.update(Json{{"minValue", s->minimum},
                      {"maxValue", s->maximum},
                      {"meanValue", s->mean},
                      {"sDev", s->standardDeviation}});
        reports.push_back(std::move(r));
    }
    return {{"sensorMetadata", metadata(m, options, first, last)}, {"sensorReport", std::move(reports)}};
}

// One element per alarm log entry: from its time for its duration. The
// temperature lists go with the temperature, the KT431's analog lists with
// any analog channel chosen (their entries name no channel).
void append_alarm_elements(Json& elements, const Mission& m, const EpcisOptions& options,
                           const std::vector<Channel>& channels) {
    // The alarm log's names of its lists.
    static constexpr const char* kListNames[] = {"High threshold", "Low threshold", "ADC High threshold",
                                                 "ADC Low threshold"};
    const bool temperature = std::ranges::find(channels, Channel::Temperature) != channels.end();
    const bool analog = std::ranges::any_of(channels, [](Channel c) { return !is_temperature(c); });
    const AlarmLists lists = alarm_lists(m);
    for (std::size_t list = 0; list < lists.size(); ++list) {
        // Relies on the order of alarm_lists: indices 0 and 1 are the temperature lists, 2 and 3
        // the analog ones. kListNames follows the same order and must grow with it.
        const bool temperatureList = list < 2;
        // With only the temperature chosen, lists 2 and 3 are skipped; with only analog channels,
        // lists 0 and 1.
        if (temperatureList ? !temperature : !analog) continue;
        for (const AlarmCells& cells : lists[list]) {
            // An element needs both a start and an end, so an entry with no time, a negative
            // duration or an end that cannot be worked out is dropped without failing the
            // document.
            if (cells.minutes < 0 || !cells.when) continue;
            const auto end = minutes_after(*cells.when, cells.minutes);
            if (!end) continue;
            // Adc1 serves only to get the "Voltage" type and does not say which channel raised the
            // alarm. The unit is removed again because the report carries a text instead of a
            // number.
            Json r = report_of(temperatureList ? Channel::Temperature : Channel::Adc1);
            r.erase("uom");
            r["exception"] = "ALARM_CONDITION";
            r["stringValue"] = kListNames[list];
            elements.push_back({{"sensorMetadata", metadata(m, options, *cells.when, *end)},
                                {"sensorReport", Json::array({r})}});
        }
    }
}

void append_sample_elements(Json& elements, const Mission& m, const EpcisOptions& options,
                            const std::vector<Channel>& channels) {
    // Groups by time, not by channel: 100 samples of 2 channels give 100 elements with 2 reports
    // each. Index i is used for every channel, so each must have a code for every record.
    for (std::size_t i = 0; i < m.records.count(); ++i) {
        Json reports = Json::array();
        for (const Channel c : channels) {
            Json r = report_of(c);
            r["value"] = datalog::shown_value(m, options_of(c), datalog::shown_codes(m, options_of(c))[i]);
            reports.push_back(std::move(r));
        }
        // The time is dereferenced directly because epcis_document has already refused a mission
        // whose first or last sample has none.
        Json meta{{"time", station_time(*datalog::sample_time(m, static_cast<int>(i)))}};
        meta.update(metadata(m, options));
        elements.push_back({{"sensorMetadata", std::move(meta)}, {"sensorReport", std::move(reports)}});
    }
}

}  // namespace

// Checks syntax only: a scheme that starts with a letter, a colon, and at least one permitted
// character after it. "urn:x" passes, while "urn:" and ":x" do not. Whether the scheme or the
// identifier exists is not examined.
bool is_uri(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == 0 || colon == std::string_view::npos || colon + 1 == text.size()) return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(text[0])) return false;
    for (const char c : text.substr(0, colon))
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    for (std::size_t i = colon + 1; i < text.size(); ++i) {
        if (text[i] == '%') {
            // An escape needs two characters after the percent sign, so "a:%41" passes and "a:%4"
            // fails on the length test before anything is read past the end.
            if (i + 2 >= text.size() || !hex_digit(text[i + 1]) || !hex_digit(text[i + 2])) return false;
            i += 2;
        } else if (!uri_character(text[i])) {
            return false;
        }
    }
    return true;
}

// Reports only the first unsuitable option, trying the EPCs in order, then the read point, then
// the business location. No value means that all of them passed.
std::optional<std::string> uri_problem(const EpcisOptions& options) {
    const auto refused = [](const char* option, const std::string& text) {
        return std::string(option) + " takes a URI (such as urn:epc:id:sgtin:4012345.011111.9876), not \"" +
               text + "\"";
    };
    for (const auto& epc : options.epcs)
        if (!is_uri(epc)) return refused("--epc", epc);
    if (options.readPoint && !is_uri(*options.readPoint)) return refused("--read-point", *options.readPoint);
    if (options.bizLocation && !is_uri(*options.bizLocation))
        return refused("--biz-location", *options.bizLocation);
    return std::nullopt;
}

std::string device_id(const Mission& m) {
    return std::string("urn:kt43x:recorder:") + model_name(m.model) + ":" + serial_digits(m);
}

// Writes the digest as base64url without padding, as the "ni" scheme wants it. The input must be
// hex digits in pairs; a single digit left at the end is ignored.
std::string sha256_uri(std::string_view sha256Hex) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::vector<unsigned> bytes;
    for (std::size_t i = 0; i + 1 < sha256Hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned>(hex_value(sha256Hex[i]) << 4 | hex_value(sha256Hex[i + 1])));
    std::string text = "ni:///sha-256;";
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        // Up to three bytes are packed to the left of 24 bits and cut into six-bit digits, n bytes
        // giving n + 1 digits. A 32-byte digest makes ten full groups and one of two bytes, so 40
        // + 3 = 43 characters.
        unsigned group = bytes[i] << 16;
        if (n > 1) group |= bytes[i + 1] << 8;
        if (n > 2) group |= bytes[i + 2];
        for (std::size_t k = 0; k <= n; ++k) text += kDigits[group >> (18 - 6 * k) & 63];
    }
    return text;
}

std::string station_time(const DeviceDateTime& t) { return time_text(t, utc_offset_seconds(t)); }

std::string station_offset(const DeviceDateTime& t) { return offset_text(utc_offset_seconds(t)); }

// Takes the offset from localtime_r itself, so an instant in the hour that repeats when daylight
// saving ends still gets its own offset.
std::string station_time(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    const DeviceDateTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
                           local.tm_hour,        local.tm_min,     local.tm_sec};
    return time_text(t, local.tm_gmtoff);
}

// On refusal the reason goes to why, which must therefore point to a string; on success it is left
// untouched.
std::optional<nlohmann::ordered_json> epcis_document(const Mission& m, const EpcisOptions& options,
                                                     std::time_t created, std::string* why) {
    const int count = static_cast<int>(m.records.count());
    if (count == 0) {
        *why = "No Data to Save.";
        return std::nullopt;
    }
    const auto first = datalog::sample_time(m, 0), last = datalog::sample_time(m, count - 1);
    if (!first || !last) {
        *why = "the mission's start stamp is no calendar time, so its samples have no time for EPCIS";
        return std::nullopt;
    }
    // An empty choice means every channel the mission sampled.
    const std::vector<Channel> channels =
        options.channels.empty() ? datalog::sampled_channels(m) : options.channels;

    Json elements = Json::array({mission_element(m, options, channels, *first, *last)});
    append_alarm_elements(elements, m, options, channels);
    if (options.samples) append_sample_elements(elements, m, options, channels);

    // The event is dated at the last sample, and its separate offset member is derived from that
    // same time, so the two agree.
    Json event{{"type", "ObjectEvent"},
               {"eventTime", station_time(*last)},
               {"eventTimeZoneOffset", station_offset(*last)},
               {"epcList", options.epcs},
               {"action", "OBSERVE"},
               {"bizStep", "sensor_reporting"}};
    // Optional places are left out altogether when not given, not written as null.
    if (options.readPoint) event["readPoint"] = {{"id", *options.readPoint}};
    if (options.bizLocation) event["bizLocation"] = {{"id", *options.bizLocation}};
    // Moved because the list can hold an element for each sample; elements must not be used after
    // this.
    event["sensorElementList"] = std::move(elements);

    return Json{{"@context", Json::array({kContext})},
                {"type", "EPCISDocument"},
                {"schemaVersion", "2.0"},
                {"creationDate", station_time(created)},
                {"epcisBody", {{"eventList", Json::array({std::move(event)})}}}};
}

}  // namespace kt43x::epcis
