/*
 * Builds a comparison in one pass through compare(), which takes the missions over, checks them,
 * picks each one's channel and lays its points on a shared minute axis. The result keeps missions
 * and series in the same order, and the other functions rely on that position. values_at() reads
 * the series for a cursor, comparison_rows() merges them into a table that csv_lines() prints, and
 * figures() goes back to the missions themselves. They also rely on the checks made in compare(),
 * so a Comparison should be built there.
 */
#include "comparison.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "datalog_document.h"
#include "link/image_file.h"
#include "report/csv.h"
#include "report/printf.h"

namespace kt43x::comparison {

namespace {

using datalog::Channel;

// The axis' zero under Clock alignment.
constexpr DeviceDateTime kClockZero{2000, 1, 1, 6, 0, 0, 0};

// clock_time() adds the same zero back, so both must count from kClockZero or the axis and its
// labels drift apart.
std::int64_t minutes_since_clock_zero(const DeviceDateTime& t) {
    return minute_number(t) - minute_number(kClockZero);
}

datalog::DatalogOptions options_of(const ComparedMission& c, TemperatureUnit unit) {
    return {unit, c.channel};
}

std::string named(std::size_t index, const ComparedMission& c) {
    return "mission " + std::to_string(index + 1) + " (" + c.label + ")";
}

// The points of one mission on the axis, or why it has none there.
std::optional<ComparedSeries> series_of(const ComparedMission& c, Alignment alignment, TemperatureUnit unit,
                                        std::string* why) {
    const Mission& m = c.mission;
    const auto options = options_of(c, unit);
    const auto& codes = datalog::shown_codes(m, options);
    ComparedSeries s;
    s.sampleRate = m.summary.sampleRate;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int index = static_cast<int>(i);
        // Elapsed needs no start stamp, so a mission without a valid one can still be compared
        // this way.
        if (alignment == Alignment::Elapsed) {
            // The offset keeps a point's number counted from the mission start: with a rate of 10
            // and an offset of 100, the first kept point lies at minute 1000, not 0.
            const auto number = static_cast<std::int64_t>(m.records.offset + i);
            s.minutes.push_back(static_cast<double>(std::int64_t{s.sampleRate} * number));
        } else if (const auto t = datalog::sample_time(m, index)) {
            s.minutes.push_back(static_cast<double>(minutes_since_clock_zero(*t)));
        } else {
            *why = m.summary.start
                       ? " runs past the year 9999, so its points have no clock time"
                       : " has a start stamp that is no calendar time, so its points have no clock time";
            return std::nullopt;
        }
        s.values.push_back(datalog::shown_value(m, options, codes[i]));
    }
    return s;
}

}  // namespace

std::optional<Channel> compared_channel(const Mission& m) {
    if (m.records.count() == 0) return std::nullopt;
    if (m.model != RecorderModel::KT431) return Channel::Temperature;
    // The order decides: with temperature off and ADC 2 and ADC 3 on, ADC 2 is compared.
    for (const Channel c : {Channel::Temperature, Channel::Adc1, Channel::Adc2, Channel::Adc3})
        if (datalog::channel_enabled(m.channelEnables, c)) return c;
    return std::nullopt;
}

Mission mission_of_image(const DeviceMemoryImage& image) {
    return datalog::decode_datalog(image, detect_model(memory_page(image, page::kAnalog)));
}

std::optional<Mission> mission_of_image_file(const std::string& path, std::string* why) {
    DeviceMemoryImage image{};
    if (load_image_file(path, image, why) != 0) return std::nullopt;
    return mission_of_image(image);
}

std::string mission_label(const Mission& m) {
    const auto& start = m.summary.start;
    return serial_digits(m) + " " + (start ? report::MinuteText(*start) : std::string("---------- --:--"));
}

std::optional<Comparison> compare(std::vector<Mission> missions, Alignment alignment, TemperatureUnit unit,
                                  std::optional<int> thresholdsOf, std::string* why) {
    // A caller may pass a null why, so the reason is stored only when there is a place for it.
    const auto refuse = [&](const std::string& text) -> std::optional<Comparison> {
        if (why) *why = text;
        return std::nullopt;
    };
    const int count = static_cast<int>(missions.size());
    if (count < kFewestMissions || count > kMostMissions)
        return refuse("a comparison takes " + std::to_string(kFewestMissions) + " to " +
                      std::to_string(kMostMissions) + " missions, not " + std::to_string(count));
    // The index counts from 0 but the message from 1: index 3 with three missions reads "mission 1
    // to 3, not 4".
    if (thresholdsOf && (*thresholdsOf < 0 || *thresholdsOf >= count))
        return refuse("the thresholds are of mission 1 to " + std::to_string(count) + ", not " +
                      std::to_string(*thresholdsOf + 1));
    Comparison c;
    c.alignment = alignment;
    c.unit = unit;
    for (std::size_t i = 0; i < missions.size(); ++i) {
        // The mission is moved out of missions[i], so everything below uses compared. The label is
        // set first because the refusals name the mission by it.
        ComparedMission compared{std::move(missions[i]), Channel::Temperature, {}};
        compared.label = mission_label(compared.mission);
        const auto channel = compared_channel(compared.mission);
        if (!channel) return refuse(named(i, compared) + " holds no samples");
        // A rate of 0 would put every point at one time.
        if (compared.mission.summary.sampleRate <= 0)
            return refuse(named(i, compared) + " has no sample rate");
        compared.channel = *channel;
        // options_of() reads the channel, so this has to follow its assignment.
        const bool volts = datalog::shows_volts(compared.mission, options_of(compared, unit));
        if (i == 0) c.volts = volts;
        // The first mission sets the kind and cannot fail this test, so missions.front() exists
        // whenever the message is built.
        if (volts != c.volts)
            return refuse(named(i, compared) + (volts ? " holds volts" : " holds temperatures") + " and " +
                          named(0, c.missions.front()) + (c.volts ? " volts" : " temperatures") +
                          ": a comparison shows one kind of value");
        // series_of() writes its reason without a null check, so it gets a local string instead of
        // why.
        std::string after;
        auto series = series_of(compared, alignment, unit, &after);
        if (!series) return refuse(named(i, compared) + after);
        c.series.push_back(std::move(*series));
        c.missions.push_back(std::move(compared));
    }
    if (thresholdsOf) {
        // No mission is skipped above, since a bad one ends the comparison, so the caller's index
        // still fits.
        const ComparedMission& chosen = c.missions[static_cast<std::size_t>(*thresholdsOf)];
        c.thresholds = datalog::datalog_series(chosen.mission, options_of(chosen, unit)).lines;
        c.thresholdsOf = thresholdsOf;
    }
    return c;
}

std::optional<DeviceDateTime> clock_time(std::int64_t minutes) { return minutes_after(kClockZero, minutes); }

std::vector<std::optional<double>> values_at(const Comparison& c, double minutes) {
    std::vector<std::optional<double>> values;
    for (const ComparedSeries& s : c.series) {
        // The binary search needs ascending minutes; after is the first point at or beyond the
        // cursor, and the one before it is the only other candidate.
        const auto after = std::lower_bound(s.minutes.begin(), s.minutes.end(), minutes);
        std::optional<std::size_t> nearest;
        if (after != s.minutes.end()) nearest = static_cast<std::size_t>(after - s.minutes.begin());
        // The earlier point wins a tie.
        if (after != s.minutes.begin() &&
            (after == s.minutes.end() || minutes - *(after - 1) <= *after - minutes))
            nearest = static_cast<std::size_t>(after - s.minutes.begin() - 1);
        // With a rate of 10 and points at 0 and 10, a cursor at 5 takes the point at 0, and one at
        // 16 finds nothing, being 6 away with 5 allowed. Dividing by 2.0 keeps the half minute of
        // odd rates.
        if (nearest && std::abs(s.minutes[*nearest] - minutes) <= s.sampleRate / 2.0)
            values.push_back(s.values[*nearest]);
        else
            values.push_back(std::nullopt);
    }
    return values;
}

std::vector<datalog::Statistics> figures(const Comparison& c) {
    std::vector<datalog::Statistics> all;
    for (const ComparedMission& m : c.missions) {
        const int last = static_cast<int>(m.mission.records.count()) - 1;
        // compare() took only missions with samples, so there are figures.
        all.push_back(*datalog::shown_statistics(m.mission, options_of(m, c.unit), 0, last));
    }
    return all;
}

std::vector<std::string> figures_lines(const Comparison& c,
                                       const std::vector<std::optional<report::ReadingSeal>>& seals) {
    const auto all = figures(c);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < c.missions.size(); ++i) {
        lines.push_back(std::to_string(i + 1) + ". " + c.missions[i].label);
        for (const auto& line :
             datalog::statistics_lines(c.missions[i].mission, options_of(c.missions[i], c.unit), all[i]))
            lines.push_back("     " + line);
        // seals may be shorter than the missions or hold gaps; such missions print no signatures.
        if (i < seals.size() && seals[i] && !seals[i]->signatures.empty()) {
            lines.push_back("     Signatures:");
            for (const auto& signature : seals[i]->signatures) lines.push_back("       " + signature);
            lines.push_back("     " + report::SealHashLine(*seals[i]));
        }
        lines.push_back(" ");
    }
    return lines;
}

std::vector<ComparisonRow> comparison_rows(const Comparison& c) {
    // The ordered map merges equal times and sorts them, so missions with different rates
    // interleave in one table.
    std::map<std::int64_t, std::vector<std::optional<double>>> rows;
    for (std::size_t i = 0; i < c.series.size(); ++i) {
        const ComparedSeries& s = c.series[i];
        for (std::size_t p = 0; p < s.minutes.size(); ++p) {
            // The minutes were made from whole numbers, so the cast drops nothing and equal times
            // meet in one row.
            auto& row = rows[static_cast<std::int64_t>(s.minutes[p])];
            // Widens a new row with empty cells; on a row another mission began it changes
            // nothing.
            row.resize(c.series.size());
            row[i] = s.values[p];
        }
    }
    std::vector<ComparisonRow> table;
    table.reserve(rows.size());
    for (auto& [minutes, values] : rows) table.push_back({minutes, std::move(values)});
    return table;
}

std::vector<std::string> csv_lines(const Comparison& c) {
    std::vector<std::string> header{c.alignment == Alignment::Clock ? "Time" : "Minutes"};
    for (const ComparedMission& m : c.missions) header.push_back(m.label);
    const char* number = c.volts ? "%.3f" : "%.1f";
    std::vector<std::string> lines{report::CsvRow(header)};
    for (const ComparisonRow& row : comparison_rows(c)) {
        // The dereference rests on compare() having refused Clock missions with a point that has
        // no time.
        std::vector<std::string> cells{c.alignment == Alignment::Clock
                                           ? report::IsoMinute(*clock_time(row.minutes))
                                           : std::to_string(row.minutes)};
        for (const auto& value : row.values) cells.push_back(value ? report::Printf(number, *value) : "");
        lines.push_back(report::CsvRow(cells));
    }
    return lines;
}

}  // namespace kt43x::comparison
