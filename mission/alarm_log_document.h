// The alarm log document: the reads the alarm log pages and kt43xctl make
// (the mission pages, then the alarm log), their decode into the mission
// value, and what is shown of it: the entries of each threshold as the
// lists' cells, "AlarmStamp.txt" with its CSV form and the threshold alarm
// report.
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
#include "mission.h"
#include "report/report_skeleton.h"

namespace kt43x {

AlarmEntries decode_alarm_entries(std::span<const std::uint8_t> bytes);

// One row of a list: "Alarm #", "Date and Time Stamp", "Duration".
struct AlarmCells {
    std::string number, time, duration;
    // What the texts were made from, for the CSV form; minutes < 0 when empty.
    std::optional<DeviceDateTime> when{};
    int minutes = -1;
    int samples = 0;  // the duration in samples
};

// The cells of entry number n (from 1). A stamp gives a time after the
// mission start when it is above 0 (on the KT430, whose stamps count from the
// sample rate, above the rate). An entry is empty only when its stamp gives no
// such time and its count is 0; a counted one without a later time began at
// the mission start.
AlarmCells alarm_cells(int n, const AlarmEntry& entry, RecorderModel model, int sampleRate,
                       const std::optional<DeviceDateTime>& start);

// The lists, top to bottom as the page shows them: high, low and, on the
// KT431, ADC high and ADC low; 12 entries each on the KT430, 6 on the KT431.
using AlarmLists = std::vector<std::vector<AlarmCells>>;
AlarmLists alarm_lists(const Mission& m);
// What list i of alarm_lists is called in the files and reports: "High", "Low", "ADC High", "ADC Low".
const char* alarm_list_name(std::size_t list);

// The last alarm log page that the temperature lists use: the KT431's
// analog lists alone fill the log's third page.
int temperature_alarm_last_page(RecorderModel model);

// The summary with the temperature thresholds that its lists show crossed,
// for the reports' alarm line.
MissionSummary with_logged_alarms(MissionSummary summary, const AlarmLists& lists);

// m with the alarm log of a memory image: its entries, and the alarms they show in the summary.
Mission with_alarm_log(Mission m, const DeviceMemoryImage& memory);

// The mission pages and the alarm log of a memory image, decoded: the
// summary with the alarms its log holds.
Mission decode_alarm_log(const DeviceMemoryImage& memory, RecorderModel model);

// "AlarmStamp.txt": the header, then each list's rows under its title (on
// the KT431 its analog lists follow the others).
std::vector<std::string> alarm_export_lines(const Mission& m);
// The same as CSV, beyond the original: a header row and one row per alarm
// (list, number, ISO 8601 time, duration in minutes); empty entries left out.
std::vector<std::string> alarm_csv_lines(const Mission& m);
// The report's titled tables of the lists. The KT431's analog lists have no
// threshold line.
std::vector<std::string> alarm_table_lines(const Mission& m);
// The threshold alarm report: title, status lines, signatures of a sealed reading, HACCP block, then the
// tables.
std::deque<std::string> alarm_report_lines(const Mission& m, const report::ReportOptions& choices,
                                           const std::optional<report::HaccpInfo>& haccp,
                                           const std::vector<std::string>& tableLines,
                                           const std::optional<report::ReadingSeal>& seal = std::nullopt);

// The KT430 page's painted threshold: " %3.1f F  " and " %3.1f C  ".
std::array<std::string, 2> painted_threshold(std::uint8_t code);

class AlarmLogDocument {
public:
    // The page's model, or none for the tool, which finds it on the channel page.
    explicit AlarmLogDocument(std::optional<RecorderModel> model) : mission_(model) {}

    // The mission pages, and the alarm log behind them; false when the ring refused the last.
    bool queue(CommandQueue& queue);
    bool idle() const { return log_.idle(); }
    bool done() const { return log_.done(); }
    // Decodes what the reads brought into the value and leaves them idle.
    void decode();
    const Mission& mission() const { return mission_value_; }
    // The report's tables of the mission held; none before the first read.
    std::vector<std::string> report_tables() const;

private:
    MissionPagesRead mission_;
    PageRead log_{page::kAlarmLogFirst, page::kAlarmLogLast};
    Mission mission_value_;
    bool decoded_ = false;
};

}  // namespace kt43x
