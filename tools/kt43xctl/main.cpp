// kt43xctl: scripts the recorder and shows its memory decoded, from the shell.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <functional>

#include "archive_commands.h"
#include "audit_commands.h"
#include "audited_writes.h"
#include "commands.h"
#include "compare_command.h"
#include "console.h"
#include "link/link.h"
#include "many_ports.h"
#include "mission_commands.h"
#include "output_commands.h"
#include "port_names.h"

namespace {

using namespace kt43x;

// The tool's form of the "Device Not Found" question: asked on a terminal,
// answered with Exit when nobody can answer.
DeviceNotFoundAnswer ask_device_not_found() {
    ctl::report("Device Not Found: no valid answer to a page read after 3 attempts");
    if (!isatty(STDIN_FILENO)) return DeviceNotFoundAnswer::ExitProgram;
    const auto reply = ctl::ask("Please Retry or Exit program. [r]etry or [e]xit? ");
    // A reply retries when its first character is r or R, so "retry" and "R" both do. The end of
    // input, an empty line or another word, even one with a space before the r, exits the program.
    if (!reply || reply->empty() || (reply->front() != 'r' && reply->front() != 'R'))
        return DeviceNotFoundAnswer::ExitProgram;
    return DeviceNotFoundAnswer::Retry;
}

constexpr const char* kCommands =
    "info, read-pages, raw-read, dump, set-clock, set-alarm, usermem, set-adc-thresholds, start-mission, "
    "stop-mission, clear-memory, export, report, stats, compare, archive, audit or sign";

// The options `export` and `report` share.
void add_output_options(CLI::App& command, ctl::OutputRequest& request, std::string& unit) {
    // KIND has no list of allowed words here, so an unknown one passes the parse and reaches
    // run_export or run_report.
    command.add_option("KIND", request.kind, "datalog, histogram or alarms; export also epcis")->required();
    command.add_option("--unit", unit, "C or F; F as the pages start")->check(CLI::IsMember({"C", "F"}));
    // Values collect in a vector because export epcis can give several channels. The
    // single-channel commands use output.channel, which run_command fills from the last value
    // after the parse.
    command
        .add_option("--channel", request.channels,
                    "datalog of a KT431: temp (default), adc1, adc2 or adc3; export epcis: a channel to give "
                    "(repeatable; default every one sampled)")
        ->check(CLI::IsMember({"temp", "adc1", "adc2", "adc3"}));
    command.add_option("--source", request.source, "histogram of a KT431: temp (default) or adc1")
        ->check(CLI::IsMember({"temp", "adc1"}));
}

// What only `export epcis` takes.
void add_epcis_options(CLI::App& command, ctl::OutputRequest& request) {
    command.add_option("--epc", request.epcs, "export epcis: an EPC the event observes, as a URI (repeatable)");
    // Set through a callback, so the field is touched only when the option appears on the command
    // line; --biz-location works the same way.
    command.add_option_function<std::string>(
        "--read-point", [&request](const std::string& v) { request.readPoint = v; },
        "export epcis: the read point's URI");
    command.add_option_function<std::string>(
        "--biz-location", [&request](const std::string& v) { request.bizLocation = v; },
        "export epcis: the business location's URI");
    command.add_flag("--samples", request.samples, "export epcis: one sensor element per sample as well");
}

// Start Now or External Start, with the settings of the mission control page.
CLI::App* add_start_mission(CLI::App& app, ctl::MissionRequest& request) {
    // The options added here write into REQUEST during the parse, so the caller must keep it alive
    // until app.parse has returned.
    auto* start = app.add_subcommand(
        "start-mission", "clear the memory and start a mission, as Start Now or External Start do");
    start->add_option("--rate", request.rate, "sample rate in minutes, 1-255")->required();
    const auto text_option = [start](const char* name, std::optional<std::string>& field, const char* what) {
        // The field stays empty unless the option is given, which keeps "as the recorder holds"
        // apart from a typed value. Capturing the reference parameter is sound: it stands for the
        // request's own member, not for something local to this call.
        return start->add_option_function<std::string>(
            name, [&field](const std::string& v) { field = v; }, what);
    };
    text_option("--low", request.low,
                "low threshold in degrees C, -40.0 to 87.5 (default: as the recorder holds)");
    text_option("--high", request.high,
                "high threshold in degrees C, -40.0 to 87.5 (default: as the recorder holds)");
    auto* delay =
        text_option("--delay", request.delay, "minutes before the first sample, 0-65535 (default 0)");
    // The minute given here decides the delay, so the parse refuses --delay beside it, in
    // whichever order the two are typed.
    auto* at = text_option("--at", request.at,
                           "\"YYYY-MM-DD HH:MM\": the first sample's minute on the recorder's clock, which "
                           "sets the delay")
                   ->excludes(delay);
    text_option("--channels", request.channels,
                "KT431: the sampled channels, a comma list of temp, adc1, adc2, adc3 (default: as the "
                "recorder holds)");
    start->add_flag("--rollover", request.rollover, "roll over when the log is full (default off)");
    // Excludes --at because an external start comes at a moment nobody knows beforehand, so no
    // delay could be worked out to reach a given minute.
    start->add_flag("--external", request.external, "wait for the external start instead of starting now")
        ->excludes(at);
    start
        ->add_flag("--sync-clock", request.sync_clock,
                   "with --at: set the recorder's clock to the host's first, as set-clock now does")
        ->needs(at);
    start->footer(
        "Example: kt43xctl --port COM1 start-mission --rate 10 --low 2.0 --high 8.0 --delay 30\n"
        "One first sample for several recorders: kt43xctl --port COM1 start-mission --rate 10 --sync-clock "
        "--at \"2026-12-25 21:30\"");
    return start;
}

// compare's items as the parse takes them: paths and --mission IDs apart.
struct CompareArguments {
    // The parse sorts the items into two lists and so loses how files and missions were mixed. The
    // callback in add_compare restores that order in request.items.
    std::vector<std::string> paths, missions;
    ctl::CompareRequest request;
};

// 2 to 12 missions side by side; the items keep the command line's order, paths and --mission mixed.
CLI::App* add_compare(CLI::App& app, CompareArguments& arguments) {
    // The options and the callback keep references into ARGUMENTS, so it has to outlive the parse;
    // run_command declares it beside the app for that reason.
    ctl::CompareRequest& request = arguments.request;
    auto* compare = app.add_subcommand(
        "compare", "2 to 12 missions side by side: their figures, one CSV, a workbook or a printed report");
    auto* paths = compare->add_option("ITEM", arguments.paths, "a memory image file (or --mission ID)");
    // One --mission takes one value. Otherwise the option could go on taking words, and in
    // "--mission 2 KT430.img" the file would be read as a second mission.
    auto* missions = compare
                         ->add_option("--mission", arguments.missions,
                                      "ID[:READING] of an archived mission, its latest reading without one; "
                                      "repeatable, in order with the files")
                         ->allow_extra_args(false);
    compare
        ->add_option("--align", request.align,
                     "clock (by the recorders' clocks, default) or start (by the time since each start)")
        ->check(CLI::IsMember({"clock", "start"}));
    compare->add_option("--unit", request.unit, "C or F; F as the pages start")
        ->check(CLI::IsMember({"C", "F"}));
    compare->add_option("--thresholds-of", request.thresholdsOf,
                        "N: the thresholds of the Nth item (none unless told)");
    compare->add_flag("--json", request.json, "the figures of each mission as one JSON object");
    compare
        ->add_option("--format", request.format,
                     "csv: the comparison's CSV, or xlsx: an Excel workbook; with -o")
        ->check(CLI::IsMember({"csv", "xlsx"}));
    compare->add_option("-o", request.output,
                        "FILE, or - for standard output; FILE.pdf alone prints the graph and figures");
    compare->footer(
        "Example: kt43xctl --archive archive.sqlite compare KT430.img KT431.img --align start --format csv "
        "-o comparison.csv\n"
        "An archived mission is an item too: kt43xctl compare KT430.img --mission 2 --json.\n"
        "Printed: kt43xctl compare KT430.img KT431.img --thresholds-of 1 -o comparison.pdf");
    // Each value the parse took names its option, in the command line's order.
    compare->parse_complete_callback([compare, paths, missions, &arguments] {
        // Two cursors walk the two lists while the parse order says which list comes next. For
        // "a.img --mission 2 b.img" the order is path, mission, path, and the items become a.img,
        // archived 2, b.img. Options such as --unit also occur in that order and match neither
        // pointer, so they are passed over.
        std::size_t path = 0, mission = 0;
        for (const CLI::Option* option : compare->parse_order()) {
            if (option == paths) arguments.request.items.push_back({false, arguments.paths.at(path++)});
            if (option == missions)
                arguments.request.items.push_back({true, arguments.missions.at(mission++)});
        }
    });
    return compare;
}

// The command's exit code; main checks standard output after it.
int run_command(int argc, char** argv) {
    // The variables below are bound to options by reference and filled by app.parse, so they live
    // in this function until the command has run. Nothing may read them before the parse, apart
    // from their defaults.
    CLI::App app{"Reads and scripts a KT430/KT431 recorder or a memory image.", "kt43xctl"};
    // At most one; none, or a word that names none, is reported below by name.
    app.require_subcommand(0, 1);
    bool builtin = false;
    std::string image_path;
    std::vector<std::string> ports;
    std::string ports_file;
    // The sources form one group so that a single rule can limit them: require_option(0, 1) below
    // lets the parse refuse two at once, such as --image with --port.
    auto* sources = app.add_option_group("source", "where the recorder memory comes from");
    sources->add_flag("--builtin", builtin, "the built-in image (a KT430 at rest)");
    sources->add_option("--image", image_path, "a 6144-byte memory image file");
    // Each --port takes one name, so several recorders need the option several times. A mistyped
    // command after "--port COM1" is then reported as an unknown command and not taken for a
    // second port.
    auto* port_option =
        sources
            ->add_option("--port", ports,
                         "a recorder on COM1, COM2 (device paths from the profile) or a device path; "
                         "repeatable, the command then runs on each port at once")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->allow_extra_args(false);
    auto* ports_from = sources->add_option(
        "--ports-from", ports_file,
        "FILE: the recorders' ports, one a line (# starts a comment); the command runs on each at once");
    std::string archived;
    sources->add_option("--archived", archived,
                        "a reading of the archive, the mission's latest without READING (read-only commands)")
        ->type_name("MISSION[:READING]");
    // None for the commands on the archive itself; checked below.
    sources->require_option(0, 1);
    ctl::ArchiveChoice archive_choice;
    app.add_option("--archive", archive_choice.option,
                   "the archive: a file, sqlite:PATH or postgresql://[user@]host[:port]/db[?host=SOCKETDIR...] "
                   "(default: KT43X_ARCHIVE, else ~/.local/share/kt43x/archive.sqlite)")
        ->type_name("URL");
    std::uint32_t settle_ms = LinkTransport::kPortSettleMs;
    // The pointer is kept because the value alone cannot tell a typed 2000 from the default; the
    // check after the parse counts the option instead.
    auto* settle_option =
        app.add_option("--settle", settle_ms,
                       "milliseconds a port settles after it opens before the first frame (default 2000; "
                       "0 for an adapter that needs none)")
            ->check(CLI::Range(0, 60000));
    app.footer(
        "Example: kt43xctl --port COM1 info\n"
        "The source comes before the command; kt43xctl COMMAND --help lists the command's options.");

    bool json = false;
    auto* info =
        app.add_subcommand("info", "decoded register page, analog page, user memory and serial number");
    info->add_flag("--json", json, "one JSON object instead of name: value lines");
    info->footer("Example: kt43xctl --image KT430.img info --json");

    int first = 0, last = 0;
    auto* read_pages = app.add_subcommand("read-pages", "pages FIRST to LAST, one line of 32 hex bytes each");
    read_pages->add_option("FIRST", first, "first memory page")
        ->required()
        ->check(CLI::Range(0, kPageCount - 1));
    read_pages->add_option("LAST", last, "last memory page")
        ->required()
        ->check(CLI::Range(0, kPageCount - 1));
    read_pages->footer("Example: kt43xctl --port COM1 read-pages 0 3");

    int raw_page = 0;
    auto* raw_read = app.add_subcommand("raw-read", "the 34 answer bytes of one page read, as they arrive");
    raw_read->add_option("PAGE", raw_page, "memory page")->required()->check(CLI::Range(0, kPageCount - 1));
    raw_read->footer("Example: kt43xctl --port /dev/ttyUSB0 raw-read 16");

    std::string dump_path;
    auto* dump = app.add_subcommand("dump", "stop the mission and save the whole memory to FILE");
    dump->add_option("FILE", dump_path, "image file to write")->required();
    dump->footer("Example: kt43xctl --port COM1 dump datadump.img");

    std::string when;
    auto* set_clock = app.add_subcommand("set-clock", "set the recorder's clock (refused during a mission)");
    set_clock->add_option("WHEN", when, "now, or \"YYYY-MM-DD HH:MM:SS\" (2000-2099)")->required();
    set_clock->footer("Example: kt43xctl --port COM1 set-clock \"2025-06-01 12:00:00\"");

    std::string alarm_time, alarm_weekday, alarm_mode;
    auto* set_alarm =
        app.add_subcommand("set-alarm", "set the recorder's clock alarm (refused during a mission)");
    set_alarm->add_option("TIME", alarm_time, "HH:MM:SS, 24-hour")->required();
    set_alarm->add_option("WEEKDAY", alarm_weekday, "Sun, Mon, Tue, Wed, Thr (or Thu), Fri or Sat")
        ->required();
    set_alarm->add_option("MODE", alarm_mode, "0-4 or the mode's text, as the Set Alarm dialog lists them")
        ->required();
    set_alarm->footer("Example: kt43xctl --port COM1 set-alarm 07:30:00 Mon 4");
    bool usermem_hex = false;
    std::string usermem_text;
    auto* usermem = app.add_subcommand("usermem", "read or write the 32 bytes of user memory");
    // A bare usermem fails inside the parse, and the handler below replaces the library's message
    // with one that names read and write. audit is treated the same way.
    usermem->require_subcommand(1);
    usermem->footer("Example: kt43xctl --image KT430.img usermem read");
    auto* usermem_read = usermem->add_subcommand("read", "the user memory as text");
    usermem_read->add_flag("--hex", usermem_hex, "its 32 bytes in hexadecimal instead");
    usermem_read->footer("Example: kt43xctl --image KT430.img usermem read --hex");
    auto* usermem_write =
        usermem->add_subcommand("write", "write TEXT (up to 32 characters) and read it back to confirm");
    usermem_write->add_option("TEXT", usermem_text, "the text; the bytes after it become zero")->required();
    usermem_write->footer("Example: kt43xctl --port COM1 usermem write \"Cold store 3\"");
    std::string adc_volts;
    auto* set_adc =
        app.add_subcommand("set-adc-thresholds",
                           "KT431: write the six analog thresholds, as the Edit ADC Thresholds dialog does");
    set_adc->add_option("L1:H1:L2:H2:L3:H3", adc_volts, "low and high threshold of channels 1-3 in volts")
        ->required();
    set_adc->footer("Example: kt43xctl --port COM2 set-adc-thresholds 0.6:1.4:0.3:1.6:0:2.04");
    ctl::MissionRequest mission;
    auto* start_mission = add_start_mission(app, mission);
    auto* stop_mission =
        app.add_subcommand("stop-mission", "stop the mission, as the Stop Mission button does");
    stop_mission->footer("Example: kt43xctl --port COM1 stop-mission");
    auto* clear_memory = app.add_subcommand(
        "clear-memory", "clear the datalog, histogram, alarms and counts, as the Clear Memory button does");
    clear_memory->footer("Example: kt43xctl --port COM1 clear-memory");

    // One request serves export, report and stats, and so does the unit below. They can share
    // because at most one command is accepted per run.
    ctl::OutputRequest output;
    std::string unit = "F";
    auto* export_file = app.add_subcommand(
        "export", "write a page's export file (Datalog.txt, Datahist.txt, AlarmStamp.txt), the whole mission as "
                  "one JSON object, or the mission as an EPCIS 2.0 document");
    export_file->footer(
        "Example: kt43xctl --image KT430.img export datalog --unit C -o Datalog.txt\n"
        "The whole mission: kt43xctl --image KT431.img export mission --format json -o mission.json; its "
        "JSON schema: kt43xctl export mission --schema\n"
        "EPCIS 2.0: kt43xctl --image KT431.img export epcis --epc urn:epc:id:sgtin:4012345.011111.9876\n"
        "  --read-point urn:epc:id:sgln:4012345.00005.0 -o Datalog.jsonld\n" +
        ctl::epcis_help());
    add_output_options(*export_file, output, unit);
    export_file->get_option("KIND")->description("datalog, histogram, alarms or mission");
    // Required unless --schema is given; checked after the parse.
    auto* export_output = export_file->add_option("-o", output.output, "FILE, or - for standard output");
    // The default stays "text" for report and stats too, which have no --format of their own; the
    // flags worked out from it near the end are then all false.
    std::string format = "text";
    auto* export_format =
        export_file
            ->add_option("--format", format,
                         "text (the page's file, default), csv or xlsx (an Excel workbook); json for mission")
            ->check(CLI::IsMember({"text", "csv", "xlsx", "json"}));
    bool mission_schema = false;
    // The schema goes to standard output in one form, so -o and --format are refused beside it
    // rather than ignored.
    export_file
        ->add_flag("--schema", mission_schema,
                   "with mission: print the JSON schema of its object to standard output; reads no source")
        ->excludes(export_output)
        ->excludes(export_format);
    add_epcis_options(*export_file, output);
    auto* print_report = app.add_subcommand("report", "print a page's report to a PDF file");
    print_report->footer(
        "Example: kt43xctl --image KT431.img report datalog --channel adc1 --tabulated -o datalog.pdf");
    add_output_options(*print_report, output, unit);
    print_report->add_option("--haccp", output.haccp, ctl::haccp_keys_help());
    print_report->add_flag("--tabulated", output.tabulated, "add the tabulated data");
    print_report->add_flag("--no-status", output.noStatus, "leave out the device status lines");
    print_report->add_option("-o", output.output, "FILE.pdf, or - for standard output")->required();

    bool stats_json = false;
    auto* stats =
        app.add_subcommand("stats",
                           "statistics of the datalog: samples, minimum, maximum, mean, "
                           "standard deviation, mean kinetic temperature, time beyond the thresholds");
    stats->add_option("--unit", unit, "C or F; F as the pages start")->check(CLI::IsMember({"C", "F"}));
    // Bound straight to output.channel, since stats shows a single channel; export and report fill
    // output.channels instead.
    stats->add_option("--channel", output.channel, "KT431: temp (default), adc1, adc2 or adc3")
        ->check(CLI::IsMember({"temp", "adc1", "adc2", "adc3"}));
    stats->add_flag("--json", stats_json, "one JSON object instead of lines");
    stats->footer("Example: kt43xctl --image KT430.img stats --unit C");

    // The same flag stands behind --json of archive, archive list and archive show, so it works in
    // either place: "archive --json list" and "archive list --json" set the same variable.
    bool archive_json = false;
    auto* archive = app.add_subcommand(
        "archive", "store the source's whole memory in the archive (no write to the recorder), or work on the archive");
    archive->add_flag("--json", archive_json, "one JSON object");
    // Zero is allowed because archive without a command of its own stores the source's memory;
    // that case is handled far below, once the source is open.
    archive->require_subcommand(0, 1);
    archive->footer(
        "Example: kt43xctl --archive archive.sqlite --port COM1 archive\n"
        "Without --archive: KT43X_ARCHIVE, else ~/.local/share/kt43x/archive.sqlite. The archive's own commands "
        "need no source.");
    archive::MissionFilter filter;
    auto* archive_list = archive->add_subcommand("list", "one line per archived mission, newest start first");
    archive_list->add_option("--serial", filter.serial, "HEX16: the 16 hex digits of a serial number");
    archive_list->add_option("--since", filter.since, "YYYY-MM-DD: missions started on or after the day");
    archive_list->add_option("--until", filter.until, "YYYY-MM-DD: missions started on or before the day");
    archive_list->add_flag("--alarms", filter.alarmsOnly, "only missions with a high or low alarm");
    archive_list->add_flag("--json", archive_json, "one JSON object per line");
    archive_list->footer("Example: kt43xctl --archive archive.sqlite archive list --serial 3100000000000001");
    // Shared by show and image. For image the text may carry a reading, as in 1:2, and it is
    // passed on unsplit.
    std::string archive_mission;
    auto* archive_show = archive->add_subcommand("show", "an archived mission and each of its readings");
    archive_show->add_option("MISSION", archive_mission, "the mission's number")->required();
    archive_show->add_flag("--json", archive_json, "one JSON object");
    archive_show->footer("Example: kt43xctl --archive archive.sqlite archive show 1");
    std::string archive_image_path;
    auto* archive_image = archive->add_subcommand("image", "write a stored memory image back to a file");
    archive_image->add_option("MISSION[:READING]", archive_mission, "the reading; the latest without one")
        ->required();
    archive_image->add_option("-o", archive_image_path, "image file to write")->required();
    archive_image->footer("Example: kt43xctl --archive archive.sqlite archive image 1 -o mission1.img");
    std::string sync_to;
    auto* archive_sync = archive->add_subcommand(
        "sync", "upload the readings another archive lacks (a workstation's file to the site's server)");
    archive_sync->add_option("--to", sync_to, "the other archive's URL")->required()->type_name("URL");
    archive_sync->footer(
        "Example: kt43xctl --archive archive.sqlite archive sync --to site.sqlite\n"
        "A site's server: --to postgresql://lab@db.example/kt43x (its password in ~/.pgpass).");

    archive::AuditFilter audit_filter;
    bool audit_json = false;
    auto* audit = app.add_subcommand("audit", "the audit trail: each change written to a recorder, each reading "
                                              "archived and each signature, by whom, where and when");
    audit->require_subcommand(1);
    audit->footer("Example: kt43xctl --archive archive.sqlite audit verify");
    auto* audit_list = audit->add_subcommand("list", "one line per entry of the audit trail, oldest first");
    audit_list->add_option("--serial", audit_filter.serial, "HEX16: the 16 hex digits of a recorder's serial number");
    audit_list->add_option("--since", audit_filter.since, "YYYY-MM-DD: entries made on or after the day (UTC)");
    audit_list->add_flag("--json", audit_json, "one JSON array of the entries");
    audit_list->footer("Example: kt43xctl --archive archive.sqlite audit list --serial 3100000000000001");
    auto* audit_verify = audit->add_subcommand(
        "verify", "check the chain of the audit trail, the signatures and the stored images");
    audit_verify->footer("Example: kt43xctl --archive archive.sqlite audit verify");
    std::string meaning, comment;
    auto* sign = app.add_subcommand("sign", "sign the reading --archived names in the audit trail");
    sign->add_option("--meaning", meaning, "Reviewed, Approved or Released")->required();
    sign->add_option("--comment", comment, "TEXT: a comment the signature keeps");
    sign->footer("Example: kt43xctl --archive archive.sqlite --archived 1 sign --meaning Reviewed --comment checked");

    CompareArguments comparison;
    auto* compare = add_compare(app, comparison);

    try {
        // Fills the bound variables and, for compare, runs the callback that puts its items in
        // order. A failure leaves by exception, so the code after the handlers can count on a
        // command line that passed the checks set above.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Which command was reached is still known after a failed parse. With no subcommand
        // recognised under usermem, the cause is a missing or unknown one, so this message answers
        // both "usermem" and "usermem erase".
        if (usermem->parsed() && usermem->get_subcommands().empty())
            return ctl::fail("usermem needs a command: read [--hex] or write TEXT");
        if (audit->parsed() && audit->get_subcommands().empty())
            return ctl::fail("audit needs a command: list [--serial HEX16] [--since YYYY-MM-DD] [--json] or verify");
        const auto extras = app.remaining();
        // A leftover word before any known command is a mistyped command: "inof" gives "unknown
        // command inof" with the list. A leftover that starts with a dash is an option, and the
        // library's own message already names it.
        if (app.get_subcommands().empty() && !extras.empty() && extras.front().rfind('-', 0) != 0)
            return ctl::fail("unknown command " + extras.front() + ": the commands are " + kCommands);
        return ctl::fail(e.what());
    }
    // Not marked as required in the parse, because --schema needs no file; the rule is applied
    // here for the remaining exports.
    if (*export_file && !mission_schema && output.output.empty()) return ctl::fail("-o is required");
    // A settle time has an effect on serial ports alone, so it is refused with an image, an
    // archived reading or no source.
    if (settle_option->count() > 0 && port_option->count() == 0 && ports_from->count() == 0)
        return ctl::fail("--settle requires --port or --ports-from");
    if (app.get_subcommands().empty()) return ctl::fail(std::string("a command is required: ") + kCommands);
    // From here to sign, the commands open no recorder source and return before the test for one.
    // compare names its files and missions as items, and sign receives the --archived text as
    // typed. The three subcommands of archive and sync must be handled here, since the plain
    // archive test further down is true for them as well.
    if (*archive_list) return ctl::run_archive_list(archive_choice, filter, archive_json);
    if (*archive_show) return ctl::run_archive_show(archive_choice, archive_mission, archive_json);
    if (*archive_image) return ctl::run_archive_image(archive_choice, archive_mission, archive_image_path);
    if (*archive_sync) return ctl::run_archive_sync(archive_choice, sync_to);
    if (*compare) return ctl::run_compare(archive_choice, comparison.request);
    if (*audit_list) return ctl::run_audit_list(archive_choice, audit_filter, audit_json);
    if (*audit_verify) return ctl::run_audit_verify(archive_choice);
    if (*sign) return ctl::run_sign(archive_choice, archived, meaning, comment);
    // Recorded because unit holds F whether it was typed or left alone; the count is the one way
    // to tell the two apart.
    output.unitGiven = export_file->count("--unit") > 0;
    // Placed before the source test because the schema is printed without reading a recorder or an
    // image.
    if (mission_schema) return ctl::print_mission_schema(output);
    if (sources->count_all() == 0)
        return ctl::fail("the command needs a source: --port, --image, --builtin or --archived");
    // The listed ports take the place of the --port values, which are empty here because the
    // source group accepts one kind of source. From this point both forms run alike: a file with
    // one port goes on below as a single --port would, and one with several takes the branch for
    // many.
    if (ports_from->count() > 0) {
        std::string why;
        auto listed = ctl::ports_from_file(ports_file, &why);
        if (!listed) return ctl::fail(why);
        ports = std::move(*listed);
    }
    if (ports.size() > 1) {
        // Every run would write the one file, and the last would win.
        // A workbook's bytes cannot be put behind each port's name.
        const bool one_file =
            *dump || *print_report || (*export_file && (output.output != "-" || format == "xlsx"));
        // "export datalog -o -" may run on several ports, since its lines can be told apart, while
        // "-o Datalog.txt" is refused. So is a workbook, even to standard output. dump and report
        // are refused whatever their output.
        if (one_file)
            return ctl::fail(std::string(app.get_subcommands().front()->get_name()) +
                             " writes one file: with several ports, run it once per --port, each with a file of its own");
        // Hands over the original arguments with the list of ports, not the parsed values. The
        // last argument is true when one of the commands was asked for JSON: info, stats or
        // archive with --json, or export with --format json.
        return ctl::run_on_each_port(argc, argv, ports,
                                     json || stats_json || archive_json || format == "json");
    }

    Link& link = Link::instance();
    // Installed before the first page read can fail, so an unanswered read leads to the tool's own
    // question.
    link.queue.set_device_not_found_handler(ask_device_not_found);
    // The starting value is the one for --image; the branches below replace it for an archived
    // reading, the built-in image or a port.
    DataSource source = DataSource::image_file(image_path);
    std::string port, why;
    if (!archived.empty()) {
        // Lists the commands an archived reading can serve. dump is not among them, since it stops
        // the mission, and neither is raw-read. A new command that reads only has to be added
        // here, or it is refused with --archived.
        const bool read_only = *info || *read_pages || *export_file || *print_report || *stats || *archive;
        if (!read_only) return ctl::fail("an archived reading takes no writes and no raw reads: --archived serves info, "
                                         "read-pages, export, report and stats");
        const auto stored = ctl::archived_source(archive_choice, archived, &why);
        if (!stored) return ctl::fail(why);
        source = stored->source;
        // The seal and the reading travel with the request: the reports print from the seal, and
        // export epcis takes the image's SHA-256 from the reading.
        output.seal = stored->seal;
        output.archived = stored->reading;
    } else if (builtin) {
        source = DataSource::builtin_image();
    } else if (!ports.empty()) {
        // At most one port is left here, because several have already gone to run_on_each_port.
        port = ports.front();
        if (port.empty())
            return ctl::fail("--port needs a port: COM1, COM2 or a device path, not an empty name");
        // The typed name is turned into a device for opening, while port keeps what the user typed
        // for the error message.
        source = DataSource::serial_port(ctl::port_device(port));
        // The hook and the settle time must be set before open_data_source: a port can fail as
        // soon as it is open, and the wait belongs between opening and the first frame.
        link.transport.set_serial_failure_hook(ctl::report_serial_failure);
        link.transport.set_port_settle_ms(settle_ms);
    }
    // Success is exactly 1; another value ends the run with the reason from why, before a command
    // touches the queue.
    if (open_data_source(link.transport, source, &why) != 1)
        return ctl::fail((source.kind == DataSource::Kind::SerialPort ? "cannot open port " + port
                                                                      : "cannot use " + image_path) +
                         ": " + why);

    // True here for plain archive alone: list, show, image and sync also set it but have returned
    // above. It runs outside the audited wrapper below, as the source is read and not changed.
    if (*archive) return ctl::run_archive_read(link.queue, archive_choice, archive_json);
    if (*info) return ctl::run_info(link.queue, json);
    if (*read_pages) return ctl::run_read_pages(link.queue, first, last);
    if (*raw_read) return ctl::run_raw_read(link.transport, raw_page);
    // Every command that writes to a recorder, entered in the audit trail.
    const auto audited = [&](const std::function<int()>& command,
                             ctl::PagesBefore before = ctl::PagesBefore::Read) {
        // Takes the command as a function so that run_audited decides when it runs. The pages from
        // before the change are read by default; dump asks for the other mode at the end.
        return ctl::run_audited(link.queue, archive_choice, command, before);
    };
    if (*set_clock) return audited([&] { return ctl::run_set_clock(link.queue, when); });
    if (*set_alarm)
        return audited([&] { return ctl::run_set_alarm(link.queue, alarm_time, alarm_weekday, alarm_mode); });
    // Reading user memory changes nothing on the recorder and is run directly, while the write
    // below it goes through the audit trail.
    if (*usermem_read) return ctl::run_usermem_read(link.queue, usermem_hex);
    if (*usermem_write) return audited([&] { return ctl::run_usermem_write(link.queue, usermem_text); });
    if (*set_adc) return audited([&] { return ctl::run_set_adc_thresholds(link.queue, adc_volts); });
    if (*start_mission) return audited([&] { return ctl::run_start_mission(link.queue, mission); });
    if (*stop_mission) return audited([&] { return ctl::run_stop_mission(link.queue); });
    if (*clear_memory) return audited([&] { return ctl::run_clear_memory(link.queue); });
    // The first letter exists in each case: unit starts as F, and the parse replaces it with
    // nothing but C or F. The commands above this line do not use the output request, so the
    // fields are completed only now.
    output.unit = unit_of_letter(unit.front());
    output.csv = format == "csv";
    output.json = format == "json";
    // For a command that shows one channel the last --channel wins: temp then adc1 gives adc1.
    // export epcis uses the whole list instead. The test for an empty list protects stats, whose
    // option has already filled output.channel.
    if (!output.channels.empty()) output.channel = output.channels.back();
    output.xlsx = format == "xlsx";
    if (*stats) return ctl::run_stats(link.queue, output, stats_json);
    if (*export_file) return ctl::run_export(link.queue, output);
    if (*print_report) return ctl::run_report(link.queue, output);
    // dump is what remains when no test above matched, so a new command needs a branch of its own
    // before this line; without one it would run as dump and stop the mission. ReadByCommand is
    // passed because dump reads the whole memory itself.
    return audited([&] { return ctl::run_dump(link.queue, dump_path); }, ctl::PagesBefore::ReadByCommand);
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come first: a port, an image or an archive opened earlier could already have taken
    // the number of a closed stream.
    kt43x::ctl::hold_closed_standard_streams();
    // run_command reports through its return value, so its early exits pass through the final
    // flush as well. Code that ends the process in another way skips that check.
    return kt43x::ctl::finish_standard_output(run_command(argc, argv));
}
