/*
 * Queues the page reads, decodes them into a Mission and words its bins as status, export, CSV and
 * report lines. With a known model, queue asks for everything; otherwise the caller waits for the
 * mission pages and then calls queue_log_pages. Once done, decode fills the value. The wording
 * functions stand outside the class and take unit and source with each call, so changing either
 * needs no new read.
 */
#include "histogram_document.h"

#include "alarm_log_document.h"
#include "report/csv.h"
#include "report/printf.h"

namespace kt43x {

namespace {

bool adc(const HistogramOptions& o) { return o.source == HistogramSource::Adc1; }

// The edges as the export file and the table label them: volts for ADC channel 1.
std::string edge_label(const HistogramOptions& o, int bin, const char* temperature, const char* volts) {
    // The formats passed in must suit two doubles and then a character; the export's formats leave
    // the unit letter out.
    const BinEdges e = adc(o) ? voltage_bin_edges(bin) : temperature_bin_edges(bin, o.unit);
    return adc(o) ? report::Printf(volts, e.lower, e.upper, 'V')
                  : report::Printf(temperature, e.lower, e.upper, unit_letter(o.unit));
}

const HistogramCounts& shown_counts(const Mission& m, const HistogramOptions& o) {
    // Static because a reference to it is returned. A source that was not read thus gives a full
    // table of zero counts instead of no rows.
    static const HistogramCounts kNone{};
    const HistogramCounts* counts = histogram_counts(m, o.source);
    return counts ? *counts : kNone;
}

}  // namespace

BinEdges temperature_bin_edges(int bin, TemperatureUnit unit) {
    const double lower = kFirstBinCelsius + kBinCelsius * bin;
    // Worked out in Celsius and converted last, so the width follows the unit: bin 0 is -40.0 to
    // -38.5 C, or -40.0 to -37.3 F. Bin 61 is 82.0 to 83.5 C, and bin 62 is 84.0 to 85.0 C.
    const double upper = lower + (bin < 62 ? 1.5 : 1.0);
    return {in_unit(lower, unit), in_unit(upper, unit)};
}

// Bin 10 runs from 0.320 to 0.344 V, and bin 11 starts at 0.352 V.
BinEdges voltage_bin_edges(int bin) { return {kBinVolts * bin, kBinVolts * bin + 0.024}; }

HistogramCounts decode_histogram(std::span<const std::uint8_t> bytes) {
    HistogramCounts counts{};
    // Each count is two bytes, low byte first: 0x34 0x12 gives 0x1234. A short span leaves the
    // remaining counts zero, an odd last byte is dropped, and bytes past the last bin are ignored.
    for (std::size_t i = 0; i < counts.size() && 2 * i + 1 < bytes.size(); ++i)
        counts[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return counts;
}

HistogramStatus placeholder_status(const HistogramOptions& o) {
    if (adc(o)) return {"Voltage Bin: -.--- to -.--- V", "Samples: ----"};
    return {report::Printf("Temperature Bin: --.- to --.- %c", unit_letter(o.unit)), "Samples: ----"};
}

HistogramStatus cursor_status(int bin, double count, const HistogramOptions& o) {
    HistogramStatus status;
    if (adc(o)) {
        const BinEdges e = voltage_bin_edges(bin);
        status.bin = report::Printf("Voltage Bin: %3.3f to %3.3f %c", e.lower, e.upper, 'V');
    } else {
        const BinEdges e = temperature_bin_edges(bin, o.unit);
        status.bin =
            report::Printf("Temperature Bin: %3.1f to %3.1f %c", e.lower, e.upper, unit_letter(o.unit));
    }
    // The count comes as a double, and a precision of "." alone prints it without decimals.
    status.samples = report::Printf("Samples: %1.f", count);
    return status;
}

std::string serial_line(const std::string& serial) { return "Serial Number: " + serial; }

const HistogramCounts* histogram_counts(const Mission& m, HistogramSource source) {
    const auto& counts = source == HistogramSource::Adc1 ? m.analogHistogram : m.temperatureHistogram;
    // Points into the mission passed in, so it holds only as long as that mission lives and keeps
    // its histogram.
    return counts ? &*counts : nullptr;
}

std::string histogram_x_title(const HistogramOptions& o) {
    return adc(o) ? "Voltage" : std::string("Temperature (") + unit_letter(o.unit) + ")";
}

std::vector<std::string> histogram_csv_lines(const Mission& m, const HistogramOptions& o) {
    const HistogramCounts& counts = shown_counts(m, o);
    std::vector<std::string> lines{report::CsvRow({"Bin", "From", "To", "Unit", "Samples"})};
    for (int bin = 0; bin < kWrittenBins; ++bin) {
        const BinEdges e = adc(o) ? voltage_bin_edges(bin) : temperature_bin_edges(bin, o.unit);
        const char* edge = adc(o) ? "%.3f" : "%.1f";
        lines.push_back(report::CsvRow(
            {std::to_string(bin), report::Printf(edge, e.lower), report::Printf(edge, e.upper),
             std::string(1, adc(o) ? 'V' : unit_letter(o.unit)), std::to_string(counts[bin])}));
    }
    return lines;
}

std::vector<std::string> histogram_export_lines(const Mission& m, const HistogramOptions& o) {
    const MissionSummary& s = m.summary;
    const HistogramCounts& counts = shown_counts(m, o);
    std::vector<std::string> lines;
    // The thresholds and the unit letter here stay those of temperature for either source; only
    // the bin rows below turn to volts for ADC channel 1.
    lines.push_back(report::Printf("%d,%d,%s,%.1f,%.1f,%d,%d,%c,", kWrittenBins, s.sampleRate,
                                   s.rawStart.c_str(), temperature_in(s.lowCode, o.unit),
                                   temperature_in(s.highCode, o.unit), s.lowAlarm ? 1 : 0,
                                   s.highAlarm ? 1 : 0, unit_letter(o.unit)) +
                    s.userMemory);
    for (int bin = 0; bin < kWrittenBins; ++bin)
        lines.push_back(edge_label(o, bin, "%.1f, / %.1f", "%.3f, / %.3f") +
                        report::Printf(" %d", counts[bin]));
    return lines;
}

std::deque<std::string> histogram_report_lines(const Mission& m, const HistogramOptions& o,
                                               const HistogramCursor& cursor,
                                               const report::ReportOptions& choices,
                                               const std::optional<report::HaccpInfo>& haccp,
                                               const std::vector<HistogramRecord>& records,
                                               const std::optional<report::ReadingSeal>& seal) {
    const char* subject = adc(o) ? "ADC Channel 1" : "Temperature";
    std::deque<std::string> lines = {"", std::string("*** Device ") + subject + " Histogram ***", ""};
    const StatusWording wording{
        "Date/Time",
        {"Cursor " + cursor.text.samples,
         std::string(adc(o) ? "Cursor Voltage: " : "Cursor Temperature: ") + cursor.text.bin}};
    const auto status = status_lines(m.summary, choices, wording);
    // The spacer line belongs to the status block, so it is left out when the choices yield no
    // status lines.
    if (!status.empty()) lines.push_back(" ");
    report::AppendStatusBlock(lines, status);
    report::AppendSignatureBlock(lines, seal);
    report::AppendHaccpBlock(lines, haccp);
    if (!choices.tabulated) return lines;
    std::vector<std::string> rows;
    for (const HistogramRecord& r : records) {
        // Matched by bin number and not by row position, so the records may come in any order.
        // Until a cursor was placed, its bin is 0 and a record of bin 0 gets the mark.
        const bool marked = choices.cursorInfo && r.bin == cursor.bin;
        rows.push_back(edge_label(o, r.bin, "% 3.1f / % 3.1f %c", "% 3.3f / % 3.3f %c") +
                       report::Printf("                  % 1.f     ", r.value) + (marked ? "*" : ""));
    }
    report::AppendTabulatedBlock(
        lines, std::string("Tabulated ") + subject + " Histogram Data:",
        adc(o) ? "Voltage                  Samples" : "Temperature              Samples", rows);
    return lines;
}

Mission decode_histograms(const DeviceMemoryImage& memory, RecorderModel model, bool temperature,
                          bool analog) {
    // The alarm log's decode supplies the whole mission value, and the histograms are added to it.
    // A source not asked for keeps an empty optional, which histogram_counts reports as null, so
    // it can be told from a histogram of zeros.
    Mission m = decode_alarm_log(memory, model);
    const auto pages = [&](int first) {
        return std::span<const std::uint8_t>(memory.data() + first * kPageSize, 4 * kPageSize);
    };
    if (temperature) m.temperatureHistogram = decode_histogram(pages(page::kHistogramFirst));
    if (analog) m.analogHistogram = decode_histogram(pages(page::kAnalogHistogramFirst));
    return m;
}

HistogramDocument::HistogramDocument(std::optional<RecorderModel> model, std::optional<HistogramSource> only)
    : only_(only), mission_(model) {}

bool HistogramDocument::queue(CommandQueue& queue) {
    // Cleared first, so that done() cannot answer for the histograms of an earlier read while the
    // new mission pages are still on their way.
    logsQueued_ = false;
    const bool queued = mission_.queue(queue);
    // The rest depends on the model alone, which the page knows.
    return mission_.known_model() ? queue_log_pages(queue) : queued;
}

bool HistogramDocument::queue_log_pages(CommandQueue& queue) {
    const RecorderModel model = mission_.model();
    const bool kt431 = model == RecorderModel::KT431;
    const bool temperature = !only_ || *only_ == HistogramSource::Temperature;
    const bool analog = kt431 && (only_ ? *only_ == HistogramSource::Adc1 : true);
    // Both reads are built anew here, since their ranges depend on the model and the source. A
    // KT431 with no single source set gets one run from the first temperature page to the last
    // analog page; with ADC channel 1 alone the run starts at the first analog page.
    alarmLog_ = PageRead(page::kAlarmLogFirst, temperature_alarm_last_page(model));
    histogram_ = PageRead(temperature ? page::kHistogramFirst : page::kAnalogHistogramFirst,
                          analog ? page::kAnalogHistogramLast : page::kHistogramLast);
    logsQueued_ = true;
    alarmLog_.queue(queue);
    // The histograms go last because idle(), done() and progress() look at this read alone.
    return histogram_.queue(queue);
}

int HistogramDocument::progress() const {
    // A page number and not a count: with three pages in, it is first + 2, hence the 1 added
    // below. A number before the first page means none has arrived.
    const int arrived = histogram_.last_arrived();
    return arrived < histogram_.first() ? 0 : arrived - histogram_.first() + 1;
}

void HistogramDocument::decode() {
    // Starts as zeros, so pages outside the three reads decode as zero bytes.
    DeviceMemoryImage memory{};
    place_pages(memory, mission_.read());
    place_pages(memory, alarmLog_);
    place_pages(memory, histogram_);
    mission_.set_idle();
    alarmLog_.set_idle();
    histogram_.set_idle();
    // The range read tells which sources came in: one starting at the first temperature page holds
    // temperature, one ending at the last analog page holds ADC channel 1. Changing the ranges in
    // queue_log_pages means changing these tests too.
    const int first = histogram_.first(), last = histogram_.number(histogram_.size() - 1);
    mission_value_ = decode_histograms(memory, mission_.model(), first == page::kHistogramFirst,
                                       last == page::kAnalogHistogramLast);
}

}  // namespace kt43x
