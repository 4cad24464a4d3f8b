/*
 * Turns the alarm log's bytes into entries, then into display cells, and those into export, CSV
 * and report lines. with_alarm_log stores the entries in the mission and marks the thresholds they
 * show as crossed. The text builders regroup the stored entries through alarm_lists on each call,
 * so they need a mission that already holds its log. AlarmLogDocument supplies one: it queues the
 * page reads, and decode() merges them into one memory image and keeps the resulting mission.
 */
#include "alarm_log_document.h"

#include <algorithm>

#include "report/csv.h"
#include "report/printf.h"
#include "temperature_unit.h"

namespace kt43x {

namespace {

constexpr const char* kColumns = "       #               Date Time                  Duration";

// First entry of each list, in the order the page shows the lists.
constexpr std::array<int, 2> kKt430First = {12, 0};
// Indices into the one flat entry array, where the low list lies before the high one: on the
// KT431, High is entries 6 to 11 and Low 0 to 5.
constexpr std::array<int, 4> kKt431First = {6, 0, 18, 12};
// What each list is called in the files and reports, in the same order.
constexpr const char* kListNames[] = {"High", "Low", "ADC High", "ADC Low"};

int entries_per_list(RecorderModel model) { return model == RecorderModel::KT430 ? 12 : 6; }

std::string title(std::size_t list) {
    return std::string(kListNames[list]) + " Threshold Time Stamps and Durations:";
}

std::string row_text(const AlarmCells& c) { return c.number + "   " + c.time + "   " + c.duration + "   "; }

void append_table(std::vector<std::string>& lines, std::size_t list, const std::string& threshold,
                  const std::vector<AlarmCells>& rows) {
    lines.insert(lines.end(), {"", title(list), std::string(kListNames[list]) + " Threshold = " + threshold,
                               "", kColumns, ""});
    for (const auto& c : rows) lines.push_back(row_text(c));
}

}  // namespace

AlarmEntries decode_alarm_entries(std::span<const std::uint8_t> bytes) {
    AlarmEntries entries{};
    // Stops at the last whole group of four bytes or at the array's end; entries not reached stay
    // zero, which alarm_cells shows as empty.
    for (std::size_t i = 0; i < entries.size() && 4 * i + 3 < bytes.size(); ++i) {
        const auto* e = bytes.data() + 4 * i;
        // The stamp is three bytes, low byte first, and the count is the fourth: 0x10 0x02 0x00
        // 0x05 gives stamp 528 and count 5.
        entries[i] = {static_cast<std::uint32_t>(e[0] | e[1] << 8 | e[2] << 16), e[3]};
    }
    return entries;
}

AlarmCells alarm_cells(int n, const AlarmEntry& entry, RecorderModel model, int sampleRate,
                       const std::optional<DeviceDateTime>& start) {
    AlarmCells cells{report::Printf("      %02d", n), "    ", "   "};
    // Samples after the first; the KT430 counts its stamps from the rate.
    std::int64_t after = entry.stamp;
    // With a rate of 10, stamp 13 leaves 3 samples, a time 30 minutes after the start. The value
    // is signed because a smaller stamp takes it below zero.
    if (model == RecorderModel::KT430) after -= sampleRate;
    if (after <= 0 && entry.count == 0) return cells;
    // A counted excursion whose stamp names no later sample began with the mission.
    cells.when = minutes_after(start, std::max<std::int64_t>(after, 0) * sampleRate);
    cells.time = cells.when ? timestamp_text_12h(*cells.when) : kNoMissionStampText;
    const int minutes = entry.count * sampleRate;
    // Setting minutes marks the row as logged, even at 0: with_logged_alarms and the CSV both test
    // for minutes >= 0, and an empty row keeps -1.
    cells.minutes = minutes;
    cells.samples = entry.count;
    // 1500 minutes become "001d 01h 00m": the hours are taken modulo 24 because whole days are
    // already split off.
    cells.duration = report::Printf("%03dd %02dh %02dm", minutes / 1440, minutes / 60 % 24, minutes % 60);
    return cells;
}

const char* alarm_list_name(std::size_t list) { return kListNames[list]; }

AlarmLists alarm_lists(const Mission& m) {
    const RecorderModel model = m.model;
    const bool kt430 = model == RecorderModel::KT430;
    const std::span<const int> firsts =
        kt430 ? std::span<const int>(kKt430First) : std::span<const int>(kKt431First);
    const int perList = entries_per_list(model);
    AlarmLists lists;
    for (const int first : firsts) {
        auto& list = lists.emplace_back();
        // Numbering restarts at 1 in each list, so number 1 of the KT431's ADC High list is entry
        // 18.
        for (int n = 1; n <= perList; ++n)
            list.push_back(
                alarm_cells(n, m.alarmEntries[first + n - 1], model, m.summary.sampleRate, m.summary.start));
    }
    return lists;
}

int temperature_alarm_last_page(RecorderModel model) {
    const int high = model == RecorderModel::KT430 ? kKt430First[0] : kKt431First[0];
    const int low = model == RecorderModel::KT430 ? kKt430First[1] : kKt431First[1];
    // The offset of the last byte either temperature list uses. The KT430 gives (12 + 12) * 4 - 1
    // = 95 and the KT431 (6 + 6) * 4 - 1 = 47, which with 32-byte pages are the log's third and
    // second page.
    const int lastByte = (std::max(high, low) + entries_per_list(model)) * 4 - 1;
    return page::kAlarmLogFirst + lastByte / static_cast<int>(kPageSize);
}

MissionSummary with_logged_alarms(MissionSummary summary, const AlarmLists& lists) {
    const auto logged = [&](std::size_t list) {
        return list < lists.size() && std::any_of(lists[list].begin(), lists[list].end(),
                                                  [](const AlarmCells& c) { return c.minutes >= 0; });
    };
    // Lists 0 and 1 are High and Low on both models. A flag that is already set stays set; the log
    // can add a crossing but not take one away.
    summary.highCrossed = summary.highCrossed || logged(0);
    summary.lowCrossed = summary.lowCrossed || logged(1);
    return summary;
}

Mission with_alarm_log(Mission m, const DeviceMemoryImage& memory) {
    // The entries must be stored before the summary is updated, since alarm_lists reads them from
    // m.
    m.alarmEntries = decode_alarm_entries(
        std::span<const std::uint8_t>(memory.data() + page::kAlarmLogFirst * kPageSize,
                                      (page::kAlarmLogLast - page::kAlarmLogFirst + 1) * kPageSize));
    m.summary = with_logged_alarms(m.summary, alarm_lists(m));
    return m;
}

Mission decode_alarm_log(const DeviceMemoryImage& memory, RecorderModel model) {
    return with_alarm_log(decode_mission_pages(memory, model), memory);
}

std::vector<std::string> alarm_export_lines(const Mission& m) {
    const MissionSummary& s = m.summary;
    const AlarmLists lists = alarm_lists(m);
    std::vector<std::string> lines;
    // The header's sample count is capped at kDatalogSamples, and both thresholds are given in
    // Fahrenheit with the matching unit letter.
    lines.push_back(
        report::Printf("%ld, %d, %s, %.1f, %.1f, %d, %d, %c, ",
                       static_cast<long>(s.samples > kDatalogSamples ? kDatalogSamples : s.samples),
                       s.sampleRate, s.rawStart.c_str(),
                       temperature_in(s.lowCode, TemperatureUnit::Fahrenheit),
                       temperature_in(s.highCode, TemperatureUnit::Fahrenheit), s.lowAlarm ? 1 : 0,
                       s.highAlarm ? 1 : 0, unit_letter(TemperatureUnit::Fahrenheit)) +
        s.userMemory);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        lines.insert(lines.end(), {"", title(i)});
        // Empty entries are written too, with blank cells, so each list keeps its full number of
        // rows.
        for (const auto& c : lists[i]) lines.push_back(row_text(c));
    }
    return lines;
}

std::vector<std::string> alarm_csv_lines(const Mission& m) {
    const AlarmLists lists = alarm_lists(m);
    std::vector<std::string> lines{report::CsvRow({"List", "Alarm", "Time", "Duration (minutes)"})};
    for (std::size_t i = 0; i < lists.size(); ++i)
        for (std::size_t n = 0; n < lists[i].size(); ++n) {
            const AlarmCells& c = lists[i][n];
            if (c.minutes < 0) continue;
            // The number is the entry's place in its list, so skipped empty entries leave gaps: if
            // only the second is logged, its row says 2. The time field is blank when no time
            // could be worked out.
            lines.push_back(
                report::CsvRow({kListNames[i], std::to_string(n + 1), c.when ? report::IsoTime(*c.when) : "",
                                std::to_string(c.minutes)}));
        }
    return lines;
}

std::vector<std::string> alarm_table_lines(const Mission& m) {
    const MissionSummary& s = m.summary;
    const AlarmLists lists = alarm_lists(m);
    std::vector<std::string> lines;
    // The high and low tables below index lists 0 and 1 directly.
    if (lists.size() < 2) return lines;
    append_table(lines, 0, s.highText, lists[0]);
    append_table(lines, 1, s.lowText, lists[1]);
    // The KT431's analog lists, whose thresholds differ by channel.
    for (std::size_t i = 2; i < lists.size(); ++i) {
        lines.insert(lines.end(), {"", title(i), "", kColumns, ""});
        for (const auto& c : lists[i]) lines.push_back(row_text(c));
    }
    return lines;
}

std::deque<std::string> alarm_report_lines(const Mission& m, const report::ReportOptions& choices,
                                           const std::optional<report::HaccpInfo>& haccp,
                                           const std::vector<std::string>& tableLines,
                                           const std::optional<report::ReadingSeal>& seal) {
    std::deque<std::string> lines = {"", "*** Threshold Alarm Report ***", ""};
    // Spacing depends on what is present: the blank line before the status block appears only when
    // there are status lines, and the rule before the tables only with HACCP data.
    const auto status = status_lines(m.summary, choices, {"Date Time", {}});
    if (!status.empty()) lines.push_back(" ");
    report::AppendStatusBlock(lines, status);
    report::AppendSignatureBlock(lines, seal);
    lines.push_back(" ");
    report::AppendHaccpBlock(lines, haccp);
    if (haccp) lines.insert(lines.end(), {" ", " ", report::kRuleLine, " "});
    lines.insert(lines.end(), tableLines.begin(), tableLines.end());
    return lines;
}

std::array<std::string, 2> painted_threshold(std::uint8_t code) {
    const double celsius = temperature_celsius(code);
    return {report::Printf(" %3.1f F  ", in_unit(celsius, TemperatureUnit::Fahrenheit)),
            report::Printf(" %3.1f C  ", celsius)};
}

bool AlarmLogDocument::queue(CommandQueue& queue) {
    // idle() and done() look at log_ alone, so the log has to be queued behind the mission pages.
    mission_.queue(queue);
    return log_.queue(queue);
}

void AlarmLogDocument::decode() {
    // Both reads are copied into one zero-filled image before they are set idle; the mission pages
    // and the log are then decoded from it together.
    DeviceMemoryImage memory{};
    place_pages(memory, mission_.read());
    place_pages(memory, log_);
    mission_.set_idle();
    log_.set_idle();
    mission_value_ = decode_alarm_log(memory, mission_.model());
    decoded_ = true;
}

std::vector<std::string> AlarmLogDocument::report_tables() const {
    // Without the decoded_ test, a document not yet read would show tables made from a default
    // mission.
    return decoded_ ? alarm_table_lines(mission_value_) : std::vector<std::string>{};
}

}  // namespace kt43x
