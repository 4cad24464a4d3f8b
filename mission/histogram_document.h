// The histogram document: the reads the histogram pages and kt43xctl make
// (the mission pages, the alarm log's temperature lists, the histograms of
// the sources asked for), their decode into the mission value, and what is
// shown of it for a unit and source: the bin edges, the status lines,
// "Datahist.txt" with its CSV form and the report lines.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "histogram_bins.h"
#include "link/command_queue.h"
#include "link/link_requests.h"
#include "mission.h"
#include "report/report_skeleton.h"
#include "temperature_unit.h"

namespace kt43x {

enum class HistogramSource { Temperature, Adc1 };

struct HistogramOptions {
    TemperatureUnit unit = TemperatureUnit::Fahrenheit;  // as the pages start
    HistogramSource source = HistogramSource::Temperature;
};

struct BinEdges {
    double lower = 0, upper = 0;
};
// Bin i: 2i - 40 C to 1.5 C above (1.0 C for bins 62 and 63), in the unit.
BinEdges temperature_bin_edges(int bin, TemperatureUnit unit);
// Bin i: 0.032 i V to 0.032 i + 0.024 V.
BinEdges voltage_bin_edges(int bin);

HistogramCounts decode_histogram(std::span<const std::uint8_t> bytes);

// The two status lines under the graph.
struct HistogramStatus {
    std::string bin, samples;
};
HistogramStatus placeholder_status(const HistogramOptions& options);
HistogramStatus cursor_status(int bin, double count, const HistogramOptions& options);
std::string serial_line(const std::string& serial);  // "Serial Number: %s"

// The cursor as the status lines last showed it, for the report.
struct HistogramCursor {
    int bin = 0;  // bin 0 until a cursor was placed
    HistogramStatus text;
};

// The counts of the source; none when its pages were not read.
const HistogramCounts* histogram_counts(const Mission& m, HistogramSource source);
// The graph's X title: "Temperature (F)", or "Voltage" for ADC channel 1.
std::string histogram_x_title(const HistogramOptions& options);

// "Datahist.txt": the header (63, rate, raw start stamp, thresholds in the
// unit, alarm flags, unit, user memory) and bins 0 to 62.
std::vector<std::string> histogram_export_lines(const Mission& m, const HistogramOptions& options);
// The same as CSV, beyond the original: a header row, then bins 0 to 62 with
// their edges in the unit (or volts), the unit and the count.
std::vector<std::string> histogram_csv_lines(const Mission& m, const HistogramOptions& options);

// One row of the graph's histogram point table.
struct HistogramRecord {
    int bin = 0;
    double value = 0;
};
// The report's lines, a sealed reading's signatures after the status lines; the rows of the table come
// from the graph's point table.
std::deque<std::string> histogram_report_lines(const Mission& m, const HistogramOptions& options,
                                               const HistogramCursor& cursor,
                                               const report::ReportOptions& choices,
                                               const std::optional<report::HaccpInfo>& haccp,
                                               const std::vector<HistogramRecord>& records,
                                               const std::optional<report::ReadingSeal>& seal = std::nullopt);

// The mission pages, the alarm log's temperature lists and the histograms of
// a memory image, decoded: the summary with the alarms its log holds, which
// Stop Mission leaves when it clears the flags.
Mission decode_histograms(const DeviceMemoryImage& memory, RecorderModel model, bool temperature,
                          bool analog);

class HistogramDocument {
public:
    // The page's model (and every source it has), or none for the tool, which
    // finds the model on the channel page and reads the one source asked for.
    explicit HistogramDocument(std::optional<RecorderModel> model,
                               std::optional<HistogramSource> only = std::nullopt);

    // The mission pages as one read, and with a known model the rest behind
    // it at once; false when the ring refused the last.
    bool queue(CommandQueue& queue);
    bool mission_pages_in() const { return mission_.done(); }
    RecorderModel model() const { return mission_.model(); }
    // The alarm log pages and the histograms, once the model is known.
    bool queue_log_pages(CommandQueue& queue);
    bool idle() const { return histogram_.idle(); }
    bool pending() const { return !idle() && !done(); }
    bool done() const { return logsQueued_ && histogram_.done(); }
    // Histogram pages in so far, and how many the read asks for.
    int progress() const;
    int histogram_pages() const { return histogram_.size(); }

    // Decodes what the reads brought into the value and leaves them idle.
    void decode();
    const Mission& mission() const { return mission_value_; }

private:
    std::optional<HistogramSource> only_;
    bool logsQueued_ = false;
    MissionPagesRead mission_;
    PageRead alarmLog_{page::kAlarmLogFirst, page::kAlarmLogLast};  // sized to the model at each read
    PageRead histogram_{page::kHistogramFirst, page::kHistogramLast};
    Mission mission_value_;
};

}  // namespace kt43x
