#include "output_commands.h"

#include <cstdio>
#include <iostream>

#include "console.h"
#include "report/report_font.h"
#include "report/text_file.h"

namespace kt43x::ctl {

const HaccpKey kHaccpKeys[5] = {
    {"name", &report::HaccpInfo::processorName, "Name of processor or importer"},
    {"location", &report::HaccpInfo::processorLocation, "Location of processor or importer"},
    {"product", &report::HaccpInfo::product, "Description of product"},
    {"code", &report::HaccpInfo::productionCode, "Production Code"},
    {"notes", &report::HaccpInfo::notes, "Corrective action or notes"},
};

std::string haccp_keys_help() {
    std::string help = "HACCP field as KEY=TEXT; keys:";
    for (const auto& k : kHaccpKeys) help += std::string(" ") + k.key + " (" + k.label + ")";
    return help;
}

namespace {

// Why the report cannot take the text for the field (what the dialog would
// not hold, or what no font prints), or nothing.
std::optional<std::string> field_problem(const HaccpKey& k, const std::string& text) {
    const std::string field = std::string("--haccp ") + k.key + " (" + k.label + ")";
    const auto length = report::HaccpFieldLength(text);
    if (!length) return field + " is not UTF-8 text";
    if (*length > report::kHaccpFieldLimit)
        return field + " takes at most " + std::to_string(report::kHaccpFieldLimit) + " characters, not " +
               std::to_string(*length);
    const bool notes = k.field == &report::HaccpInfo::notes;
    if (const auto c = FirstUnprintableCharacter(notes ? report::OneLine(text) : text)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*c));
        return field + " holds " + code + ", which the report fonts cannot print";
    }
    return std::nullopt;
}

struct Kind {
    const char* name;
    int (*exporter)(CommandQueue&, const OutputRequest&);
    int (*reporter)(CommandQueue&, const OutputRequest&);
};

const std::vector<Kind> kKinds = {
    {"datalog", export_datalog, report_datalog},
    {"histogram", export_histogram, report_histogram},
    {"alarms", export_alarms, report_alarms},
};

const Kind* find_kind(const std::string& name) {
    for (const auto& k : kKinds)
        if (name == k.name) return &k;
    return nullptr;
}

std::string kind_names() {
    std::string names;
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        names += (i == 0 ? "" : i + 1 == kKinds.size() ? " or " : ", ") + std::string(kKinds[i].name);
    return names;
}

}  // namespace

int run_export(CommandQueue& queue, const OutputRequest& request) {
    const Kind* kind = find_kind(request.kind);
    if (!kind) return fail("unknown export " + request.kind + ": the exports are " + kind_names());
    return kind->exporter(queue, request);
}

int run_report(CommandQueue& queue, const OutputRequest& request) {
    const Kind* kind = find_kind(request.kind);
    if (!kind) return fail("unknown report " + request.kind + ": the reports are " + kind_names());
    return kind->reporter(queue, request);
}

int write_export(const OutputRequest& request, const std::vector<std::string>& lines) {
    if (request.output == "-") {
        report::WriteLines(std::cout, lines);  // main checks that it was written
        return 0;
    }
    std::string why;
    if (!report::WriteTextFile(request.output, lines, &why))
        return fail("cannot write " + request.output + ": " + why);
    return 0;
}

int write_workbook(const std::string& output, const report::Workbook& workbook) {
    std::string why;
    if (output == "-") {
        const auto bytes = report::WorkbookBytes(workbook, &why);
        if (!bytes) return fail(why);
        std::cout.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));  // main checks it
        return 0;
    }
    if (!report::WriteWorkbookFile(output, workbook, &why))
        return fail("cannot write " + output + ": " + why);
    return 0;
}

report::ReportOptions report_options(const OutputRequest& request) {
    report::ReportOptions options;
    options.cursorInfo = false;
    options.tabulated = request.tabulated;
    if (request.noStatus)
        options.serialNumber = options.firstSample = options.currentDateTime = options.samplesInMission =
            options.totalSamples = options.userMemory = options.sampleRate = options.alarmInfo =
                options.rollOver = options.highestLowest = false;
    return options;
}

std::optional<report::HaccpInfo> report_haccp(const OutputRequest& request, std::string* why) {
    if (request.haccp.empty()) return std::nullopt;
    report::HaccpInfo info;
    for (const auto& entry : request.haccp) {
        const auto equals = entry.find('=');
        const std::string key = entry.substr(0, equals);
        const HaccpKey* found = nullptr;
        for (const auto& k : kHaccpKeys)
            if (key == k.key) found = &k;
        if (equals == std::string::npos || !found) {
            if (why) *why = "--haccp takes KEY=TEXT, not " + entry + "; " + haccp_keys_help();
            return std::nullopt;
        }
        const std::string text = entry.substr(equals + 1);
        if (const auto problem = field_problem(*found, text)) {
            if (why) *why = *problem;
            return std::nullopt;
        }
        info.*found->field = text;
    }
    return info;
}

}  // namespace kt43x::ctl
