// `export alarms` and `report alarms`: "AlarmStamp.txt" and the threshold
// alarm report, as the KT430 alarm log page makes them after a read. The
// KT431 page offers neither; from the tool its lists follow the same forms.
#include <optional>

#include "commands.h"
#include "console.h"
#include "mission_pages.h"
#include "output_commands.h"
#include "page_reader.h"
#include "pages/alarmlog/alarm_log.h"
#include "pdf_report.h"

namespace kt43x::ctl {

namespace {

struct AlarmRead {
    MissionSummary summary;
    AlarmLists lists;
};

std::optional<AlarmRead> read_alarms(CommandQueue& queue, const OutputRequest& request, int& code) {
    code = 1;
    if (!request.channel.empty() || !request.source.empty()) {
        fail(std::string(request.channel.empty() ? "--source" : "--channel") +
             " does not apply to the alarm log, which lists every threshold");
        return std::nullopt;
    }
    const auto mission = read_mission_pages(queue);
    if (!mission) return std::nullopt;
    const auto log = read_pages(queue, page::kAlarmLogFirst, page::kAlarmLogLast, kTickMs);
    if (!log) return std::nullopt;
    code = 0;
    auto lists = alarm_lists(*log, mission->model, mission->summary);
    return AlarmRead{with_logged_alarms(mission->summary, lists), std::move(lists)};
}

}  // namespace

int export_alarms(CommandQueue& queue, const OutputRequest& request) {
    int code = 0;
    const auto read = read_alarms(queue, request, code);
    if (!read) return code;
    return write_export(
        request, request.csv ? alarm_csv_lines(read->lists) : alarm_export_lines(read->summary, read->lists));
}

int report_alarms(CommandQueue& queue, const OutputRequest& request) {
    // Before the HACCP texts: they are checked against the report fonts.
    ReportApplication application;
    std::string why;
    const auto haccp = report_haccp(request, &why);
    if (!why.empty()) return fail(why);
    int code = 0;
    const auto read = read_alarms(queue, request, code);
    if (!read) return code;
    const report::ReportOptions options = report_options(request);
    CTextPrintJob job;
    job.report.title = options.title;
    job.report.ReportLines =
        alarm_report_lines(read->summary, options, haccp, alarm_table_lines(read->summary, read->lists));
    return print_report(job, request.output);
}

}  // namespace kt43x::ctl
