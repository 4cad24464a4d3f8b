/*
 * Words the datalog twice: as the read-outs beside the graph and as the lines of the printed
 * report. CursorReadouts returns the labels and also leaves the range and cursor texts in
 * StoredTexts, and DatalogReportLines prints them from there without working them out again. The
 * labels must therefore be refreshed after a cursor, range or unit change before a report is
 * built. The highest and lowest texts in StoredTexts are read here but not set, so the caller
 * fills them.
 */
#include "datalog_texts.h"

#include <deque>

#include "datalog_stats.h"
#include "report/printf.h"

namespace kt43x::datalog {

namespace {

constexpr const char* kDashedStamp = "--/--/---- --:--:----";

}  // namespace

std::string StampText(const DecodedDatalog& d, int index) {
    const auto t = SampleTime(d, index);
    return t ? timestamp_text_12h(*t) : kDashedStamp;
}

CursorLabels CursorReadouts(const DecodedDatalog& d, const ShownPoints& shown, StoredTexts& stored) {
    const char* caption = d.voltage ? "Voltage: " : "Temp: ";
    if (d.mission.samples < 2)
        return CursorLabels{caption + report::Printf(d.voltage ? "-.--- %c" : "--.- %c", ValueLetter(d)),
                            "Date Time: --/--/---- --:--:----", "Sample: ----",
                            "Start: --/--/-- --:----  End: --/--/-- --:----"};
    CursorLabels labels;
    // The range shows at once, not only once the pointer has touched the graph.
    if (shown.first >= 0) {
        // The two trailing spaces separate this text from "End:" in the range label and go into
        // the report's start line as well.
        stored.start = StampText(d, shown.first) + "  ";
        stored.end = StampText(d, shown.last);
        labels.range = "Start: " + stored.start + "End: " + stored.end;
    } else {
        stored.start = stored.end = "";
        labels.range = "Start: --/--/-- --:--    End: --/--/-- --:--  ";
    }
    stored.cursorPlaced = shown.cursorValid;
    if (!shown.cursorValid) {
        // Without a cursor the old cursor texts are emptied, so a later report cannot name a
        // position that is gone; the range stays.
        stored.cursorValue = stored.cursorDateTime = "";
        stored.cursorSample = 0;
        return {std::string(caption) + "----", "Date Time: --/--/--  --:--", "Sample: ----", labels.range};
    }
    labels.value = d.voltage ? report::Printf("Voltage: %3.3f %c", shown.cursorValue, 'V')
                             : report::Printf("Temp: %3.1f %c", shown.cursorValue, d.unit);
    // Keeps what follows the caption: "Temp: 21.5 C" is stored as "21.5 C", since the report puts
    // its own caption before it.
    stored.cursorValue = labels.value.substr(labels.value.find(": ") + 2);
    labels.dateTime = "Date Time: " + StampText(d, shown.cursorIndex);
    // "Date Time:" is 10 characters long, so the stored text keeps the space after the colon.
    stored.cursorDateTime = labels.dateTime.substr(10);
    stored.cursorSample = SampleNumber(d, shown.cursorIndex);
    labels.sample = report::Printf("Sample: %-6lu", static_cast<unsigned long>(stored.cursorSample));
    return labels;
}

std::string HighestText(double value, char letter) {
    return report::Printf("Highest: %3.1f %c", value, letter);
}
std::string LowestText(double value, char letter) {
    return report::Printf("Lowest: %3.1f %c", value, letter);
}

namespace {

std::vector<std::string> StatusLines(const DecodedDatalog& d, const StoredTexts& s,
                                     const report::ReportOptions& o) {
    StatusWording wording{.dateTime = "Date Time", .noStamp = kDashedStamp};
    // Nothing to name before the first cursor was placed.
    wording.cursorLines = {
        "Cursor Sample: " +
            (s.cursorPlaced ? report::Printf("%-6lu", static_cast<unsigned long>(s.cursorSample)) : ""),
        "Start Date Time: " + s.start + "  End Date Time: " + s.end, "Cursor Date Time: " + s.cursorDateTime,
        "Cursor Temperature: " + s.cursorValue};
    wording.valueLines = {"Value in plot, " + s.highest + " " + s.lowest};
    return status_lines(d.mission, o, wording);
}

}  // namespace

std::vector<std::string> DatalogReportLines(const DecodedDatalog& d, const StoredTexts& stored,
                                            const report::ReportOptions& options,
                                            const std::optional<report::HaccpInfo>& haccp,
                                            const std::vector<int>& plottedIndices) {
    std::deque<std::string> lines{"", "*** Device Temperature DataLog ***"};
    report::AppendStatusBlock(lines, StatusLines(d, stored, options));
    // The statistics cover every sample from the first plotted index to the last, even those the
    // list skips, so the indices must ascend. The empty check comes first because front and back
    // need an element.
    if (options.statistics && !plottedIndices.empty())
        if (const auto s = ShownStatistics(d, plottedIndices.front(), plottedIndices.back())) {
            lines.push_back(" ");
            lines.push_back("Statistics of the plotted range:");
            for (auto& line : StatisticsLines(d, *s)) lines.push_back(std::move(line));
        }
    report::AppendHaccpBlock(lines, haccp);
    if (options.tabulated) {
        std::vector<std::string> rows;
        for (int index : plottedIndices) {
            const std::uint32_t number = SampleNumber(d, index);
            const auto t = SampleTime(d, index);
            // Noon counts as pm and midnight as am; a sample without a time gets dashes and keeps
            // its row.
            const std::string stamp =
                t ? report::Printf("%02d/%02d/%d - %02d:%02d:%02d%s", t->month, t->day, t->year,
                                   hour_12(t->hour), t->minute, t->second, t->hour < 12 ? "am" : "pm")
                  : "--/--/---- - --:--:----";
            // The cursor is matched by sample number, not by index. cursorPlaced is needed too,
            // because cursorSample is also set to 0 when there is no cursor.
            const bool marked = options.cursorInfo && stored.cursorPlaced && number == stored.cursorSample;
            rows.push_back(report::Printf("%06lu    ", static_cast<unsigned long>(number)) + stamp +
                           report::Printf("    %3.1f %c  ", d.values[index], ValueLetter(d)) +
                           (marked ? "*" : ""));
        }
        report::AppendTabulatedBlock(lines, "Tabulated Temperature Data:",
                                     "Sample              Date - Time             Temperature", rows);
    }
    return {lines.begin(), lines.end()};
}

}  // namespace kt43x::datalog
