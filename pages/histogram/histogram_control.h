// What the histogram pages do with the recorder, without the window: the
// four reads, the bin edges and status lines, the "Datahist.txt" lines and
// the report lines. kt43xctl's `export histogram` and `report histogram`
// use the same.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/command_queue.h"
#include "link/link_requests.h"
#include "pages/common/mission_summary.h"
#include "pages/common/pages_layer.h"
#include "report/report_skeleton.h"
#include "widgets/oscope_geometry.h"

namespace kt43x {

// Control numbers of both histogram pages, as their templates name them.
namespace histogram_ctrl {
inline constexpr int kGraphFrame = 1000, kRefresh = 1010, kCelsius = 1055, kFahrenheit = 1056, kSave = 1057,
                     kPrint = 1072, kProgress = 1052, kBinLine = 1059, kSamplesLine = 1062,
                     kSerialLine = 1066, kTemperature = 1093, kAdc1 = 1098, kHelp = 57670;
// Beyond the original: Save as PDF and the fit to the bins holding samples.
inline constexpr int kSavePdf = 1401, kFitToData = 1402;
}  // namespace histogram_ctrl

inline constexpr int kHistogramBins = 64;
inline constexpr int kWrittenBins =
    oscope::kHistogramBars;  // bin 63 is read but never drawn, tabulated or written
using HistogramCounts = std::array<std::uint16_t, kHistogramBins>;

enum class HistogramSource { Temperature, Adc1 };

struct BinEdges {
    double lower = 0, upper = 0;
};
// Bin i: 2i - 40 C to 1.5 C above (1.0 C for bins 62 and 63), in 'C' or 'F'.
BinEdges temperature_bin_edges(int bin, char unit);
// Bin i: 0.032 i V to 0.032 i + 0.024 V.
BinEdges voltage_bin_edges(int bin);

HistogramCounts decode_histogram(std::span<const std::uint8_t> bytes);

// The two status lines under the graph.
struct HistogramStatus {
    std::string bin, samples;
};
HistogramStatus placeholder_status(char unit, HistogramSource source);
HistogramStatus cursor_status(int bin, double count, char unit, HistogramSource source);
std::string serial_line(const std::string& serial);  // "Serial Number: %s"

// What the page has read and shown: the report needs the cursor as the status lines last showed it.
struct HistogramState {
    char unit = 'F';
    HistogramSource source = HistogramSource::Temperature;
    MissionSummary summary;
    HistogramCounts counts{};
    int cursorBin = 0;  // bin 0 until a cursor was placed
    HistogramStatus cursorText;
};

// "Datahist.txt": the header (63, rate, raw start stamp, thresholds in the
// unit, alarm flags, unit, user memory) and bins 0 to 62.
std::vector<std::string> histogram_export_lines(const HistogramState& state);
// The same as CSV, beyond the original: a header row, then bins 0 to 62 with
// their edges in the unit (or volts), the unit and the count.
std::vector<std::string> histogram_csv_lines(const HistogramState& state);

// One row of the graph's histogram point table.
struct HistogramRecord {
    int bin = 0;
    double value = 0;
};
// The report's lines; the rows of the table come from the graph's point table.
std::deque<std::string> histogram_report_lines(const HistogramState& state,
                                               const report::ReportOptions& options,
                                               const std::optional<report::HaccpInfo>& haccp,
                                               const std::vector<HistogramRecord>& records);

// The page's reads: the register, channel (KT431), user memory and serial
// pages and the alarm log's temperature lists, then the histogram of the
// chosen source with the progress and completion flag.
class HistogramReads {
public:
    // Queues the reads; false when the ring refused the last (nothing is then pending).
    bool queue(CommandQueue& queue, HistogramSource source, RecorderModel model);
    bool idle() const { return histogram_.idle(); }
    bool pending() const { return !histogram_.idle() && !histogram_.done(); }
    bool done() const { return histogram_.done(); }
    void set_idle() { histogram_.set_idle(); }
    // Pages of the histogram stored so far, 0 to 4.
    int progress() const;

    // With the alarms its log holds, which Stop Mission leaves when it clears the flags.
    MissionSummary summary() const;
    HistogramCounts counts() const { return decode_histogram(histogram_.bytes()); }

private:
    RecorderModel model_ = RecorderModel::KT430;
    PageRead registers_{page::kRegisters, page::kRegisters};
    PageRead channels_{page::kAnalog, page::kAnalog};
    PageRead userMemory_{page::kUserMemory, page::kUserMemory};
    PageRead serial_{page::kSerial, page::kSerial};
    PageRead alarmLog_{page::kAlarmLogFirst, page::kAlarmLogLast};  // sized to the model at each read
    PageRead histogram_{page::kHistogramFirst, page::kHistogramLast};
};

}  // namespace kt43x
