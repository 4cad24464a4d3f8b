/*
 * Turns a mission and the state of its graph into the labels under the graph and the lines of the
 * printed report. cursor_readouts writes the labels and leaves matching texts in StoredTexts;
 * report_lines later reads them back, so the report repeats what the labels last showed instead of
 * working out the cursor again. The caller owns StoredTexts and must keep it between the two
 * calls. Statistics and table rows are calculated afresh from the mission.
 */
#include "datalog_texts.h"

#include <deque>

#include "datalog_stats.h"
#include "report/printf.h"

namespace kt43x::datalog {

namespace {

constexpr const char* kDashedStamp = "--/--/---- --:--:----";

}  // namespace

std::string stamp_text(const Mission& m, int index) {
    const auto t = sample_time(m, index);
    return t ? timestamp_text_12h(*t) : kDashedStamp;
}

// Has three outcomes: placeholders for fewer than two samples, a range without a cursor, and full
// read-outs. The first returns before touching stored, so stored keeps its earlier contents; the
// other two rewrite everything in it except highest and lowest.
CursorLabels cursor_readouts(const Mission& m, const DatalogOptions& options, const ShownPoints& shown,
                             StoredTexts& stored) {
    const bool voltage = shows_volts(m, options);
    const char* caption = voltage ? "Voltage: " : "Temp: ";
    if (m.summary.samples < 2)
        return CursorLabels{
            caption + report::Printf(voltage ? "-.--- %c" : "--.- %c", value_letter(m, options)),
            "Date Time: --/--/---- --:--:----", "Sample: ----",
            "Start: --/--/-- --:----  End: --/--/-- --:----"};
    CursorLabels labels;
    // The range shows at once, not only once the pointer has touched the graph.
    if (shown.first >= 0) {
        // The two trailing spaces separate the halves of the range label, and they are stored with
        // the text, so they reach the report's line as well.
        stored.start = stamp_text(m, shown.first) + "  ";
        stored.end = stamp_text(m, shown.last);
        labels.range = "Start: " + stored.start + "End: " + stored.end;
    } else {
        stored.start = stored.end = "";
        labels.range = "Start: --/--/-- --:--    End: --/--/-- --:--  ";
    }
    stored.cursorPlaced = shown.cursorValid;
    if (!shown.cursorValid) {
        // Clearing these keeps an earlier cursor's texts out of the report once the cursor is
        // gone.
        stored.cursorValue = stored.cursorDateTime = "";
        stored.cursorSample = 0;
        return {std::string(caption) + "----", "Date Time: --/--/--  --:--", "Sample: ----", labels.range};
    }
    labels.value = voltage ? report::Printf("Voltage: %3.3f %c", shown.cursorValue, 'V')
                           : report::Printf("Temp: %3.1f %c", shown.cursorValue, unit_letter(options.unit));
    // Cuts the caption off at its colon, whichever caption was used: "Temp: 23.5 F" leaves "23.5
    // F".
    stored.cursorValue = labels.value.substr(labels.value.find(": ") + 2);
    labels.dateTime = "Date Time: " + stamp_text(m, shown.cursorIndex);
    // "Date Time:" is 10 characters long, so the stored text keeps the space after the colon.
    // Changing the caption means changing this number.
    stored.cursorDateTime = labels.dateTime.substr(10);
    stored.cursorSample = sample_number(m, shown.cursorIndex);
    // Left-aligned and padded to six places, so 42 becomes "42" and four spaces.
    labels.sample = report::Printf("Sample: %-6lu", static_cast<unsigned long>(stored.cursorSample));
    return labels;
}

std::string highest_text(double value, char letter) {
    return report::Printf("Highest: %3.1f %c", value, letter);
}
std::string lowest_text(double value, char letter) {
    return report::Printf("Lowest: %3.1f %c", value, letter);
}

namespace {

// Hands the stored texts to the shared status block as its cursor and value lines. Only the sample
// number needs the cursorPlaced test, since its empty state is 0 and would print as a number; the
// other texts are simply empty.
std::vector<std::string> status_lines_of(const Mission& m, const StoredTexts& s,
                                         const report::ReportOptions& o) {
    StatusWording wording{.dateTime = "Date Time", .noStamp = kDashedStamp};
    // Nothing to name before the first cursor was placed.
    wording.cursorLines = {
        "Cursor Sample: " +
            (s.cursorPlaced ? report::Printf("%-6lu", static_cast<unsigned long>(s.cursorSample)) : ""),
        "Start Date Time: " + s.start + "  End Date Time: " + s.end, "Cursor Date Time: " + s.cursorDateTime,
        "Cursor Temperature: " + s.cursorValue};
    wording.valueLines = {"Value in plot, " + s.highest + " " + s.lowest};
    return status_lines(m.summary, o, wording);
}

}  // namespace

// The order of the calls is the order on paper: status, signatures, statistics, HACCP block,
// table. Each entry of plottedIndices must be a valid index into the shown codes, as the table
// looks them up unchecked.
std::vector<std::string> report_lines(const Mission& m, const DatalogOptions& options,
                                      const StoredTexts& stored, const report::ReportOptions& choices,
                                      const std::optional<report::HaccpInfo>& haccp,
                                      const std::vector<int>& plottedIndices,
                                      const std::optional<report::ReadingSeal>& seal) {
    std::deque<std::string> lines{"", "*** Device Temperature DataLog ***"};
    report::AppendStatusBlock(lines, status_lines_of(m, stored, choices));
    report::AppendSignatureBlock(lines, seal);
    // The statistics run over every point from the front index to the back one, so plottedIndices
    // must be in ascending order, and points missing between them still count.
    if (choices.statistics && !plottedIndices.empty())
        if (const auto s = shown_statistics(m, options, plottedIndices.front(), plottedIndices.back())) {
            lines.push_back(" ");
            lines.push_back("Statistics of the plotted range:");
            for (auto& line : statistics_lines(m, options, *s)) lines.push_back(std::move(line));
        }
    report::AppendHaccpBlock(lines, haccp);
    if (choices.tabulated) {
        const auto& codes = shown_codes(m, options);
        std::vector<std::string> rows;
        for (int index : plottedIndices) {
            const std::uint32_t number = sample_number(m, index);
            const auto t = sample_time(m, index);
            const std::string stamp =
                t ? report::Printf("%02d/%02d/%d - %02d:%02d:%02d%s", t->month, t->day, t->year,
                                   hour_12(t->hour), t->minute, t->second, t->hour < 12 ? "am" : "pm")
                  : "--/--/---- - --:--:----";
            // Compares mission-wide numbers, not indices: with an offset of 100, index 4 is sample
            // 105. The cursorPlaced test keeps a cleared cursor from marking a row.
            const bool marked = choices.cursorInfo && stored.cursorPlaced && number == stored.cursorSample;
            const double value = shown_value(m, options, codes[static_cast<std::size_t>(index)]);
            rows.push_back(report::Printf("%06lu    ", static_cast<unsigned long>(number)) + stamp +
                           report::Printf("    %3.1f %c  ", value, value_letter(m, options)) +
                           (marked ? "*" : ""));
        }
        report::AppendTabulatedBlock(lines, "Tabulated Temperature Data:",
                                     "Sample              Date - Time             Temperature", rows);
    }
    // The blocks were gathered in a deque, while callers get a vector, so the lines are copied
    // once here.
    return {lines.begin(), lines.end()};
}

}  // namespace kt43x::datalog
