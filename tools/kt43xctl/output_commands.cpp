/*
 * Routes an export or report request to the function for its kind, and holds the output and HACCP
 * helpers those functions share. A request is looked up in one table, checked for options that
 * belong to another kind, and only then handed over with the command queue, so a refused request
 * never reaches the recorder from here. The writers take finished lines, a workbook or a text and
 * treat "-" as standard output. Failures go through fail, whose result becomes the command's
 * return value.
 */
#include "output_commands.h"

#include <cstdio>
#include <iostream>

#include "console.h"
#include "link/file_replacement.h"
#include "report/report_font.h"
#include "report/text_file.h"

namespace kt43x::ctl {

// The member pointer ties a key to its place in HaccpInfo: report_haccp stores through it, and
// field_problem compares it to recognise the notes. A new key needs the array size changed here
// and in the header.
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
    // No length comes back for text that is not UTF-8, so this test must precede both the limit
    // and the character check.
    const auto length = report::HaccpFieldLength(text);
    if (!length) return field + " is not UTF-8 text";
    if (*length > report::kHaccpFieldLimit)
        return field + " takes at most " + std::to_string(report::kHaccpFieldLimit) + " characters, not " +
               std::to_string(*length);
    // Only the notes are put through OneLine, and only for this check; report_haccp stores the
    // text as it was typed.
    const bool notes = k.field == &report::HaccpInfo::notes;
    if (const auto c = FirstUnprintableCharacter(notes ? report::OneLine(text) : text)) {
        // At least four hex digits are printed, so 0x7 becomes U+0007 and 0x1F600 becomes U+1F600;
        // even eight digits fit the buffer.
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*c));
        return field + " holds " + code + ", which the report fonts cannot print";
    }
    return std::nullopt;
}

struct Kind {
    const char* name;
    int (*exporter)(CommandQueue&, const OutputRequest&);
    int (*reporter)(CommandQueue&, const OutputRequest&);  // none for a kind without a report
};

// EPCIS is an export only: its document has no printed form.
const std::vector<Kind> kKinds = {
    {"datalog", export_datalog, report_datalog},
    {"histogram", export_histogram, report_histogram},
    {"alarms", export_alarms, report_alarms},
    {"mission", export_mission, nullptr},
    {"epcis", export_epcis, nullptr},
};

bool has_form(const Kind& k, bool report) { return report ? k.reporter != nullptr : k.exporter != nullptr; }

// A kind that lacks the wanted form counts as not found, so "report epcis" is refused as unknown
// and callers may use the function pointer without testing it.
const Kind* find_kind(const std::string& name, bool report) {
    for (const auto& k : kKinds)
        if (name == k.name && has_form(k, report)) return &k;
    return nullptr;
}

std::string kind_names(bool report) {
    std::vector<std::string> names;
    for (const auto& k : kKinds)
        if (has_form(k, report)) names.push_back(k.name);
    std::string text;
    // The last name is joined with "or" and the others with commas: the three reports give
    // "datalog, histogram or alarms", where i = 2 meets i + 1 == 3. The first name takes no
    // separator.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

// The options of one kind given to another, named; nothing when none is.
std::optional<std::string> misplaced_option(const OutputRequest& request) {
    const bool epcis = request.kind == "epcis";
    // Past this block the kind is epcis, the one export that accepts several channels.
    if (!epcis && request.channels.size() > 1) return "--channel is given once, but for export epcis";
    if (!epcis && (!request.epcs.empty() || request.readPoint || request.bizLocation || request.samples))
        return "--epc, --read-point, --biz-location and --samples are for export epcis";
    if (!epcis) return std::nullopt;
    if (request.unitGiven)
        return "export epcis gives temperatures in degrees C (CEL): --unit is for the other kinds";
    if (request.csv || request.json || request.xlsx) return "export epcis writes JSON-LD: --format is for datalog, histogram and alarms";
    if (!request.source.empty()) return "--source is for the histogram; export epcis takes --channel";
    return std::nullopt;
}

}  // namespace

int run_export(CommandQueue& queue, const OutputRequest& request) {
    const Kind* kind = find_kind(request.kind, false);
    if (!kind) return fail("unknown export " + request.kind + ": the exports are " + kind_names(false));
    if (const auto why = misplaced_option(request)) return fail(*why);
    // A JSON request for epcis was already refused by misplaced_option, so this message is met
    // only by datalog, histogram and alarms.
    if (request.json && kind->exporter != export_mission)
        return fail("--format json is for export mission; export " + request.kind + " takes text or csv");
    return kind->exporter(queue, request);
}

int run_report(CommandQueue& queue, const OutputRequest& request) {
    const Kind* kind = find_kind(request.kind, true);
    if (!kind) return fail("unknown report " + request.kind + ": the reports are " + kind_names(true));
    if (const auto why = misplaced_option(request)) return fail(*why);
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
        // The bytes are built in full before any are written, so a workbook that cannot be made
        // leaves standard output untouched.
        const auto bytes = report::WorkbookBytes(workbook, &why);
        if (!bytes) return fail(why);
        std::cout.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));  // main checks it
        return 0;
    }
    if (!report::WriteWorkbookFile(output, workbook, &why))
        return fail("cannot write " + output + ": " + why);
    return 0;
}

int write_document(const std::string& output, const std::string& text) {
    if (output == "-") {
        std::cout << text;  // main checks that it was written
        return 0;
    }
    std::string why;
    if (!replace_file(output, text, &why)) return fail("cannot write " + output + ": " + why);
    return 0;
}

report::ReportOptions report_options(const OutputRequest& request) {
    report::ReportOptions options;
    options.cursorInfo = false;
    options.tabulated = request.tabulated;
    // Without --no-status these fields keep the defaults of ReportOptions; the chained assignment
    // turns them all off together.
    if (request.noStatus)
        options.serialNumber = options.firstSample = options.currentDateTime = options.samplesInMission =
            options.totalSamples = options.userMemory = options.sampleRate = options.alarmInfo =
                options.rollOver = options.highestLowest = false;
    return options;
}

// An empty result means either that no field was given or that an entry was bad, so a caller tells
// them apart by request.haccp or by the text in why. The first bad entry ends the loop and drops
// the fields already taken. A key given twice keeps its last text.
std::optional<report::HaccpInfo> report_haccp(const OutputRequest& request, std::string* why) {
    if (request.haccp.empty()) return std::nullopt;
    report::HaccpInfo info;
    for (const auto& entry : request.haccp) {
        // The split is at the first equals sign, so "notes=a=b" gives the key notes and the text
        // "a=b".
        const auto equals = entry.find('=');
        const std::string key = entry.substr(0, equals);
        const HaccpKey* found = nullptr;
        for (const auto& k : kHaccpKeys)
            if (key == k.key) found = &k;
        // A bare "notes" matches a key but has no equals sign, and must be refused here: equals
        // would be npos, and equals + 1 would wrap to 0 and take the key itself as the text.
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
