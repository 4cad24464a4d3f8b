// `export datalog`, `stats` and `report datalog`: the datalog pages' file,
// statistics and report from the tool, read and decoded by the datalog document.
#include <algorithm>
#include <iostream>

#include "commands.h"
#include "console.h"
#include "link/page_reader.h"
#include "mission/datalog_stats.h"
#include "mission/datalog_texts.h"
#include "mission/mission_workbooks.h"
#include "mission/statistics_json.h"
#include "output_commands.h"
#include "pdf_report.h"

namespace kt43x::ctl {

namespace {

using datalog::Channel;

// The mission the datalog page reads and the options the request shows it
// in; a message when that cannot be. The refusals come after the mission
// pages, before the datalog pages are read.
std::optional<Mission> read_datalog(CommandQueue& queue, const OutputRequest& request,
                                    datalog::DatalogOptions& options) {
    datalog::DatalogDocument document(std::nullopt);
    document.queue_mission_pages(queue);
    if (!run_until(
            queue, [&] { return document.mission_pages_in(); }, kTickMs))
        return std::nullopt;

    // The parse accepts --source for export and report of whatever KIND, so the datalog has to
    // turn it down here, for both models.
    if (!request.source.empty()) {
        fail("--source is for the histogram; the KT431 datalog takes --channel temp|adc1|adc2|adc3");
        return std::nullopt;
    }
    options.unit = request.unit;
    if (document.model() != RecorderModel::KT431) {
        if (!request.channel.empty()) {
            fail("--channel is for a KT431; this recorder is a KT430");
            return std::nullopt;
        }
    } else {
        // A name that matches no channel leaves options.channel at its default, and the check
        // below then tests that default. The refusal calls it temp when the request named none.
        if (const auto named = datalog::channel_named(request.channel)) options.channel = *named;
        if (!datalog::channel_enabled(document.channel_enables(), options.channel)) {
            fail("the recorder did not sample " +
                 (request.channel.empty() ? std::string("temp") : request.channel) + " in its last mission");
            return std::nullopt;
        }
    }
    document.queue_log_pages(queue);
    if (!run_until(
            queue, [&] { return document.log_pages_in(); }, kTickMs))
        return std::nullopt;
    // Decoding waits until both groups of pages are in, since the mission returned next is built
    // from them.
    document.decode();
    return document.mission();
}

}  // namespace

// Writes one of three forms: a workbook, the CSV lines or the page's own text. A missing workbook
// or an empty list of lines means there is nothing to save, and the run fails before a file is
// written.
int export_datalog(CommandQueue& queue, const OutputRequest& request) {
    datalog::DatalogOptions options;
    const auto m = read_datalog(queue, request, options);
    if (!m) return 1;
    if (request.xlsx) {
        const auto workbook = datalog_workbook(*m, options);
        return workbook ? write_workbook(request.output, *workbook) : fail("No Data to Save.");
    }
    const auto lines = request.csv ? datalog::csv_lines(*m, options) : datalog::export_lines(*m, options);
    if (lines.empty()) return fail("No Data to Save.");
    return write_export(request, lines);
}

int run_stats(CommandQueue& queue, const OutputRequest& request, bool json) {
    datalog::DatalogOptions options;
    const auto m = read_datalog(queue, request, options);
    if (!m) return 1;
    // The range names its first and last record, so 10 records are 0 to 9. The count becomes an
    // int before 1 is taken off, so an empty log gives 0 to -1 instead of a wrapped unsigned
    // value.
    const auto s = datalog::shown_statistics(*m, options, 0, static_cast<int>(m->records.count()) - 1);
    if (!s) return fail("the recorder holds no samples");
    if (!json) {
        for (const auto& line : datalog::statistics_lines(*m, options, *s)) std::cout << line << "\n";
        return 0;
    }
    std::cout << datalog::stats_object(*m, options, *s).dump(2) << "\n";
    return 0;
}

int report_datalog(CommandQueue& queue, const OutputRequest& request) {
    // Before the HACCP texts: they are checked against the report fonts.
    ReportApplication application;
    // The reason doubles as the success flag: it stays empty when the texts are accepted. The test
    // comes before read_datalog, so a refused text costs no page read.
    std::string why;
    const auto haccp = report_haccp(request, &why);
    if (!why.empty()) return fail(why);
    datalog::DatalogOptions options;
    const auto m = read_datalog(queue, request, options);
    if (!m) return 1;
    const datalog::DatalogSeries series = datalog::datalog_series(*m, options);

    // The graph as the page sets it up, over the whole range, with no cursor.
    oscope::Plot graph;
    graph.series = series.values;
    graph.settings.yDecimals = 1;
    graph.settings.unitChar = unit_letter(options.unit);
    graph.settings.xUnits = series.xUnits;
    graph.settings.yUnits = series.yUnits;
    graph.settings.sampleOffset = static_cast<int>(m->records.offset);
    graph.settings.lowThreshold = static_cast<float>(series.lines.low);
    graph.settings.highThreshold = static_cast<float>(series.lines.high);
    // Taken while the graph is still whole: its series is moved into the print job further down.
    // The sample numbers collected from it go to report_lines as the plotted ones.
    const auto shown = shown_records(graph);

    datalog::StoredTexts stored;
    // With two samples or fewer both texts keep their initial state, and report_lines receives
    // them that way.
    if (m->summary.samples > 2) {
        const char letter = datalog::value_letter(*m, options);
        stored.highest = datalog::highest_text(oscope::Highest(graph.series, graph.view), letter);
        stored.lowest = datalog::lowest_text(oscope::Lowest(graph.series, graph.view), letter);
    }
    const report::ReportOptions choices = report_options(request);
    std::vector<int> plotted;
    for (const auto& r : shown) plotted.push_back(r.sample);
    const auto lines = datalog::report_lines(*m, options, stored, choices, haccp, plotted, request.seal);
    CGraphPrintJob job;
    // The job starts with text alone and no graph; the graph joins it only when the report options
    // ask for one. The title and the seal come from the same request as the lines.
    job.report = {{choices.title, {lines.begin(), lines.end()}, request.seal}, std::nullopt};
    // The move is the last use of the graph, so anything else that needs its series or settings
    // belongs above this line.
    if (choices.printGraph) job.report.graph = std::move(graph);
    return print_report(job, request.output);
}

}  // namespace kt43x::ctl
