// kt43xctl export epcis: the mission as an EPCIS 2.0 document, validated
// against GS1's schema (tests/epcis) with Debian's python3-jsonschema, its
// figures against `stats --json --unit C`, its alarm elements against the
// alarm log's CSV, its key names against GS1's sensor data example, over
// the default images, a recorder on a pseudo-terminal and an archived reading.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "mission/epcis_document.h"
#include "support/emu_process.h"
#include "support/file_text.h"
#include "support/run_command.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A zone of its own, so every offset the test sees comes from the tool.
constexpr const char* kZone = "KTZ-05:30";
// What kZone gives in ISO form. The signs are opposite because a POSIX TZ counts hours west of
// Greenwich: "KTZ-05:30" is five and a half hours east, written +05:30. The two constants have to
// change together.
constexpr const char* kOffset = "+05:30";

// The schema is handed to the validator script; the example serves both as a document the
// validator must accept and as the source of the expected key names.
const std::string kSchema = std::string(KT43X_EPCIS_FILES) + "/EPCIS-JSON-Schema.json";
const std::string kExample = std::string(KT43X_EPCIS_FILES) + "/SensorDataExample1.jsonld";

// Puts the tool's path before the arguments, as the caller's list holds only options and command.
test::CommandResult ctl(std::vector<std::string> args) {
    args.insert(args.begin(), KT43XCTL);
    return test::run_command(args);
}

// GS1's schema over the files: exit 0 when it takes them all.
test::CommandResult validate(const std::vector<std::string>& files) {
    // The script takes the schema first and the documents after it. For a document the schema
    // refuses it ends with 1 and names the file on standard output, which the broken documents
    // below rely on.
    std::vector<std::string> args = {KT43X_PYTHON3, std::string(KT43X_EPCIS_FILES) + "/validate_epcis.py",
                                     kSchema};
    args.insert(args.end(), files.begin(), files.end());
    return test::run_command(args);
}

// Text that is not JSON makes parse throw, which GoogleTest reports as a failure of the running
// test.
json file_json(const std::string& path) { return json::parse(test::file_text(path)); }

// Splits at LF and takes off a CR before it, so both kinds of line end give the same rows. The
// text must hold at least its header line, since the first row is erased without a look.
std::vector<std::string> csv_rows(const std::string& text) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        rows.push_back(line);
    }
    rows.erase(rows.begin());  // the header
    return rows;
}

// Splits at each comma and knows nothing of quotes, so it suits the plain leading columns the
// checks read by index. An empty field at the very end is lost: "a,b," gives two fields.
std::vector<std::string> fields(const std::string& row) {
    std::vector<std::string> result;
    std::istringstream in(row);
    for (std::string f; std::getline(in, f, ',');) result.push_back(f);
    return result;
}

// "2024-03-15T08:01:00" plus minutes, as the recorder's calendar counts.
std::string plus_minutes(const std::string& iso, int minutes) {
    // timegm and gmtime_r both work in UTC, so neither the test's TZ nor a change to summer time
    // can move the result. The fields start at zero because get_time sets only those its format
    // names.
    std::tm t{};
    std::istringstream(iso) >> std::get_time(&t, "%Y-%m-%dT%H:%M:%S");
    // Counting in seconds carries over midnight and month ends: 23:50:00 on 15 March plus 20
    // minutes is 1200 seconds more and comes out as 00:10:00 on 16 March.
    const std::time_t when = timegm(&t) + minutes * 60;
    std::tm out{};
    gmtime_r(&when, &out);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &out);
    return text;
}

// Gives a reference into the document, which must outlive it. Being const, the lookup adds no
// missing keys, so the path to the first event has to exist.
const json& event_of(const json& document) { return document["epcisBody"]["eventList"][0]; }

// A place to read a mission from, with what is known of it beforehand. The options go before the
// tool's command, so one check serves an image, a port and an archive. The model and serial make
// up the expected device URI, and the model also decides whether --channel may be given.
struct Source {
    const char* name;
    std::vector<std::string> args;  // the source's options
    const char* model;
    const char* serial;
    std::vector<std::string> channels;  // sampled, in the record's order
};

// Keeps the temporary folder and the test's time zone for as long as one test runs; it has to
// exist before the tool is run, as the checks expect kOffset in its times. exported makes a
// document and has the schema judge it, stats and tool_output get the same mission through other
// commands, and check compares the two sides.
struct EpcisRig {
    test::TempFolder folder;
    test::ScopedEnv zone{"TZ", kZone};
    std::string file(const std::string& name) const { return (folder.path / name).string(); }

    // The source's document with the options, written to a file that GS1's schema takes.
    json exported(const Source& s, const std::vector<std::string>& options, const std::string& name) {
        // Works on a copy of the source's options, then adds the command and the test's own
        // options, so the shared Source constants stay as they are.
        auto args = s.args;
        args.insert(args.end(), {"export", "epcis", "-o", file(name)});
        args.insert(args.end(), options.begin(), options.end());
        const auto r = ctl(args);
        EXPECT_EQ(r.exit_code, 0) << s.name << ": " << r.err;
        // A successful export has to be silent: a warning on standard error fails the test even
        // with exit code 0.
        EXPECT_EQ(r.err, "") << s.name;
        // Validating here means that each document a test gets from this method has been put to
        // the schema, without the test asking for it.
        const auto v = validate({file(name)});
        EXPECT_EQ(v.exit_code, 0) << s.name << ": " << v.out << v.err;
        return file_json(file(name));
    }

    // The figures of `stats --json --unit C` of the channel.
    json stats(const Source& s, const std::string& channel) {
        auto args = s.args;
        args.insert(args.end(), {"stats", "--json", "--unit", "C"});
        // The option is left out for a KT430 because the tool refuses --channel there, even for
        // temp.
        if (std::string(s.model) == "KT431") args.insert(args.end(), {"--channel", channel});
        const auto r = ctl(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return json::parse(r.out);
    }

    std::string tool_output(const Source& s, std::vector<std::string> command) {
        auto args = s.args;
        args.insert(args.end(), command.begin(), command.end());
        const auto r = ctl(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return r.out;
    }

    // The mission element, the alarm elements and the samples' elements of a
    // document of all of the source's channels, checked against the tool's other outputs.
    void check(const Source& s, const json& document, bool samples, const std::string& rawData = {}) {
        // Names the source in each failure below, since the same checks run for several. A failed
        // ASSERT leaves only this method; the test that called it goes on.
        SCOPED_TRACE(s.name);
        EXPECT_EQ(document["@context"], json::array({epcis::kContext}));
        EXPECT_EQ(document["type"], "EPCISDocument");
        EXPECT_EQ(document["schemaVersion"], "2.0");
        // The moment of creation cannot be foretold, so only its offset is checked.
        EXPECT_TRUE(document["creationDate"].get<std::string>().ends_with(kOffset));
        const json& event = event_of(document);
        EXPECT_EQ(event["type"], "ObjectEvent");
        EXPECT_EQ(event["action"], "OBSERVE");
        EXPECT_EQ(event["bizStep"], "sensor_reporting");
        EXPECT_EQ(event["eventTimeZoneOffset"], kOffset);
        // For the KT430 image this gives "urn:kt43x:recorder:KT430:3000000000000001".
        const std::string deviceID = std::string("urn:kt43x:recorder:") + s.model + ":" + s.serial;

        // The order in the list is fixed: the mission at index 0, then the alarm log's entries,
        // then the samples if they were asked for. The indices below all build on it.
        const json& elements = event["sensorElementList"];
        ASSERT_FALSE(elements.empty());
        const json& mission = elements[0];
        // The figures of the first channel also give the mission's first and last time and its
        // number of samples, which the channels share.
        const json first = stats(s, s.channels.front());
        EXPECT_EQ(mission["sensorMetadata"]["startTime"], first["first_time"].get<std::string>() + kOffset);
        EXPECT_EQ(mission["sensorMetadata"]["endTime"], first["last_time"].get<std::string>() + kOffset);
        EXPECT_EQ(event["eventTime"], mission["sensorMetadata"]["endTime"]) << "the last sample's time";
        EXPECT_EQ(mission["sensorMetadata"]["deviceID"], deviceID);
        // rawData must be there exactly when the caller expects one, so a source that is not an
        // archived reading must not carry it.
        EXPECT_EQ(mission["sensorMetadata"].contains("rawData"), !rawData.empty());
        if (!rawData.empty()) {
            EXPECT_EQ(mission["sensorMetadata"]["rawData"], rawData);
        }
        // The count is asserted first because the loop takes the reports by index, in the order of
        // the source's channels.
        ASSERT_EQ(mission["sensorReport"].size(), s.channels.size());
        for (std::size_t c = 0; c < s.channels.size(); ++c) {
            const json& report = mission["sensorReport"][c];
            const json figures = stats(s, s.channels[c]);
            const bool temperature = s.channels[c] == "temp";
            EXPECT_EQ(report["type"], temperature ? "Temperature" : "Voltage") << s.channels[c];
            EXPECT_EQ(report["uom"], temperature ? "CEL" : "VLT") << s.channels[c];
            // The two numbers come from two runs of the tool and are compared exactly, so both
            // commands have to round alike. This is why stats asks for degrees C, the unit of the
            // document.
            EXPECT_EQ(report["minValue"], figures["minimum"]) << s.channels[c];
            EXPECT_EQ(report["maxValue"], figures["maximum"]) << s.channels[c];
            EXPECT_EQ(report["meanValue"], figures["mean"]) << s.channels[c];
            EXPECT_EQ(report["sDev"], figures["standard_deviation"]) << s.channels[c];
        }

        // Each alarm log entry, as `export alarms --format csv` lists them, is one element.
        const auto alarms = csv_rows(tool_output(s, {"export", "alarms", "--format", "csv", "-o", "-"}));
        // Keeps the loop's index 1 + a inside the list. The exact length can be checked only
        // further down, when the number of samples is added.
        ASSERT_GE(elements.size(), 1 + alarms.size());
        for (std::size_t a = 0; a < alarms.size(); ++a) {
            const auto f = fields(alarms[a]);  // list, number, time, minutes
            const json& element = elements[1 + a];
            EXPECT_EQ(element["sensorMetadata"]["startTime"], f[2] + kOffset) << alarms[a];
            // The log gives a start and a length in minutes where the document gives two times, so
            // the end is worked out here.
            EXPECT_EQ(element["sensorMetadata"]["endTime"], plus_minutes(f[2], std::stoi(f[3])) + kOffset)
                << alarms[a];
            EXPECT_EQ(element["sensorMetadata"]["deviceID"], deviceID);
            ASSERT_EQ(element["sensorReport"].size(), 1u);
            const json& report = element["sensorReport"][0];
            EXPECT_EQ(report["exception"], "ALARM_CONDITION") << alarms[a];
            // The CSV's first column names the list, and the element repeats it in words: "High"
            // becomes "High threshold". A list whose name starts with "ADC" belongs to a voltage,
            // the others to the temperature.
            EXPECT_EQ(report["stringValue"], f[0] + " threshold") << alarms[a];
            EXPECT_EQ(report["type"], f[0].starts_with("ADC") ? "Voltage" : "Temperature") << alarms[a];
        }

        // Zero without --samples, so that the length check below then also proves that no sample
        // slipped into the document.
        const std::size_t sampleCount = samples ? first["samples"].get<std::size_t>() : 0;
        ASSERT_EQ(elements.size(), 1 + alarms.size() + sampleCount);
        if (!samples) return;
        for (std::size_t c = 0; c < s.channels.size(); ++c) {
            // A datalog CSV holds one channel while a sample's element holds a report for each, so
            // the export is run again for every channel and compared with report c.
            auto command =
                std::vector<std::string>{"export", "datalog", "--format", "csv", "--unit", "C", "-o", "-"};
            if (std::string(s.model) == "KT431") command.insert(command.end(), {"--channel", s.channels[c]});
            const auto rows = csv_rows(tool_output(s, command));
            ASSERT_EQ(rows.size(), sampleCount);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const auto f = fields(rows[i]);  // sample, time, value, ...
                // Row i stands behind the mission and the alarms: with two alarms, row 0 is
                // element 3.
                const json& element = elements[1 + alarms.size() + i];
                EXPECT_EQ(element["sensorMetadata"]["time"], f[1] + kOffset) << rows[i];
                // The CSV's value has been through decimal text, so a tiny difference is allowed
                // instead of asking for equal doubles.
                EXPECT_NEAR(element["sensorReport"][c]["value"].get<double>(), std::stod(f[2]), 1e-9)
                    << rows[i];
            }
        }
    }
};

// The serials and channels are those of the default images. The channels must match what the
// image's mission sampled, in the record's order, as the checks count and index the reports by
// this list.
const Source kKt430{"KT430.img", {"--image", KT43X_DEFAULT_KT430}, "KT430", "3000000000000001", {"temp"}};
const Source kKt431{
    "KT431.img", {"--image", KT43X_DEFAULT_KT431}, "KT431", "3100000000000001", {"temp", "adc1", "adc2"}};

TEST(CtlEpcis, DefaultImagesGiveTheirSummaryAndAlarmsAsGs1sSchemaAsks) {
    EpcisRig rig;
    for (const Source* s : {&kKt430, &kKt431}) {
        const json document = rig.exported(*s, {}, std::string(s->model) + ".jsonld");
        rig.check(*s, document, false);
        EXPECT_EQ(event_of(document)["epcList"], json::array()) << "an empty list without --epc";
        EXPECT_FALSE(event_of(document).contains("readPoint"));
        EXPECT_FALSE(event_of(document).contains("bizLocation"));
        // Standard output holds the same document.
        auto args = s->args;
        args.insert(args.end(), {"export", "epcis", "-o", "-"});
        const auto out = ctl(args);
        ASSERT_EQ(out.exit_code, 0) << out.err;
        json again = json::parse(out.out);
        // The two runs may fall in different seconds, so the time of creation is taken over from
        // the first document. All the rest must be equal.
        again["creationDate"] = document["creationDate"];
        EXPECT_EQ(again, document) << s->name;
    }
}

TEST(CtlEpcis, SamplesEpcsReadPointAndBusinessLocation) {
    EpcisRig rig;
    for (const Source* s : {&kKt430, &kKt431}) {
        const json document = rig.exported(*s, {"--samples"}, std::string(s->model) + "-samples.jsonld");
        rig.check(*s, document, true);
    }
    // Two kinds of identifier, a URN and a web URI, to show that both pass the tool and the schema
    // and keep the order in which they were given.
    const std::vector<std::string> epcs = {"urn:epc:id:sgtin:4012345.011111.9876",
                                           "https://id.gs1.org/01/04012345111118/21/42"};
    const json named =
        rig.exported(kKt430,
                     {"--epc", epcs[0], "--epc", epcs[1], "--read-point", "urn:epc:id:sgln:4012345.00005.0",
                      "--biz-location", "https://id.gs1.org/414/4012345000092"},
                     "named.jsonld");
    rig.check(kKt430, named, false);
    EXPECT_EQ(event_of(named)["epcList"], json(epcs));
    // The doubled braces make an object with the key "id"; the schema's form for a place is this
    // object, not the bare text.
    EXPECT_EQ(event_of(named)["readPoint"], json({{"id", "urn:epc:id:sgln:4012345.00005.0"}}));
    EXPECT_EQ(event_of(named)["bizLocation"], json({{"id", "https://id.gs1.org/414/4012345000092"}}));

    // --channel chooses the channels, in the record's order; the temperature's alarms go with the
    // temperature.
    const json analog = rig.exported(kKt431, {"--channel", "adc2", "--channel", "adc1"}, "analog.jsonld");
    const json& elements = event_of(analog)["sensorElementList"];
    ASSERT_EQ(elements[0]["sensorReport"].size(), 2u);
    EXPECT_EQ(elements[0]["sensorReport"][0]["meanValue"], rig.stats(kKt431, "adc1")["mean"]);
    EXPECT_EQ(elements[0]["sensorReport"][1]["meanValue"], rig.stats(kKt431, "adc2")["mean"]);
    // Starts after the mission element. Without temp among the channels, an alarm of the
    // temperature's thresholds may not appear, so what is left has to be a voltage.
    for (std::size_t i = 1; i < elements.size(); ++i)
        EXPECT_EQ(elements[i]["sensorReport"][0]["type"], "Voltage");
}

TEST(CtlEpcis, TheKeysAreThoseOfGs1sSensorDataExample) {
    EpcisRig rig;
    const json example = file_json(kExample);
    // A validator that refused everything would be caught here, on a document known to be good.
    ASSERT_EQ(validate({kExample}).exit_code, 0) << "the validator takes GS1's own example";
    // Samples and a read point are asked for because the example has both; without them the key
    // sets below could not be equal.
    const json document = rig.exported(
        kKt430, {"--samples", "--read-point", "urn:epc:id:sgln:4012345.00005.0"}, "samples.jsonld");
    EXPECT_EQ(document["@context"][0], example["@context"][0]);
    // Collects the names of one level only, not of nested objects. A set makes the order of the
    // keys irrelevant.
    const auto keys = [](const json& object) {
        std::set<std::string> names;
        for (const auto& [key, value] : object.items()) names.insert(key);
        return names;
    };
    auto exampleDocument = keys(example);
    exampleDocument.erase("id");  // the document's own URI, which a file has not
    EXPECT_EQ(keys(document), exampleDocument);
    auto exampleEvent = keys(event_of(example));
    // The tool gives its event no identifier, so the example's is left out of the comparison.
    exampleEvent.erase("eventID");
    EXPECT_EQ(keys(event_of(document)), exampleEvent);
    // Samples come last in the list, so the last element is one of them, the kind that the
    // example's first element shows.
    const json& sample = event_of(document)["sensorElementList"].back();
    const json& exampleSample = event_of(example)["sensorElementList"][0];
    EXPECT_EQ(keys(sample), keys(exampleSample));
    // A looser check than those around it: the tool may leave out metadata that the example has,
    // but may not use a name the example lacks.
    for (const auto& key : keys(sample["sensorMetadata"]))
        EXPECT_TRUE(exampleSample["sensorMetadata"].contains(key)) << key;
    EXPECT_EQ(keys(sample["sensorReport"][0]), keys(exampleSample["sensorReport"][0]));
}

TEST(CtlEpcis, ARecorderOnATerminalAndAnArchivedReading) {
    EpcisRig rig;
    // A KT431 mission the emulator recorded, crossing both thresholds, served on a pseudo-terminal.
    const std::string image = rig.file("recorded.img");
    // The emulator runs the mission and writes the image in one go, without serving a port. It
    // samples temp and adc2 but not adc1, so the second report of the document has to be adc2's:
    // position in the report list is not the channel's number.
    const auto recorded = test::run_command(
        {KT43X_EMU, "--model", "KT431", "--clock", "2026-06-01T06:00:00", "--channels", "temp,adc2",
         "--serial", "3100000000000042", "--low-threshold", "2", "--high-threshold", "8", "--profile",
         "sine:5:6:120:0", "--run-mission", "2:200", "--write-image", image});
    ASSERT_EQ(recorded.exit_code, 0) << recorded.err;
    {
        emu::test::EmuProcess emulator({KT43X_EMU, "--image", image, "--speed", "0", "--baud", "0"});
        const std::string port = emulator.first_line();
        ASSERT_FALSE(port.empty());
        // Can be made only once the port is known. exported and check run the tool on it many
        // times, so the emulator has to live until the end of this block.
        const Source onPort{"recorder on a terminal",
                            {"--port", port, "--settle", "0"},
                            "KT431",
                            "3100000000000042",
                            {"temp", "adc2"}};
        const json document = rig.exported(onPort, {}, "port.jsonld");
        rig.check(onPort, document, false);
        // Collects the distinct threshold names. Elements without an exception are passed over,
        // and a set keeps one entry however often a threshold was crossed.
        std::set<std::string> crossed;
        for (const auto& element : event_of(document)["sensorElementList"])
            if (element["sensorReport"][0].contains("exception"))
                crossed.insert(element["sensorReport"][0]["stringValue"].get<std::string>());
        EXPECT_EQ(crossed, (std::set<std::string>{"High threshold", "Low threshold"}))
            << "the mission crossed both thresholds";
        emulator.say("quit");
        emulator.wait();
    }

    // An archived reading names its image by its SHA-256, as RFC 6920 writes one.
    const std::string archive = rig.file("archive.sqlite");
    // The archive is a new file in the rig's folder, so this reading is its first and can be asked
    // for as number 1 below.
    const auto stored = ctl({"--archive", archive, "--image", KT43X_DEFAULT_KT431, "archive", "--json"});
    ASSERT_EQ(stored.exit_code, 0) << stored.err;
    const std::string sha256 = json::parse(stored.out)["sha256"];
    // Python works out the digest from the image file on its own, so the tool's hash is not
    // checked against itself. The 32 bytes make 44 characters of base64 with one "=" at the end;
    // RFC 6920 wants the URL alphabet without that padding, which leaves 43.
    const auto digest = test::run_command(
        {KT43X_PYTHON3, "-c",
         "import base64, hashlib, sys; print(base64.urlsafe_b64encode(hashlib.sha256(open(sys.argv[1], "
         "'rb').read()).digest()).decode().rstrip('='), hashlib.sha256(open(sys.argv[1], "
         "'rb').read()).hexdigest())",
         KT43X_DEFAULT_KT431});
    ASSERT_EQ(digest.exit_code, 0) << digest.err;
    // The script prints both forms on one line with a space between; neither form can contain a
    // space, so reading by words takes them apart.
    std::istringstream words(digest.out);
    std::string base64url, hex;
    words >> base64url >> hex;
    EXPECT_EQ(hex, sha256) << "the archive's hash is the image file's";
    const Source archived{"archived reading",
                          {"--archive", archive, "--archived", "1"},
                          "KT431",
                          "3100000000000001",
                          kKt431.channels};
    const json document = rig.exported(archived, {"--samples"}, "archived.jsonld");
    rig.check(archived, document, true, "ni:///sha-256;" + base64url);
    // check looks at rawData in the mission element alone; this covers the alarms and samples as
    // well.
    for (const auto& element : event_of(document)["sensorElementList"])
        EXPECT_EQ(element["sensorMetadata"]["rawData"], "ni:///sha-256;" + base64url);
}

TEST(CtlEpcis, TheSchemaRefusesABrokenDocument) {
    EpcisRig rig;
    // The KT431 document has an alarm entry at index 1, which the case with the unknown exception
    // needs.
    const json good = rig.exported(kKt431, {"--samples"}, "good.jsonld");
    // Each case replaces one value, found by its JSON pointer. The new value may be of any JSON
    // type: the last case puts the number 2 where the text "2.0" belongs.
    const struct {
        const char* what;
        json::json_pointer at;
        json value;
    } cases[] = {
        {"an action EPCIS has not", json::json_pointer("/epcisBody/eventList/0/action"), "WATCH"},
        {"an offset without its hour's two digits",
         json::json_pointer("/epcisBody/eventList/0/eventTimeZoneOffset"), "+5:30"},
        {"a time without its T", json::json_pointer("/epcisBody/eventList/0/eventTime"),
         "2024-03-15 08:01:00+05:30"},
        {"a device that is no URI",
         json::json_pointer("/epcisBody/eventList/0/sensorElementList/0/sensorMetadata/deviceID"),
         "KT431 3100000000000001"},
        {"an exception GS1 does not name",
         json::json_pointer("/epcisBody/eventList/0/sensorElementList/1/sensorReport/0/exception"),
         "TOO_WARM"},
        {"a value that is text",
         json::json_pointer("/epcisBody/eventList/0/sensorElementList/0/sensorReport/0/minValue"), "2.0"},
        {"a sensor element without reports",
         json::json_pointer("/epcisBody/eventList/0/sensorElementList/0/sensorReport"), json::array()},
        {"another schema version", json::json_pointer("/schemaVersion"), 2},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that the schema has one fault to find and not those of
        // earlier cases too.
        json broken = good;
        // A pointer that leads nowhere would make the assignment below create the path, and the
        // document would be refused for something other than what the case names.
        ASSERT_TRUE(broken.contains(c.at)) << c.what;
        broken[c.at] = c.value;
        // The same file is written anew for each case. The stream is a temporary that closes at
        // the end of its statement, so the text is on disk before the validator opens it.
        const std::string path = rig.file("broken.jsonld");
        { std::ofstream(path) << broken.dump(2); }
        const auto v = validate({path});
        // Python also ends with 1 when a script dies of an exception, so the exit code alone
        // proves little. The path on standard output shows that the validator reached its verdict
        // on this file.
        EXPECT_EQ(v.exit_code, 1) << c.what << ": " << v.out << v.err;
        EXPECT_NE(v.out.find(path + ": "), std::string::npos) << c.what << ": " << v.out;
    }
}

TEST(CtlEpcis, RefusalsSayWhyInOneLineAndWriteNothing) {
    EpcisRig rig;
    const std::string file = rig.file("refused.jsonld");
    // Builds a command that would succeed without the added options, so a refusal is owed to them.
    // The options go after the output file.
    const auto kt430 = [&](std::vector<std::string> options) {
        std::vector<std::string> args = {"--image", KT43X_DEFAULT_KT430, "export", "epcis", "-o", file};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    };
    // The URIs fail in different ways: a space, no scheme, nothing at all, or a "%" without the
    // two hexadecimal digits that must follow it. In the second --epc case the first value is
    // good, so each value has to be looked at. The other cases give an option to a kind of export
    // or a model it is not for, and the message says which it belongs to.
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"--builtin", "export", "epcis", "-o", file}, "kt43xctl: No Data to Save.\n"},
        {kt430({"--epc", "not a uri"}),
         "kt43xctl: --epc takes a URI (such as urn:epc:id:sgtin:4012345.011111.9876), not \"not a uri\"\n"},
        {kt430({"--epc", "urn:epc:id:sgtin:4012345.011111.9876", "--epc", "4012345.011111.9876"}),
         "kt43xctl: --epc takes a URI (such as urn:epc:id:sgtin:4012345.011111.9876), not "
         "\"4012345.011111.9876\"\n"},
        {kt430({"--read-point", "https://example.com/dock 4"}),
         "kt43xctl: --read-point takes a URI (such as urn:epc:id:sgtin:4012345.011111.9876), not "
         "\"https://example.com/dock 4\"\n"},
        {kt430({"--biz-location", ""}),
         "kt43xctl: --biz-location takes a URI (such as urn:epc:id:sgtin:4012345.011111.9876), not \"\"\n"},
        {kt430({"--biz-location", "urn:x:100%"}),
         "kt43xctl: --biz-location takes a URI (such as urn:epc:id:sgtin:4012345.011111.9876), not "
         "\"urn:x:100%\"\n"},
        {kt430({"--channel", "temp"}), "kt43xctl: --channel is for a KT431; this recorder is a KT430\n"},
        {{"--image", KT43X_DEFAULT_KT431, "export", "epcis", "--channel", "temp", "--channel", "adc1",
          "--channel", "adc3", "-o", file},
         "kt43xctl: the recorder did not sample adc3 in its last mission\n"},
        {kt430({"--unit", "C"}),
         "kt43xctl: export epcis gives temperatures in degrees C (CEL): --unit is for the other kinds\n"},
        {kt430({"--format", "csv"}),
         "kt43xctl: export epcis writes JSON-LD: --format is for datalog, histogram and alarms\n"},
        {kt430({"--format", "json"}),
         "kt43xctl: export epcis writes JSON-LD: --format is for datalog, histogram and alarms\n"},
        {{"--image", KT43X_DEFAULT_KT430, "export", "mission", "--format", "json", "--epc", "urn:epc:id:sgtin:1.2.3",
          "-o", file},
         "kt43xctl: --epc, --read-point, --biz-location and --samples are for export epcis\n"},
        {{"--image", KT43X_DEFAULT_KT430, "export", "datalog", "--samples", "-o", file},
         "kt43xctl: --epc, --read-point, --biz-location and --samples are for export epcis\n"},
        {{"--image", KT43X_DEFAULT_KT431, "export", "datalog", "--channel", "adc1", "--channel", "adc2", "-o",
          file},
         "kt43xctl: --channel is given once, but for export epcis\n"},
        {{"--image", KT43X_DEFAULT_KT430, "report", "epcis", "-o", file},
         "kt43xctl: unknown report epcis: the reports are datalog, histogram or alarms\n"},
    };
    for (const auto& c : cases) {
        const auto r = ctl(c.args);
        EXPECT_NE(r.exit_code, 0) << c.said;
        // Equality holds the tool to this one line: neither a usage text nor a second message may
        // follow.
        EXPECT_EQ(r.err, c.said);
        EXPECT_FALSE(fs::exists(file)) << c.said;
    }
}

TEST(CtlEpcis, StationTimesFollowTheZonesRulesOnTheirDay) {
    // Central European time: one hour east of UTC, two from the last Sunday of March to the last
    // Sunday of October. tzset is called because station_time runs inside the test's own process,
    // which has to take up the changed TZ.
    test::ScopedEnv zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    // January falls outside the summer rule and July inside it, so the same zone gives +01:00 and
    // then +02:00. The fourth number is the weekday, Thursday here, and does not show in the text.
    EXPECT_EQ(epcis::station_time(DeviceDateTime{2026, 1, 15, 4, 9, 30, 5}), "2026-01-15T09:30:05+01:00");
    EXPECT_EQ(epcis::station_time(DeviceDateTime{2026, 7, 15, 3, 23, 59, 0}), "2026-07-15T23:59:00+02:00");
    EXPECT_EQ(epcis::station_offset(DeviceDateTime{2026, 7, 15, 3, 23, 59, 0}), "+02:00");
    // A zone west of Greenwich with a half hour checks that the sign covers hours and minutes
    // together: 210 minutes behind UTC is "-03:30".
    test::ScopedEnv west("TZ", "NST+3:30");
    tzset();
    EXPECT_EQ(epcis::station_offset(DeviceDateTime{2026, 7, 15, 3, 12, 0, 0}), "-03:30");
    // The overload for a moment in time rather than a recorder's date: second 0 is midnight UTC on
    // 1 January 1970, and three and a half hours earlier it is 20:30 on the last day of 1969.
    EXPECT_EQ(epcis::station_time(std::time_t{0}), "1969-12-31T20:30:00-03:30");
}

}  // namespace
}  // namespace kt43x
