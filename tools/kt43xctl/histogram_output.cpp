// `export histogram` and `report histogram`: "Datahist.txt" and the
// histogram report, read and decoded by the histogram document.
#include <optional>

#include "commands.h"
#include "console.h"
#include "mission/histogram_document.h"
#include "output_commands.h"
#include "page_reader.h"
#include "pdf_report.h"
#include "widgets/oscope_ctrl.h"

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

    // The graph as the page sets it up, at the page's size.
    COScopeCtrl graph;
    graph.resize(563, 300);
    graph.SetUnitChar(unit_letter(options.unit));
    graph.SetGraphMode(oscope::GraphMode::Histogram);
    graph.SetHistogramScale(options.source == HistogramSource::Adc1 ? 1 : 0);
    graph.SetRange(-10.0, 10.0, 1);
    graph.SetYUnits("Samples");
    graph.SetXUnits(QString::fromStdString(histogram_x_title(options)));
    graph.SetBackgroundColor(QColor(0, 0, 0));
    graph.SetGridColor(QColor(192, 192, 255));
    graph.SetPlotColor(QColor(255, 255, 255));
    for (const auto count : *histogram_counts(*m, options.source)) graph.AppendPoint(count);
    graph.ShowAll();

    const report::ReportOptions choices = report_options(request);
    graph.report.title = choices.title;
    graph.printGraph = choices.printGraph;
    std::vector<HistogramRecord> records;
    for (const auto& r : graph.records()) records.push_back({r.sample, r.value});
    graph.report.ReportLines = histogram_report_lines(*m, options, {}, choices, haccp, records);
    return print_report(CGraphPrintJob(graph), request.output);
}

}  // namespace kt43x::ctl
