// `export datalog` and `report datalog`: the datalog pages' file and report
// from the tool, through the pages' decoding.
#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "commands.h"
#include "console.h"
#include "output_commands.h"
#include "page_reader.h"
#include "pages/datalog/datalog_decoder.h"
#include "pages/datalog/datalog_stats.h"
#include "pages/datalog/datalog_texts.h"
#include "pdf_report.h"
#include "report/csv.h"

namespace kt43x::ctl {

namespace {

using datalog::Channel;

std::optional<MemoryPage> read_page(CommandQueue& queue, int page) {
    const auto bytes = read_pages(queue, page, page, kTickMs);
    if (!bytes) return std::nullopt;
    MemoryPage p{};
    std::copy_n(bytes->begin(), kPageSize, p.begin());
    return p;
}

// The datalog pages that hold the mission's records, as the page reads them; false when the user gave up.
bool read_held_log(CommandQueue& queue, datalog::DatalogMemory& m, bool kt431) {
    const int pages = datalog::HeldPages(m.registers, kt431 ? channel_enables(m.channels) : 0, kt431);
    if (pages == 0) return true;
    const auto log = read_pages(queue, page::kDatalogFirst, page::kDatalogFirst + pages - 1, kTickMs);
    if (!log) return false;
    std::copy(log->begin(), log->end(), m.log.begin());
    return true;
}

// The pages the datalog page reads, decoded as it decodes them; a message when that cannot be.
std::optional<datalog::DecodedDatalog> read_datalog(CommandQueue& queue, const OutputRequest& request) {
    datalog::DatalogMemory m;
    const auto registers = read_page(queue, page::kRegisters);
    const auto channels = registers ? read_page(queue, page::kAnalog) : std::nullopt;
    const auto user = channels ? read_page(queue, page::kUserMemory) : std::nullopt;
    const auto serial = user ? read_page(queue, page::kSerial) : std::nullopt;
    if (!serial) return std::nullopt;
    m.registers = *registers;
    m.channels = *channels;
    m.user = *user;
    m.serial = *serial;

    if (!request.source.empty()) {
        fail("--source is for the histogram; the KT431 datalog takes --channel temp|adc1|adc2|adc3");
        return std::nullopt;
    }
    if (detect_model(m.channels) != RecorderModel::KT431) {
        if (!request.channel.empty()) {
            fail("--channel is for a KT431; this recorder is a KT430");
            return std::nullopt;
        }
        if (!read_held_log(queue, m, false)) return std::nullopt;
        return datalog::DecodeKT430(m, request.unit);
    }
    static const std::pair<const char*, Channel> kChannels[] = {{"temp", Channel::Temperature},
                                                                {"adc1", Channel::Adc1},
                                                                {"adc2", Channel::Adc2},
                                                                {"adc3", Channel::Adc3}};
    Channel chosen = Channel::Temperature;
    for (const auto& [name, channel] : kChannels)
        if (request.channel == name) chosen = channel;
    if (!datalog::ChannelEnabled(channel_enables(m.channels), chosen)) {
        fail("the recorder did not sample " +
             (request.channel.empty() ? std::string("temp") : request.channel) + " in its last mission");
        return std::nullopt;
    }
    if (!read_held_log(queue, m, true)) return std::nullopt;
    return datalog::DecodeKT431(m, request.unit, chosen);
}

}  // namespace

int export_datalog(CommandQueue& queue, const OutputRequest& request) {
    const auto d = read_datalog(queue, request);
    if (!d) return 1;
    const auto lines = request.csv ? datalog::CsvLines(*d) : datalog::ExportLines(*d);
    if (lines.empty()) return fail("No Data to Save.");
    return write_export(request, lines);
}

int run_stats(CommandQueue& queue, const OutputRequest& request, bool json) {
    const auto d = read_datalog(queue, request);
    if (!d) return 1;
    const auto s = datalog::ShownStatistics(*d, 0, static_cast<int>(d->values.size()) - 1);
    if (!s) return fail("the recorder holds no samples");
    if (!json) {
        for (const auto& line : datalog::StatisticsLines(*d, *s)) std::cout << line << "\n";
        return 0;
    }
    const auto time = [&](int index) -> nlohmann::json {
        const auto t = datalog::SampleTime(*d, index);
        return t ? nlohmann::json(report::IsoTime(*t)) : nlohmann::json();
    };
    nlohmann::json j = {{"unit", std::string(1, datalog::ValueLetter(*d))},
                        {"samples", s->count},
                        {"first_time", time(s->first)},
                        {"last_time", time(s->last)},
                        {"minimum", s->minimum},
                        {"minimum_time", time(s->minimumAt)},
                        {"maximum", s->maximum},
                        {"maximum_time", time(s->maximumAt)},
                        {"mean", s->mean},
                        {"standard_deviation", s->standardDeviation}};
    if (s->meanKinetic) j["mean_kinetic_temperature"] = *s->meanKinetic;
    if (s->minutesAbove) j["minutes_above_high"] = *s->minutesAbove;
    if (s->minutesBelow) j["minutes_below_low"] = *s->minutesBelow;
    if (!d->voltage) {
        j["high_alarm"] = high_alarm_set(d->mission);
        j["low_alarm"] = low_alarm_set(d->mission);
    }
    std::cout << j.dump(2) << "\n";
    return 0;
}

int report_datalog(CommandQueue& queue, const OutputRequest& request) {
    // Before the HACCP texts: they are checked against the report fonts.
    ReportApplication application;
    std::string why;
    const auto haccp = report_haccp(request, &why);
    if (!why.empty()) return fail(why);
    const auto d = read_datalog(queue, request);
    if (!d) return 1;

    // The graph as the page sets it up, over the whole range, with no cursor.
    oscope::Plot graph;
    graph.series = d->values;
    graph.settings.yDecimals = 1;
    graph.settings.unitChar = request.unit;
    graph.settings.xUnits = d->xUnits;
    graph.settings.yUnits = d->yUnits;
    graph.settings.sampleOffset = d->offset;
    graph.settings.lowThreshold = static_cast<float>(d->lowThreshold);
    graph.settings.highThreshold = static_cast<float>(d->highThreshold);
    const auto shown = shown_records(graph);

    datalog::StoredTexts stored;
    if (d->mission.samples > 2) {
        stored.highest =
            datalog::HighestText(oscope::Highest(graph.series, graph.view), datalog::ValueLetter(*d));
        stored.lowest =
            datalog::LowestText(oscope::Lowest(graph.series, graph.view), datalog::ValueLetter(*d));
    }
    const report::ReportOptions options = report_options(request);
    std::vector<int> plotted;
    for (const auto& r : shown) plotted.push_back(r.sample);
    const auto lines = datalog::DatalogReportLines(*d, stored, options, haccp, plotted);
    CGraphPrintJob job;
    job.report = {{options.title, {lines.begin(), lines.end()}}, std::nullopt};
    if (options.printGraph) job.report.graph = std::move(graph);
    return print_report(job, request.output);
}

}  // namespace kt43x::ctl
