/*
 * Builds the spreadsheet form of a datalog, a histogram, an alarm log and a comparison of
 * missions. Each builder fills a data sheet, then a Summary sheet with a row per mission, and
 * apart from the alarm log a chart that names its data by column index in the data sheet. Moving a
 * data column therefore means changing the chart's indexes too. Values are rounded to the decimals
 * they show, and what is unknown becomes a default cell so that later columns keep their place.
 */
#include "mission_workbooks.h"

#include <cmath>

#include "alarm_log_document.h"
#include "datalog_stats.h"
#include "link/utf8_text.h"

namespace kt43x {

namespace {

using report::NumberFormat;
using report::Workbook;
using report::WorkbookCell;
using report::WorkbookChart;
using report::WorkbookSheet;

constexpr const char* kClockTitle = "Date and time (recorder's clock)";

// The decimals here and the scale in shown() belong together: 1000 for three decimals, 10 for one.
// Changing one alone would make a cell hold a number other than the one it shows.
NumberFormat value_format(bool volts) {
    return volts ? NumberFormat::ThreeDecimals : NumberFormat::OneDecimal;
}

WorkbookCell number(double v, NumberFormat format = NumberFormat::General) { return {v, format}; }
WorkbookCell text(std::string t) { return {std::move(t), NumberFormat::General}; }
WorkbookCell truth(bool b) {
    WorkbookCell cell;
    // Naming the type stores the flag as a bool, leaving no choice to implicit conversion.
    cell.value.emplace<bool>(b);
    return cell;
}
WorkbookCell when(const std::optional<DeviceDateTime>& t) {
    if (!t) return {};
    return {*t, NumberFormat::DateTime};
}

// A point as the CSV writes it: to its decimals, so the cell holds the number it shows.
WorkbookCell shown(double v, bool volts) {
    // 0.0244 V becomes 0.024, and 21.47 degrees become 21.5.
    const double scale = volts ? 1000.0 : 10.0;
    return number(std::round(v * scale) / scale, value_format(volts));
}

// The titles must match summary_row cell for cell: twelve for the mission, then twelve more when
// statistics are wanted.
std::vector<std::string> summary_header(bool statistics) {
    std::vector<std::string> header{"Mission",           "Model",           "Serial Number", "Start",
                                    "Sample Rate (min)", "Mission Samples", "Unit",          "Low Threshold",
                                    "High Threshold",    "High Alarm",      "Low Alarm",     "User Memory"};
    if (statistics)
        header.insert(header.end(),
                      {"Samples", "First", "Last", "Minimum", "Minimum At", "Maximum", "Maximum At", "Mean",
                       "Standard Deviation", "MKT", "Minutes Above High", "Minutes Below Low"});
    return header;
}

// One mission's row: its own figures, then the statistics of the points shown (those of `stats`).
std::vector<WorkbookCell> summary_row(const Mission& m, const datalog::DatalogOptions& o,
                                      const std::optional<datalog::Statistics>& s) {
    const bool volts = datalog::shows_volts(m, o);
    const NumberFormat f = value_format(volts);
    const datalog::ThresholdLines lines = datalog::datalog_series(m, o).lines;
    const MissionSummary& summary = m.summary;
    // An analog channel leaves both alarm cells blank rather than false, as false would read as an
    // alarm that was checked and found clear.
    std::vector<WorkbookCell> row{
        text(comparison::mission_label(m)), text(model_name(m.model)), text(serial_digits(m)),
        when(summary.start), number(summary.sampleRate), number(summary.samples),
        text(std::string(1, datalog::value_letter(m, o))), number(lines.low, f), number(lines.high, f),
        // The alarms are of the temperature thresholds, as `stats` has them.
        volts ? WorkbookCell{} : truth(high_alarm_set(summary)),
        volts ? WorkbookCell{} : truth(low_alarm_set(summary)), text(latin1_to_utf8(summary.userMemory))};
    // The row ends after its twelve mission cells, which fits the header made without statistics;
    // under the longer header the remaining columns stay unfilled.
    if (!s) return row;
    // The statistics give sample indexes, which are turned into times here; a sample without a
    // time leaves its cell blank.
    const auto at = [&](int index) { return when(datalog::sample_time(m, index)); };
    // The mean kinetic temperature and the minutes beyond the thresholds may be absent. A blank
    // cell stands in for each, as a 0 would pass for a measured result.
    const auto optional_number = [](const auto& v, NumberFormat format) {
        return v ? number(static_cast<double>(*v), format) : WorkbookCell{};
    };
    row.insert(row.end(),
               {number(s->count), at(s->first), at(s->last), number(s->minimum, f), at(s->minimumAt),
                number(s->maximum, f), at(s->maximumAt), number(s->mean, f), number(s->standardDeviation, f),
                optional_number(s->meanKinetic, f), optional_number(s->minutesAbove, NumberFormat::General),
                optional_number(s->minutesBelow, NumberFormat::General)});
    return row;
}

WorkbookSheet summary_sheet(bool statistics) { return {"Summary", summary_header(statistics), {}}; }

// The last index is included, so 10 records give 0 to 9.
std::optional<datalog::Statistics> all_points(const Mission& m, const datalog::DatalogOptions& o) {
    return datalog::shown_statistics(m, o, 0, static_cast<int>(m.records.count()) - 1);
}

}  // namespace

std::optional<Workbook> datalog_workbook(const Mission& m, const datalog::DatalogOptions& options) {
    const auto& codes = datalog::shown_codes(m, options);
    // A channel without samples gives no workbook at all, so callers have to test the result
    // before using it.
    if (codes.empty()) return std::nullopt;
    const bool volts = datalog::shows_volts(m, options);
    WorkbookSheet data{"Datalog",
                       volts
                           ? std::vector<std::string>{"Sample", "Time", "Voltage (V)"}
                           : std::vector<std::string>{"Sample", "Time", "Temperature (C)", "Temperature (F)"},
                       {}};
    // One sample without a time turns this false for good. The chart then runs over the sample
    // numbers in column 0 instead of the times in column 1, where a point would have no position.
    bool timed = true;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int index = static_cast<int>(i);
        const auto t = datalog::sample_time(m, index);
        timed = timed && t.has_value();
        std::vector<WorkbookCell> row{number(datalog::sample_number(m, index)), when(t)};
        if (volts) {
            row.push_back(shown(analog_volts(codes[i]), true));
        } else {
            // Both units are written whatever the options say; the chosen unit decides only which
            // column the chart draws and the unit of the summary row.
            row.push_back(shown(temperature_in(codes[i], TemperatureUnit::Celsius), false));
            row.push_back(shown(temperature_in(codes[i], TemperatureUnit::Fahrenheit), false));
        }
        data.rows.push_back(std::move(row));
    }
    const datalog::DatalogSeries series = datalog::datalog_series(m, options);
    WorkbookChart chart;
    chart.title = "Datalog " + comparison::mission_label(m);
    chart.xColumn = timed ? 1 : 0;
    chart.xTitle = timed ? kClockTitle : "Sample";
    chart.xFormat = timed ? NumberFormat::DateTime : NumberFormat::General;
    chart.yTitle = series.yUnits;
    chart.yFormat = value_format(volts);
    // Columns count from 0: 2 is the voltage or the Celsius column, 3 the Fahrenheit one.
    chart.valueColumns = {volts || options.unit == TemperatureUnit::Celsius ? 2 : 3};
    WorkbookSheet summary = summary_sheet(true);
    summary.rows.push_back(summary_row(m, options, all_points(m, options)));
    return Workbook{{std::move(data), std::move(summary)}, std::move(chart)};
}

Workbook histogram_workbook(const Mission& m, const HistogramOptions& options) {
    // Stands in for a histogram the mission does not hold, so the sheet still lists the bins, with
    // 0 samples each. It is static so that the pointer below stays valid and the zeros are made
    // once.
    static const HistogramCounts kNone{};
    const HistogramCounts* counts = histogram_counts(m, options.source);
    if (!counts) counts = &kNone;
    const bool volts = options.source == HistogramSource::Adc1;
    WorkbookSheet data{"Histogram", {"Bin", "From", "To", "Unit", "Samples"}, {}};
    for (int bin = 0; bin < kWrittenBins; ++bin) {
        // The unit option applies to temperature bins only; voltage edges do not depend on it.
        const BinEdges e = volts ? voltage_bin_edges(bin) : temperature_bin_edges(bin, options.unit);
        data.rows.push_back({number(bin), shown(e.lower, volts), shown(e.upper, volts),
                             text(std::string(1, volts ? 'V' : unit_letter(options.unit))),
                             number((*counts)[static_cast<std::size_t>(bin)])});
    }
    WorkbookChart chart;
    chart.kind = WorkbookChart::Kind::Column;
    chart.title = "Histogram " + comparison::mission_label(m);
    // Columns are placed by "From", the lower edge of the bin, and their height is column 4,
    // "Samples".
    chart.xColumn = 1;
    chart.xTitle = histogram_x_title(options);
    chart.xFormat = value_format(volts);
    chart.yTitle = "Samples";
    chart.valueColumns = {4};
    WorkbookSheet summary = summary_sheet(false);
    // The row describes the temperature channel whichever histogram is charted. Passing no
    // statistics goes with the shorter header chosen above.
    summary.rows.push_back(summary_row(m, {options.unit, datalog::Channel::Temperature}, std::nullopt));
    return {{std::move(data), std::move(summary)}, std::move(chart)};
}

Workbook alarm_workbook(const Mission& m, TemperatureUnit unit) {
    WorkbookSheet data{"Alarms", {"List", "Alarm", "Time", "Duration (minutes)"}, {}};
    const AlarmLists lists = alarm_lists(m);
    for (std::size_t i = 0; i < lists.size(); ++i)
        for (std::size_t n = 0; n < lists[i].size(); ++n) {
            const AlarmCells& c = lists[i][n];
            // Negative minutes mark an empty entry. The alarm number below still counts it: if the
            // second entry is empty, the third is written as 3.
            if (c.minutes < 0) continue;
            data.rows.push_back({text(alarm_list_name(i)), number(static_cast<double>(n + 1)), when(c.when),
                                 number(c.minutes)});
        }
    WorkbookSheet summary = summary_sheet(false);
    summary.rows.push_back(summary_row(m, {unit, datalog::Channel::Temperature}, std::nullopt));
    return {{std::move(data), std::move(summary)}, std::nullopt};
}

Workbook comparison_workbook(const comparison::Comparison& c) {
    const bool clock = c.alignment == comparison::Alignment::Clock;
    // The alignment picks the first column, clock times or minutes from the start, and the row
    // cells and the chart's axis below have to follow the same choice.
    WorkbookSheet data{"Comparison", {clock ? "Time" : "Minutes"}, {}};
    for (const auto& m : c.missions) data.header.push_back(m.label);
    for (const comparison::ComparisonRow& r : comparison::comparison_rows(c)) {
        std::vector<WorkbookCell> row{clock ? when(comparison::clock_time(r.minutes))
                                            : number(static_cast<double>(r.minutes))};
        // The values stand in the order of the missions. A mission without a value at this time
        // gets a blank cell, since skipping it would shift later missions under the wrong label.
        for (const auto& value : r.values) row.push_back(value ? shown(*value, c.volts) : WorkbookCell{});
        data.rows.push_back(std::move(row));
    }
    WorkbookChart chart;
    chart.title = "Mission Comparison";
    chart.xColumn = 0;
    chart.xTitle = clock ? kClockTitle : "Minutes from start";
    chart.xFormat = clock ? NumberFormat::DateTime : NumberFormat::General;
    chart.yTitle = c.volts ? "Voltage (V)" : std::string("Temperature (") + unit_letter(c.unit) + ")";
    chart.yFormat = value_format(c.volts);
    // Column 0 holds the time, so mission i is in column i + 1: three missions give 1, 2 and 3.
    for (std::size_t i = 0; i < c.missions.size(); ++i) chart.valueColumns.push_back(static_cast<int>(i + 1));
    WorkbookSheet summary = summary_sheet(true);
    const auto all = comparison::figures(c);
    for (std::size_t i = 0; i < c.missions.size(); ++i)
        summary.rows.push_back(summary_row(c.missions[i].mission, {c.unit, c.missions[i].channel}, all[i]));
    return {{std::move(data), std::move(summary)}, std::move(chart)};
}

}  // namespace kt43x
