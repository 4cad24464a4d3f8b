/*
 * Turns raw histogram pages into counts, bin edges, status lines, export files and report lines,
 * and queues the reads that supply them. HistogramReads::queue starts a set of reads; once done()
 * holds, summary() and counts() decode the stored pages for a HistogramState, from which the
 * export and report functions build their text. The source in that state switches between
 * temperature and voltage edges, so it must be the one the counts were read for.
 */
#include "histogram_control.h"

#include "pages/alarmlog/alarm_log.h"
#include "report/csv.h"
#include "report/printf.h"

namespace kt43x {

namespace {

bool adc(const HistogramState& s) { return s.source == HistogramSource::Adc1; }

// The edges as the export file and the table label them: volts for ADC channel 1.
std::string edge_label(const HistogramState& s, int bin, const char* temperature, const char* volts) {
    // The caller picks the formats, and both edges and the unit letter are passed to whichever is
    // used; a format with two placeholders, as the export has, leaves the letter unused, as printf
    // allows.
    const BinEdges e = adc(s) ? voltage_bin_edges(bin) : temperature_bin_edges(bin, s.unit);
    return adc(s) ? report::Printf(volts, e.lower, e.upper, 'V')
                  : report::Printf(temperature, e.lower, e.upper, s.unit);
}

}  // namespace

BinEdges temperature_bin_edges(int bin, char unit) {
    const double lower = oscope::kFirstBinCelsius + oscope::kBinCelsius * bin;
    // Neighbouring bins do not touch: bin 30 ends at 21.5 C and bin 31 starts at 22.0 C. The edges
    // are converted after the width is added, so in Fahrenheit bin 30 is 68.0 to 70.7.
    const double upper = lower + (bin < 62 ? 1.5 : 1.0);
    if (unit != 'F') return {lower, upper};
    return {celsius_to_fahrenheit(lower), celsius_to_fahrenheit(upper)};
}

BinEdges voltage_bin_edges(int bin) { return {oscope::kBinVolts * bin, oscope::kBinVolts * bin + 0.024}; }

HistogramCounts decode_histogram(std::span<const std::uint8_t> bytes) {
    HistogramCounts counts{};
    // Each count is two bytes, low byte first: 0x34, 0x12 gives 4660. Input shorter than 128 bytes
    // leaves the remaining counts at 0, and an odd last byte is ignored.
    for (std::size_t i = 0; i < counts.size() && 2 * i + 1 < bytes.size(); ++i)
        counts[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return counts;
}

HistogramStatus placeholder_status(char unit, HistogramSource source) {
    if (source == HistogramSource::Adc1) return {"Voltage Bin: -.--- to -.--- V", "Samples: ----"};
    return {report::Printf("Temperature Bin: --.- to --.- %c", unit), "Samples: ----"};
}

HistogramStatus cursor_status(int bin, double count, char unit, HistogramSource source) {
    HistogramStatus status;
    if (source == HistogramSource::Adc1) {
        const BinEdges e = voltage_bin_edges(bin);
        status.bin = report::Printf("Voltage Bin: %3.3f to %3.3f %c", e.lower, e.upper, 'V');
    } else {
        const BinEdges e = temperature_bin_edges(bin, unit);
        status.bin = report::Printf("Temperature Bin: %3.1f to %3.1f %c", e.lower, e.upper, unit);
    }
    status.samples = report::Printf("Samples: %1.f", count);
    return status;
}

std::string serial_line(const std::string& serial) { return "Serial Number: " + serial; }

std::vector<std::string> histogram_csv_lines(const HistogramState& s) {
    std::vector<std::string> lines{report::CsvRow({"Bin", "From", "To", "Unit", "Samples"})};
    for (int bin = 0; bin < kWrittenBins; ++bin) {
        const BinEdges e = adc(s) ? voltage_bin_edges(bin) : temperature_bin_edges(bin, s.unit);
        const char* edge = adc(s) ? "%.3f" : "%.1f";
        lines.push_back(
            report::CsvRow({std::to_string(bin), report::Printf(edge, e.lower), report::Printf(edge, e.upper),
                            std::string(1, adc(s) ? 'V' : s.unit), std::to_string(s.counts[bin])}));
    }
    return lines;
}

std::vector<std::string> histogram_export_lines(const HistogramState& s) {
    const MissionSummary& m = s.summary;
    std::vector<std::string> lines;
    // The thresholds and the unit letter stay in the temperature unit even when the bins are
    // volts. User memory is appended outside the format, so a percent sign in it is taken as text.
    lines.push_back(report::Printf("%d,%d,%s,%.1f,%.1f,%d,%d,%c,", kWrittenBins, m.sampleRate,
                                   m.rawStart.c_str(), temperature_in(m.lowCode, s.unit),
                                   temperature_in(m.highCode, s.unit), m.lowAlarm ? 1 : 0,
                                   m.highAlarm ? 1 : 0, s.unit) +
                    m.userMemory);
    for (int bin = 0; bin < kWrittenBins; ++bin)
        lines.push_back(edge_label(s, bin, "%.1f, / %.1f", "%.3f, / %.3f") +
                        report::Printf(" %d", s.counts[bin]));
    return lines;
}

std::deque<std::string> histogram_report_lines(const HistogramState& s, const report::ReportOptions& options,
                                               const std::optional<report::HaccpInfo>& haccp,
                                               const std::vector<HistogramRecord>& records) {
    const char* subject = adc(s) ? "ADC Channel 1" : "Temperature";
    std::deque<std::string> lines = {"", std::string("*** Device ") + subject + " Histogram ***", ""};
    const StatusWording wording{
        "Date/Time",
        {"Cursor " + s.cursorText.samples,
         std::string(adc(s) ? "Cursor Voltage: " : "Cursor Temperature: ") + s.cursorText.bin}};
    const auto status = status_lines(s.summary, options, wording);
    if (!status.empty()) lines.push_back(" ");
    report::AppendStatusBlock(lines, status);
    report::AppendHaccpBlock(lines, haccp);
    if (!options.tabulated) return lines;
    std::vector<std::string> rows;
    // The rows follow the graph's point table rather than s.counts, so the report lists the bins
    // the graph holds.
    for (const HistogramRecord& r : records) {
        const bool marked = options.cursorInfo && r.bin == s.cursorBin;
        rows.push_back(edge_label(s, r.bin, "% 3.1f / % 3.1f %c", "% 3.3f / % 3.3f %c") +
                       report::Printf("                  % 1.f     ", r.value) + (marked ? "*" : ""));
    }
    report::AppendTabulatedBlock(
        lines, std::string("Tabulated ") + subject + " Histogram Data:",
        adc(s) ? "Voltage                  Samples" : "Temperature              Samples", rows);
    return lines;
}

bool HistogramReads::queue(CommandQueue& queue, HistogramSource source, RecorderModel model) {
    const bool temperature = source == HistogramSource::Temperature;
    model_ = model;
    // Built anew for each call, so the page ranges fit this model and source.
    alarmLog_ = PageRead(page::kAlarmLogFirst, temperature_alarm_last_page(model));
    histogram_ = PageRead(temperature ? page::kHistogramFirst : page::kAnalogHistogramFirst,
                          temperature ? page::kHistogramLast : page::kAnalogHistogramLast);
    registers_.queue(queue);
    if (model == RecorderModel::KT431) channels_.queue(queue);
    userMemory_.queue(queue);
    serial_.queue(queue);
    alarmLog_.queue(queue);
    // The histogram goes last because idle, pending and done look at it alone; its completion
    // stands for the whole set only while the queue serves requests in order.
    return histogram_.queue(queue);
}

int HistogramReads::progress() const {
    const int arrived = histogram_.last_arrived();
    return arrived < histogram_.first() ? 0 : arrived - histogram_.first() + 1;
}

MissionSummary HistogramReads::summary() const {
    // A KT430 never queues the channel page, so its enables are taken as 0 rather than decoded
    // from a page that was not read.
    const std::uint8_t enables = model_ == RecorderModel::KT431 ? channel_enables(channels_.page()) : 0;
    const MissionSummary read =
        decode_mission_summary(registers_.page(), enables, userMemory_.page(), serial_.page());
    // The alarm log is decoded with the help of the summary, so the summary has to be decoded
    // first and is amended afterwards.
    return with_logged_alarms(read, alarm_lists(alarmLog_.bytes(), model_, read));
}

}  // namespace kt43x
