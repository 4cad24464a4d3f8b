/*
 * Compares several missions, from the archive or from image files, and gives the result as JSON,
 * CSV, a workbook or a PDF report. The request's options are checked first, so a bad combination
 * ends before an archive or file is read. The missions are then loaded in the order of the items
 * and handed to one comparison, from which whichever output was asked for is made. A failure is
 * reported through fail and ends the command.
 */
#include "compare_command.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "console.h"
#include "mission/comparison.h"
#include "mission/statistics_json.h"
#include "mission/mission_workbooks.h"
#include "output_commands.h"
#include "pdf_report.h"
#include "report/comparison_report.h"
#include "report/csv.h"

namespace kt43x::ctl {

namespace {

// The two vectors run in parallel: seals[i] belongs to missions[i], so each item must add to both.
struct ItemMissions {
    std::vector<Mission> missions;
    std::vector<std::optional<report::ReadingSeal>> seals;  // by the missions' order; none for a file
};

// The missions of the items in their order; nothing once one was said to fail.
std::optional<ItemMissions> item_missions(const ArchiveChoice& where, const std::vector<CompareItem>& items) {
    // Archived items are fetched in one call and handed out again in the second loop. With items
    // archived A, file F, archived B, the specs are A and B, and next_archived moves on at A and B
    // but not at F. This relies on archived_images giving one image for each spec, in the same
    // order.
    std::vector<std::string> specs;
    for (const auto& item : items)
        if (item.archived) specs.push_back(item.name);
    std::string why;
    std::vector<ArchivedImage> archived;
    if (!specs.empty()) {
        auto images = archived_images(where, specs, &why);
        if (!images) {
            fail(why);
            return std::nullopt;
        }
        archived = std::move(*images);
    }
    ItemMissions missions;
    auto next_archived = archived.begin();
    for (const auto& item : items) {
        if (item.archived) {
            missions.missions.push_back(comparison::mission_of_image(next_archived->image));
            missions.seals.push_back(std::move(next_archived->seal));
            ++next_archived;
            continue;
        }
        auto m = comparison::mission_of_image_file(item.name, &why);
        if (!m) {
            fail("cannot use " + item.name + ": " + why);
            return std::nullopt;
        }
        missions.missions.push_back(std::move(*m));
        // An empty seal keeps the later seals at the index of their missions.
        missions.seals.push_back(std::nullopt);
    }
    return missions;
}

nlohmann::json comparison_json(const comparison::Comparison& c) {
    // The figures are matched to the missions by index.
    const auto all = comparison::figures(c);
    nlohmann::json missions = nlohmann::json::array();
    for (std::size_t i = 0; i < c.missions.size(); ++i) {
        const auto& compared = c.missions[i];
        const Mission& m = compared.mission;
        nlohmann::json j = datalog::statistics_json(m, {c.unit, compared.channel}, all[i]);
        j["label"] = compared.label;
        j["serial"] = serial_digits(m);
        // A mission without a start time gets a null here, so the key is present either way.
        j["start"] = m.summary.start ? nlohmann::json(report::IsoMinute(*m.summary.start)) : nlohmann::json();
        j["sample_rate"] = m.summary.sampleRate;
        missions.push_back(std::move(j));
    }
    return {{"align", c.alignment == comparison::Alignment::Clock ? "clock" : "start"},
            {"unit", c.volts ? std::string("V") : std::string(1, unit_letter(c.unit))},
            {"missions", std::move(missions)}};
}

// -o FILE.pdf alone asks for the printed comparison.
bool names_pdf(const std::string& output) {
    // Keeps size() - 4 from wrapping round on a shorter name, such as the "-" of standard output.
    if (output.size() < 4) return false;
    std::string end = output.substr(output.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return end == ".pdf";
}

}  // namespace

int run_compare(const ArchiveChoice& where, const CompareRequest& request) {
    const bool csv = request.format == "csv", xlsx = request.format == "xlsx";
    if (request.json && (csv || xlsx || !request.output.empty()))
        return fail("compare takes --json or --format " + (xlsx ? request.format : std::string("csv")) +
                    " -o FILE, not both");
    if (xlsx && request.output.empty()) return fail("--format xlsx needs -o FILE (- for standard output)");
    // An explicit format wins over the file's ending: --format csv -o out.pdf writes CSV.
    const bool pdf = !request.json && !csv && !xlsx && names_pdf(request.output);
    // Past this check the request is for JSON, PDF, a workbook or CSV with an output name, so the
    // code at the end can take CSV for granted.
    if (!request.json && !pdf && !xlsx && (!csv || request.output.empty()))
        return fail("compare needs --json or --format csv -o FILE or -o FILE.pdf");
    auto items = item_missions(where, request.items);
    if (!items) return 1;
    std::optional<int> thresholdsOf;
    // The request counts missions from 1, the comparison from 0: 2 becomes 1.
    if (request.thresholdsOf) thresholdsOf = *request.thresholdsOf - 1;
    std::string why;
    // Only the missions are moved out of items; the seals stay behind for the PDF report. An align
    // other than "start" means the clock, and the unit must not be empty, since its first letter
    // is read.
    const auto c = comparison::compare(
        std::move(items->missions),
        request.align == "start" ? comparison::Alignment::Elapsed : comparison::Alignment::Clock,
        unit_of_letter(request.unit.front()), thresholdsOf, &why);
    if (!c) return fail(why);
    if (request.json) {
        std::cout << comparison_json(*c).dump(2) << "\n";
        return 0;
    }
    if (pdf) {
        ReportApplication application;
        CGraphPrintJob job;
        job.report = report::ComparisonReport(*c, items->seals);
        return print_report(job, request.output);
    }
    if (xlsx) return write_workbook(request.output, comparison_workbook(*c));
    OutputRequest file;
    file.output = request.output;
    return write_export(file, comparison::csv_lines(*c));
}

}  // namespace kt43x::ctl
