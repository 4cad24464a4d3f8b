// What the alarm log pages do with the recorder, without the window: the
// four reads, the entries of each threshold as the lists' cells, the
// "AlarmStamp.txt" lines and the threshold alarm report. kt43xctl's
// `export alarms` and `report alarms` use the same.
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

namespace kt43x {

// Control numbers of both alarm log pages, as their templates name them.
namespace alarm_ctrl {
// Lists: KT430 high and low; KT431 also ADC high and low.
inline constexpr std::array<int, 4> kLists = {1000, 1001, 1002, 1003};
inline constexpr int kSave = 1067, kPrint = 1068, kHelp = 57670;
// Beyond the original: Save as PDF.
inline constexpr int kSavePdf = 1401;
}  // namespace alarm_ctrl

inline constexpr int kAlarmEntries = 24;
inline constexpr int kAlarmRows = 12;  // rows of every list

struct AlarmEntry {
    std::uint32_t stamp = 0;  // samples into the mission (on the KT430 plus the rate)
    std::uint8_t count = 0;   // duration in samples
};
std::array<AlarmEntry, kAlarmEntries> decode_alarm_entries(std::span<const std::uint8_t> bytes);

// One row of a list: "Alarm #", "Date and Time Stamp", "Duration".
struct AlarmCells {
    std::string number, time, duration;
    // What the texts were made from, for the CSV form; minutes < 0 when empty.
    std::optional<DeviceDateTime> when{};
    int minutes = -1;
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
AlarmLists alarm_lists(std::span<const std::uint8_t> logBytes, RecorderModel model,
                       const MissionSummary& summary);

// The last alarm log page that the temperature lists use: the KT431's
// analog lists alone fill the log's third page.
int temperature_alarm_last_page(RecorderModel model);

// The summary with the temperature thresholds that its lists show crossed,
// for the reports' alarm line.
MissionSummary with_logged_alarms(MissionSummary summary, const AlarmLists& lists);

// "AlarmStamp.txt": the header, then each list's rows under its title (on
// the KT431 its analog lists follow the others).
std::vector<std::string> alarm_export_lines(const MissionSummary& summary, const AlarmLists& lists);
// The same as CSV, beyond the original: a header row and one row per alarm
// (list, number, ISO 8601 time, duration in minutes); empty entries left out.
std::vector<std::string> alarm_csv_lines(const AlarmLists& lists);
// What each finished read leaves for the report: titled tables of the lists.
// The KT431's analog lists have no threshold line.
std::vector<std::string> alarm_table_lines(const MissionSummary& summary, const AlarmLists& lists);
// The threshold alarm report: title, status lines, HACCP block, then the tables.
std::deque<std::string> alarm_report_lines(const MissionSummary& summary,
                                           const report::ReportOptions& options,
                                           const std::optional<report::HaccpInfo>& haccp,
                                           const std::vector<std::string>& tableLines);

// The KT430 page's painted threshold: " %3.1f F  " and " %3.1f C  ".
std::array<std::string, 2> painted_threshold(std::uint8_t code);

// The page's reads: the register, channel (KT431), user memory and serial
// pages, then the alarm log with the completion flag.
class AlarmLogReads {
public:
    bool queue(CommandQueue& queue, RecorderModel model);
    bool idle() const { return log_.idle(); }
    bool done() const { return log_.done(); }
    void set_idle() { log_.set_idle(); }

    MissionSummary summary() const;
    std::span<const std::uint8_t> log() const { return log_.bytes(); }

private:
    RecorderModel model_ = RecorderModel::KT430;
    PageRead registers_{page::kRegisters, page::kRegisters};
    PageRead channels_{page::kAnalog, page::kAnalog};
    PageRead userMemory_{page::kUserMemory, page::kUserMemory};
    PageRead serial_{page::kSerial, page::kSerial};
    PageRead log_{page::kAlarmLogFirst, page::kAlarmLogLast};
};

}  // namespace kt43x
