// `export alarms` and `report alarms`: "AlarmStamp.txt" and the threshold
// alarm report, as the KT430 alarm log page makes them after a read, read
// and decoded by the alarm log document. From the tool the KT431's lists
// follow the same forms.
#include <optional>

#include "commands.h"
#include "console.h"
#include "link/page_reader.h"
#include "mission/alarm_log_document.h"
#include "mission/mission_workbooks.h"
#include "output_commands.h"
#include "pdf_report.h"

namespace kt43x::ctl {

namespace {

std::optional<AlarmLogDocument> read_alarms(CommandQueue& queue, const OutputRequest& request, int& code) {
    code = 1;
    if (!request.channel.empty() || !request.source.empty()) {
        fail(std::string(request.channel.empty() ? "--source" : "--channel") +
             " does not apply to the alarm log, which lists every threshold");
        return std::nullopt;
    }
    AlarmLogDocument document(std::nullopt);
    document.queue(queue);
    if (!run_until(
            queue, [&] { return document.done(); }, kTickMs))
        return std::nullopt;
    document.decode();
    code = 0;
    return document;
}

}  // namespace

int export_alarms(CommandQueue& queue, const OutputRequest& request) {
    int code = 0;
    const auto document = read_alarms(queue, request, code);
    if (!document) return code;
    const Mission& m = document->mission();
    if (request.xlsx) return write_workbook(request.output, alarm_workbook(m, request.unit));
    return write_export(request, request.csv ? alarm_csv_lines(m) : alarm_export_lines(m));
}

int report_alarms(CommandQueue& queue, const OutputRequest& request) {
    // Before the HACCP texts: they are checked against the report fonts.
    ReportApplication application;
    std::string why;
    const auto haccp = report_haccp(request, &why);
    if (!why.empty()) return fail(why);
    int code = 0;
    const auto document = read_alarms(queue, request, code);
    if (!document) return code;
    const report::ReportOptions choices = report_options(request);
    CTextPrintJob job;
    job.report.title = choices.title;
    job.report.ReportLines =
        alarm_report_lines(document->mission(), choices, haccp, document->report_tables(), request.seal);
    job.report.seal = request.seal;
    return print_report(job, request.output);
}

}  // namespace kt43x::ctl
