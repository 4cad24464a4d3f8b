// `export histogram` and `report histogram`: "Datahist.txt" and the
// histogram report, as the histogram pages make them after a read.
#include <optional>

#include "commands.h"
#include "console.h"
#include "mission_pages.h"
#include "output_commands.h"
#include "page_reader.h"
#include "pages/alarmlog/alarm_log.h"
#include "pages/histogram/histogram_control.h"
#include "pdf_report.h"

namespace kt43x::ctl {

namespace {

// The page's state after a read of the requested histogram; nothing (with the exit code) when refused.
std::optional<HistogramState> read_histogram(CommandQueue& queue, const OutputRequest& request, int& code) {
    code = 1;
    if (!request.channel.empty()) {
        fail("--channel is for the datalog; the KT431 histogram takes --source temp|adc1");
        return std::nullopt;
    }
    const auto mission = read_mission_pages(queue);
    if (!mission) return std::nullopt;
    if (!request.source.empty() && mission->model == RecorderModel::KT430) {
        fail("--source is for a KT431: this recorder is a KT430, whose histogram is the temperature's");
        return std::nullopt;
    }
    HistogramState state;
    state.unit = request.unit;
    state.source = request.source == "adc1" ? HistogramSource::Adc1 : HistogramSource::Temperature;
    const auto log =
        read_pages(queue, page::kAlarmLogFirst, temperature_alarm_last_page(mission->model), kTickMs);
    if (!log) return std::nullopt;
    // The alarms its log holds, which Stop Mission leaves when it clears the flags.
    state.summary = with_logged_alarms(mission->summary, alarm_lists(*log, mission->model, mission->summary));
    const bool adc = state.source == HistogramSource::Adc1;
    const auto bytes = read_pages(queue, adc ? page::kAnalogHistogramFirst : page::kHistogramFirst,
                                  adc ? page::kAnalogHistogramLast : page::kHistogramLast, kTickMs);
    if (!bytes) return std::nullopt;
    state.counts = decode_histogram(*bytes);
    code = 0;
    return state;
}

}  // namespace

int export_histogram(CommandQueue& queue, const OutputRequest& request) {
    int code = 0;
    const auto state = read_histogram(queue, request, code);
    if (!state) return code;
    if (state->summary.samples == 0) return fail("No Data to Save.: the recorder holds no mission samples");
    return write_export(request, request.csv ? histogram_csv_lines(*state) : histogram_export_lines(*state));
}

int report_histogram(CommandQueue& queue, const OutputRequest& request) {
    // Before the HACCP texts: they are checked against the report fonts.
    ReportApplication application;
    std::string why;
    const auto haccp = report_haccp(request, &why);
    if (!why.empty()) return fail(why);
    int code = 0;
    const auto state = read_histogram(queue, request, code);
    if (!state) return code;

    // The graph as the page sets it up, over the whole axis, with no cursor.
    oscope::Plot graph;
    graph.series.assign(state->counts.begin(), state->counts.end());
    graph.settings.mode = oscope::GraphMode::Histogram;
    graph.settings.yDecimals = 1;
    graph.settings.unitChar = state->unit;
    graph.settings.histogramScale = state->source == HistogramSource::Adc1 ? 1 : 0;
    graph.settings.yUnits = "Samples";
    graph.settings.xUnits = state->source == HistogramSource::Adc1
                                ? "Voltage"
                                : (state->unit == 'F' ? "Temperature (F)" : "Temperature (C)");

    const report::ReportOptions options = report_options(request);
    std::vector<HistogramRecord> records;
    for (const auto& r : shown_records(graph)) records.push_back({r.sample, r.value});
    CGraphPrintJob job;
    job.report = {{options.title, histogram_report_lines(*state, options, haccp, records)}, std::nullopt};
    if (options.printGraph) job.report.graph = std::move(graph);
    return print_report(job, request.output);
}

}  // namespace kt43x::ctl
