// `export histogram` and `report histogram`: "Datahist.txt" and the
// histogram report, read and decoded by the histogram document.
#include <optional>

#include "commands.h"
#include "console.h"
#include "link/page_reader.h"
#include "mission/histogram_document.h"
#include "mission/mission_workbooks.h"
#include "output_commands.h"
#include "pdf_report.h"

namespace kt43x::ctl {

namespace {

// The mission with the requested histogram, and the options it is shown in;
// nothing (with the exit code) when refused.
std::optional<Mission> read_histogram(CommandQueue& queue, const OutputRequest& request,
                                      HistogramOptions& options, int& code) {
    code = 1;
    if (!request.channel.empty()) {
        fail("--channel is for the datalog; the KT431 histogram takes --source temp|adc1");
        return std::nullopt;
    }
    options.unit = request.unit;
    options.source = request.source == "adc1" ? HistogramSource::Adc1 : HistogramSource::Temperature;
    HistogramDocument document(std::nullopt, options.source);
    document.queue(queue);
    if (!run_until(
            queue, [&] { return document.mission_pages_in(); }, kTickMs))
        return std::nullopt;
    if (!request.source.empty() && document.model() == RecorderModel::KT430) {
        fail("--source is for a KT431: this recorder is a KT430, whose histogram is the temperature's");
        return std::nullopt;
    }
    document.queue_log_pages(queue);
    if (!run_until(
            queue, [&] { return document.done(); }, kTickMs))
        return std::nullopt;
    document.decode();
    code = 0;
    return document.mission();
}

}  // namespace

int export_histogram(CommandQueue& queue, const OutputRequest& request) {
    int code = 0;
    HistogramOptions options;
    const auto m = read_histogram(queue, request, options, code);
    if (!m) return code;
    if (m->summary.samples == 0) return fail("No Data to Save.: the recorder holds no mission samples");
    if (request.xlsx) return write_workbook(request.output, histogram_workbook(*m, options));
    return write_export(request,
                        request.csv ? histogram_csv_lines(*m, options) : histogram_export_lines(*m, options));
}

int report_histogram(CommandQueue& queue, const OutputRequest& request) {
    // Before the HACCP texts: they are checked against the report fonts.
    ReportApplication application;
    std::string why;
    const auto haccp = report_haccp(request, &why);
    if (!why.empty()) return fail(why);
    int code = 0;
    HistogramOptions options;
    const auto m = read_histogram(queue, request, options, code);
    if (!m) return code;

    // The graph as the page sets it up, over the whole axis, with no cursor.
    oscope::Plot graph;
    const HistogramCounts& counts = *histogram_counts(*m, options.source);
    graph.series.assign(counts.begin(), counts.end());
    graph.settings.mode = oscope::GraphMode::Histogram;
    graph.settings.yDecimals = 1;
    graph.settings.unitChar = unit_letter(options.unit);
    graph.settings.histogramScale = options.source == HistogramSource::Adc1 ? 1 : 0;
    graph.settings.yUnits = "Samples";
    graph.settings.xUnits = histogram_x_title(options);

    const report::ReportOptions choices = report_options(request);
    std::vector<HistogramRecord> records;
    for (const auto& r : shown_records(graph)) records.push_back({r.sample, r.value});
    CGraphPrintJob job;
    job.report = {
        {choices.title, histogram_report_lines(*m, options, {}, choices, haccp, records, request.seal), request.seal},
        std::nullopt};
    if (choices.printGraph) job.report.graph = std::move(graph);
    return print_report(job, request.output);
}

}  // namespace kt43x::ctl
