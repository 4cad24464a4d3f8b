// `export KIND` and `report KIND`: the pages' export files and printed
// reports, made by the same code as the pages, from the tool.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/command_queue.h"
#include "mission/mission_json.h"
#include "mission/temperature_unit.h"
#include "report/report_skeleton.h"
#include "report/xlsx_workbook.h"

namespace kt43x::ctl {

struct OutputRequest {
    std::string kind;                // datalog, histogram, alarms, mission, epcis
    TemperatureUnit unit = TemperatureUnit::Fahrenheit;  // as the pages start
    std::string channel;             // datalog on a KT431: temp, adc1, adc2, adc3 (empty: temp)
    std::vector<std::string> channels;  // each --channel given: export epcis takes several
    bool unitGiven = false;             // --unit given, which export mission and epcis refuse
    std::string source;              // histogram on a KT431: temp, adc1 (empty: temp)
    std::string output;              // FILE; "-" is standard output
    bool csv = false;                // exports: --format csv
    bool json = false;               // exports: --format json (the mission's only format)
    bool xlsx = false;               // exports: --format xlsx
    std::vector<std::string> haccp;  // report: FIELD=TEXT
    bool tabulated = false;          // report: the tabulated data block
    bool noStatus = false;           // report: no status lines
    std::optional<report::ReadingSeal> seal;  // report: of a signed archived reading
    // export epcis: the EPCs, read point and business location, each a URI, and the samples when asked.
    std::vector<std::string> epcs;
    std::optional<std::string> readPoint, bizLocation;
    bool samples = false;
    std::optional<ArchivedReading> archived;  // export mission and epcis: the archived reading read
};

// The HACCP fields by their keys, as the HACCP dialog names them.
struct HaccpKey {
    const char* key;
    std::string report::HaccpInfo::*field;
    const char* label;
};
extern const HaccpKey kHaccpKeys[5];
std::string haccp_keys_help();

int run_export(CommandQueue& queue, const OutputRequest& request);
int run_report(CommandQueue& queue, const OutputRequest& request);

// For the kinds: the lines to standard output or the file, or a message.
int write_export(const OutputRequest& request, const std::vector<std::string>& lines);
// The workbook's bytes to standard output or the file, or a message.
int write_workbook(const std::string& output, const report::Workbook& workbook);
// A document that is one text, such as the mission's JSON or an EPCIS document, written as it is.
int write_document(const std::string& output, const std::string& text);
// The report's choices: every status option unless --no-status, no cursor, the graph.
report::ReportOptions report_options(const OutputRequest& request);
// Nothing without --haccp, or with a bad entry, which why then names: an
// unknown key, or a text the HACCP dialog would not take or no font prints
// (so it needs the report application).
std::optional<report::HaccpInfo> report_haccp(const OutputRequest& request, std::string* why);

// One function per kind, in its own file, listed in output_commands.cpp.
int export_datalog(CommandQueue& queue, const OutputRequest& request);
int report_datalog(CommandQueue& queue, const OutputRequest& request);
// `stats`: the statistics of the whole datalog, as lines or one JSON object.
int run_stats(CommandQueue& queue, const OutputRequest& request, bool json);
int export_histogram(CommandQueue& queue, const OutputRequest& request);
int report_histogram(CommandQueue& queue, const OutputRequest& request);
int export_alarms(CommandQueue& queue, const OutputRequest& request);
// `export epcis`: the mission as one EPCIS 2.0 document (JSON-LD).
int export_epcis(CommandQueue& queue, const OutputRequest& request);
// The help's words on the document: its keys, the URIs it writes and which time is the event's.
std::string epcis_help();
int report_alarms(CommandQueue& queue, const OutputRequest& request);
// The mission as one JSON object; it has no report.
int export_mission(CommandQueue& queue, const OutputRequest& request);
// `export mission --schema`: the object's schema on standard output, nothing read.
int print_mission_schema(const OutputRequest& request);

}  // namespace kt43x::ctl
