// kt43xctl export mission --format json: the object of the default images,
// of a mission the emulator ran over its pseudo-terminal and of an archived
// reading, each validated against `export mission --schema` with
// python3-jsonschema and held against the tool's other exports.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "link/image_file.h"
#include "pages/roll_over_cases.h"
#include "support/emu_process.h"
#include "support/file_text.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

using nlohmann::json;
using Args = std::vector<std::string>;

// Callers give the words after the program's name; the copy of the list takes the tool's path in
// front.
test::CommandResult ctl(Args args) {
    args.insert(args.begin(), KT43XCTL);
    return test::run_command(args);
}

// Brings a JSON number to the text a CSV cell has, so that both sides are compared as strings:
// 23.5 with "%.1f" gives "23.5". snprintf cuts what does not fit in the 32 bytes and still ends
// the string.
std::string printed(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The first fields of each row of a CSV export after its header (none of them quoted).
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    // Drops the header. On empty text this read fails, the loop's first read fails as well, and
    // there are no rows.
    std::getline(in, line);
    while (std::getline(in, line)) {
        // getline stops at the newline and leaves the carriage return of a CRLF ending, which
        // would otherwise stay in the last cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        // getline gives no cell for what follows a last comma: "3,," splits into "3" and one empty
        // cell. The third, also empty, is added here so that column numbers and row sizes hold.
        if (!line.empty() && line.back() == ',') fields.push_back("");
        rows.push_back(fields);
    }
    return rows;
}

// A null time in the JSON is an empty cell in the CSV exports.
std::string time_cell(const json& time) { return time.is_null() ? "" : time.get<std::string>(); }

// Fixture for the tests on the mission object. exported() runs the tool on a source and puts the
// result through validate(); expect_agrees_with_exports() then runs the tool's other commands on
// the same source and compares. A source is the list of options placed ahead of the command, such
// as --image and a path.
struct MissionJson : ::testing::Test {
    // gtest builds a new fixture for each test, so each test has its own folder. Within one test a
    // name used again is overwritten.
    test::TempFolder folder;
    std::string file(const std::string& name) const { return (folder.path / name).string(); }

    // The validator's verdict on the document, with the schema the tool prints.
    test::CommandResult validate(const json& document) {
        // Both names are fixed, so each call replaces the files of the last one. The temporary
        // streams close at the end of their statements, which has both files complete before the
        // validator opens them. The callers take exit code 0 as valid and 1 as rejected, with the
        // place of the error on standard output.
        const std::string schema = file("schema.json"), path = file("document.json");
        std::ofstream(schema) << ctl({"export", "mission", "--schema"}).out;
        std::ofstream(path) << document.dump();
        return test::run_command({KT43X_PYTHON3, KT43X_VALIDATE_JSON, schema, path});
    }

    // The object of the source, which the schema takes.
    json exported(const Args& source) {
        Args args = source;
        // "-o -" sends the object to standard output, where it can be parsed without a file
        // between.
        args.insert(args.end(), {"export", "mission", "--format", "json", "-o", "-"});
        const auto r = ctl(args);
        // The function returns a value, so it cannot use ASSERT. A failed run is noted here, and
        // if its output is no JSON, parse throws and ends the test.
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
        const json j = json::parse(r.out);
        const auto verdict = validate(j);
        EXPECT_EQ(verdict.exit_code, 0) << verdict.out << verdict.err;
        return j;
    }

    // What every other export of the source says, the object says too.
    void expect_agrees_with_exports(const Args& source, const json& mission) {
        // Puts the source's options in front of a command. The ASSERTs below leave this helper
        // alone: the calling test goes on after it, with the failure recorded.
        const auto run = [&](Args args) {
            args.insert(args.begin(), source.begin(), source.end());
            return ctl(args);
        };
        const json info = json::parse(run({"info", "--json"}).out);
        EXPECT_EQ(mission["model"], info["model"]);
        // info has the serial with spaces between the bytes, the mission object without.
        std::string serial = info["serial"];
        std::erase(serial, ' ');
        EXPECT_EQ(mission["serial"], serial);
        EXPECT_EQ(mission["user_memory"], info["user_memory"]);
        EXPECT_EQ(mission["sample_rate"], info["sample_rate"]);
        EXPECT_EQ(mission["sample_delay"], info["sample_delay"]);
        EXPECT_EQ(mission["rollover_enabled"], info["rollover_enabled"]);
        EXPECT_EQ(mission["mission_samples"], info["mission_samples"]);
        EXPECT_EQ(mission["alarm_flags"]["temp"]["high"], info["high_alarm"]);
        EXPECT_EQ(mission["alarm_flags"]["temp"]["low"], info["low_alarm"]);
        // info gives the threshold as text, of which the part before the first space is compared:
        // a threshold of 2 has to read "2.0C" on both sides.
        EXPECT_EQ(printed("%.1fC", mission["thresholds"]["temp"]["low"]),
                  info["low_threshold"].get<std::string>().substr(
                      0, info["low_threshold"].get<std::string>().find(' ')));
        if (mission["model"] == "KT431")
            for (int c = 0; c < 3; ++c) {
                // The names count from 1 and info's lists from 0, so adc1 is held against entry 0.
                const std::string name = "adc" + std::to_string(c + 1);
                // 0.0005 is half a step of the third decimal, so a value rounded to three decimals
                // still agrees with one that is not.
                EXPECT_NEAR(mission["thresholds"][name]["low"], info["analog_thresholds"][c]["low"], 0.0005);
                EXPECT_NEAR(mission["thresholds"][name]["high"], info["analog_thresholds"][c]["high"],
                            0.0005);
                EXPECT_EQ(mission["alarm_flags"][name], info["analog_alarm_flags"][c]);
            }

        // A KT430 takes no --channel or --source.
        const bool kt431 = mission["model"] == "KT431";
        const auto choose = [&](const char* option, const std::string& name) {
            return kt431 ? Args{option, name} : Args{};
        };
        // Inserts the extra words ahead of the last two, which keeps a closing option and its
        // value together: "-o -" in the exports, "--unit C" in stats. The list needs at least two
        // words. For a KT430 nothing is inserted.
        const auto with = [](Args args, const Args& more) {
            args.insert(args.end() - 2, more.begin(), more.end());
            return args;
        };
        const json& samples = mission["samples"];
        for (const auto& channel : mission["channels"]) {
            const std::string name = channel;
            const auto csv = run(with({"export", "datalog", "--format", "csv", "--unit", "C", "-o", "-"},
                                      choose("--channel", name)));
            const auto stats = run(with({"stats", "--json", "--unit", "C"}, choose("--channel", name)));
            // Without samples the object exists all the same, but the datalog export and stats
            // must both refuse; there is then nothing further to compare for the channel.
            if (samples.empty()) {
                EXPECT_NE(csv.exit_code, 0) << name;
                EXPECT_NE(stats.exit_code, 0) << name;
                continue;
            }
            ASSERT_EQ(csv.exit_code, 0) << name << ": " << csv.err;
            const auto rows = csv_rows(csv.out);
            // Must hold before the loop, which uses the index of a sample for the row as well.
            ASSERT_EQ(rows.size(), samples.size()) << name << ": every sample of the datalog";
            // A sample keeps its temperature under "celsius" and an analog value under the
            // channel's name. The CSV prints the first with one decimal and the second with three,
            // so the JSON number is printed the same way before the comparison.
            const std::string key = name == "temp" ? "celsius" : name;
            const char* format = name == "temp" ? "%.1f" : "%.3f";
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // The cells read below are number, time and value.
                ASSERT_GE(rows[i].size(), 3u);
                EXPECT_EQ(std::to_string(samples[i]["number"].get<int>()), rows[i][0]) << name << " " << i;
                EXPECT_EQ(time_cell(samples[i]["time"]), rows[i][1]) << name << " " << i;
                EXPECT_EQ(printed(format, samples[i][key]), rows[i][2]) << name << " " << i;
            }
            ASSERT_EQ(stats.exit_code, 0) << name << ": " << stats.err;
            // The whole object is compared, so a key that one side has and the other lacks is a
            // difference too.
            EXPECT_EQ(mission["statistics"][name], json::parse(stats.out)) << name;
        }
        if (samples.empty()) {
            // With no samples the statistics are an empty object, not null and not a missing key.
            EXPECT_EQ(mission["statistics"], json::object());
        }

        // Bins and counts as the histogram export has them; it refuses a mission without samples.
        for (const auto& [name, histogram] : mission["histograms"].items()) {
            const auto csv = run(with({"export", "histogram", "--format", "csv", "--unit", "C", "-o", "-"},
                                      choose("--source", name)));
            // The count mission_samples decides here, where the channels above went by the samples
            // array.
            if (mission["mission_samples"] == 0) {
                EXPECT_NE(csv.exit_code, 0) << name;
                continue;
            }
            ASSERT_EQ(csv.exit_code, 0) << name << ": " << csv.err;
            const auto rows = csv_rows(csv.out);
            const json& bins = histogram["bins"];
            // Checked before the loop for the same reason as the sample count: b indexes both the
            // rows and the bins.
            ASSERT_EQ(rows.size(), bins.size()) << name;
            const char* format = name == "temp" ? "%.1f" : "%.3f";
            for (std::size_t b = 0; b < rows.size(); ++b) {
                EXPECT_EQ(std::to_string(bins[b]["bin"].get<int>()), rows[b][0]);
                EXPECT_EQ(printed(format, bins[b]["lower"]), rows[b][1]) << name << " " << b;
                EXPECT_EQ(printed(format, bins[b]["upper"]), rows[b][2]) << name << " " << b;
                // The object names the unit once for the histogram, the CSV repeats it in each
                // row.
                EXPECT_EQ(histogram["unit"], rows[b][3]);
                EXPECT_EQ(std::to_string(bins[b]["count"].get<int>()), rows[b][4]) << name << " " << b;
            }
        }

        // Every entry of the alarm export, in its order.
        const auto alarms = run({"export", "alarms", "--format", "csv", "-o", "-"});
        ASSERT_EQ(alarms.exit_code, 0) << alarms.err;
        std::vector<std::vector<std::string>> entries;
        // Each key of the object with the title the CSV prints for it. The order counts: the
        // entries are gathered list by list and compared with the CSV rows as one sequence.
        const std::pair<const char*, const char*> lists[] = {
            {"high", "High"}, {"low", "Low"}, {"adc_high", "ADC High"}, {"adc_low", "ADC Low"}};
        for (const auto& [key, title] : lists) {
            // A list the object does not have is passed over. mission is const, and [] on a const
            // json must not be given a key that is missing.
            if (!mission["alarms"].contains(key)) continue;
            for (const auto& e : mission["alarms"][key]) {
                entries.push_back({title, std::to_string(e["number"].get<int>()), time_cell(e["start"]),
                                   std::to_string(e["minutes"].get<int>())});
                // An alarm's length is told twice and has to fit: 5 samples at a rate of 1 are 5
                // minutes, at a rate of 10 they are 50.
                EXPECT_EQ(e["samples"].get<int>() * mission["sample_rate"].get<int>(),
                          e["minutes"].get<int>());
            }
        }
        // Covers the number of entries, their order and all four cells of each; a start without a
        // time is an empty cell on both sides.
        EXPECT_EQ(entries, csv_rows(alarms.out));
    }
};

TEST_F(MissionJson, TheDefaultImagesGiveEverySampleAndAgreeWithTheOtherExports) {
    // One image per model, with the number of samples and the channels its object must have. A
    // KT430 has the temperature alone.
    const struct {
        const char* image;
        const char* model;
        std::size_t samples;
        std::vector<std::string> channels;
    } cases[] = {
        {KT43X_DEFAULT_KT430, "KT430", 300, {"temp"}},
        {KT43X_DEFAULT_KT431, "KT431", 400, {"temp", "adc1", "adc2"}},
    };
    for (const auto& c : cases) {
        const Args source = {"--image", c.image};
        const json mission = exported(source);
        EXPECT_EQ(mission["model"], c.model);
        EXPECT_EQ(mission["samples"].size(), c.samples) << c.image;
        EXPECT_EQ(mission["channels"], json(c.channels)) << c.image;
        EXPECT_FALSE(mission.contains("archive")) << "an image is no archived reading";
        expect_agrees_with_exports(source, mission);
    }
}

TEST_F(MissionJson, ARecorderWithoutSamplesIsStillDescribed) {
    const Args source = {"--builtin"};
    const json mission = exported(source);
    // The array is there and empty, so a reader can go over it without asking for null.
    EXPECT_EQ(mission["samples"], json::array());
    EXPECT_EQ(mission["model"], "KT430");
    // Takes the helper's way for a mission without samples, where the other exports have to
    // refuse.
    expect_agrees_with_exports(source, mission);
}

// The log's edges: a rolled-over log, put back in order from its oldest record, and a start stamp that is no
// calendar time, whose samples have no time.
TEST_F(MissionJson, RolledOverLogsAndStartsWithoutACalendarTime) {
    // kept is the number of samples left in the log, firstNumber the number of the oldest of them.
    // Where the log rolled over, sample 1 has been overwritten and the list begins with number 2;
    // otherwise it begins with 1.
    const struct {
        const char* name;
        const char* image;
        std::optional<test::RollOverCase> rollOver;
        bool calendarStart;
        std::size_t kept;
        int firstNumber;
    } cases[] = {
        {"KT430 past full", KT43X_DEFAULT_KT430, test::kRollOverCases[1], true, 2048, 2},
        {"KT431 three channels past full", KT43X_DEFAULT_KT431, test::kRollOverCases[5], true, 512, 2},
        {"KT431 start in month 13", KT43X_DEFAULT_KT431, std::nullopt, false, 400, 1},
    };
    for (const auto& c : cases) {
        // Loaded anew for each case, so a change made for one does not reach the next.
        DeviceMemoryImage image{};
        ASSERT_EQ(load_image_file(c.image, image), 0);
        if (c.rollOver) test::apply_roll_over_case(image, *c.rollOver);
        // 0x13 is 13 in packed decimal digits, a month that no calendar has.
        if (!c.calendarStart) image[reg::kMissionStartMonth] = 0x13;
        // The same name for each case: the file is replaced, and the source then reads the changed
        // image.
        const std::string path = file("edge.img");
        ASSERT_EQ(save_image_file(path, image), 0);
        const Args source = {"--image", path};
        const json mission = exported(source);
        EXPECT_EQ(mission["rolled_over"], c.rollOver.has_value()) << c.name;
        // Stops the test if the count is wrong, since the next checks read the first sample.
        ASSERT_EQ(mission["samples"].size(), c.kept) << c.name;
        EXPECT_EQ(mission["samples"][0]["number"], c.firstNumber) << c.name;
        EXPECT_EQ(mission["start"].is_null(), !c.calendarStart) << c.name;
        // The sample keeps its number though the start gives it no time. The time is null then, as
        // the mission's start is.
        EXPECT_EQ(mission["samples"][0]["time"].is_null(), !c.calendarStart) << c.name;
        expect_agrees_with_exports(source, mission);
    }
}

// A KT431 mission the emulator samples, with its clock running fast, read back over the terminal once
// stopped.
TEST_F(MissionJson, AMissionTheEmulatorRanOverItsTerminal) {
    // The temperature profile has to go beyond both thresholds given to start-mission, 2 and 8, or
    // the alarm lists checked at the end would be empty.
    emu::test::EmuProcess emulator({KT43X_EMU, "--model", "KT431", "--clock", "2026-06-01T08:00:30",
                                    "--speed", "1200", "--baud", "0", "--profile", "sine:5:8:20:0", "--adc1",
                                    "ramp:0.2:1.8:2", "--adc3", "sine:1:0.6:30:0", "--adc-thresholds",
                                    "0.4:1.2:0:2.04:0.6:1.4"});
    // The emulator's first line of output is the port the tool connects to. It is empty when the
    // emulator did not start as expected, and the test ends there.
    const std::string port = emulator.first_line();
    ASSERT_FALSE(port.empty());
    const Args source = {"--port", port, "--settle", "0", "--archive", file("audit.sqlite")};
    const auto run = [&](Args args) {
        args.insert(args.begin(), source.begin(), source.end());
        return ctl(args);
    };
    // adc2 is left out between two channels in use, so a mix-up of a channel's place in the list
    // with its number would show in the values compared later.
    const auto started =
        run({"start-mission", "--rate", "1", "--low", "2", "--high", "8", "--channels", "temp,adc1,adc3"});
    ASSERT_EQ(started.exit_code, 0) << started.err;
    int samples = 0;
    // Up to 300 rounds with a wait of 100 ms, at least 30 seconds before it gives up; it ends
    // early at 40 samples.
    for (int i = 0; i < 300 && samples < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto info = run({"info", "--json"});
        // A run of info that fails leaves the last count standing, and the next round tries again.
        if (info.exit_code == 0) samples = json::parse(info.out)["mission_samples"];
    }
    ASSERT_GE(samples, 40) << "the emulator did not sample";
    // Comes before the export because the comparison reads the recorder many times. A mission
    // still running could add samples between two of those reads, and the outputs would differ.
    ASSERT_EQ(run({"stop-mission"}).exit_code, 0);

    const json mission = exported(source);
    EXPECT_EQ(mission["model"], "KT431");
    EXPECT_EQ(mission["channels"], json({"temp", "adc1", "adc3"}));
    // Holds as long as the log has not rolled over: the count of samples taken is then also the
    // number kept.
    EXPECT_EQ(mission["samples"].size(), mission["mission_samples"].get<std::size_t>());
    EXPECT_FALSE(mission["alarms"]["high"].empty()) << "the sine goes beyond 8 C";
    EXPECT_FALSE(mission["alarms"]["low"].empty()) << "and below 2 C";
    EXPECT_EQ(mission["sample_rate"], 1);
    expect_agrees_with_exports(source, mission);
    emulator.say("quit");
    emulator.wait();
}

// On several ports at once each recorder's object is one line with its port, as other JSON of such runs.
TEST_F(MissionJson, OnSeveralPortsEachRecordersObjectIsALineWithItsPort) {
    std::vector<std::unique_ptr<emu::test::EmuProcess>> emulators;
    // The lines may come in any order, so each is matched to its image by the port it names.
    std::map<std::string, std::string> images;  // by port
    Args args;
    for (const char* image : {KT43X_DEFAULT_KT430, KT43X_DEFAULT_KT431}) {
        emulators.push_back(std::make_unique<emu::test::EmuProcess>(
            Args{KT43X_EMU, "--image", image, "--speed", "0", "--baud", "0"}));
        const std::string port = emulators.back()->first_line();
        ASSERT_FALSE(port.empty());
        images[port] = image;
        // Adds to the one command line, so the tool gets both ports in a single run.
        args.insert(args.end(), {"--port", port});
    }
    args.insert(args.end(), {"--settle", "0", "export", "mission", "--format", "json", "-o", "-"});
    const auto r = ctl(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::istringstream lines(r.out);
    std::size_t seen = 0;
    // Each line is parsed by itself, so an object spread over several lines would fail in parse.
    for (std::string line; std::getline(lines, line); ++seen) {
        json mission = json::parse(line);
        const std::string port = mission["port"];
        // Asked before images[port] is used, which would add an empty path for an unknown port.
        ASSERT_EQ(images.count(port), 1u) << port;
        // Once the port is gone the object must equal that of the image file the emulator was
        // started with. This rests on the emulator leaving the loaded memory as it was.
        mission.erase("port");
        EXPECT_EQ(mission, exported({"--image", images[port]})) << port;
    }
    EXPECT_EQ(seen, images.size());
    for (auto& emulator : emulators) {
        emulator->say("quit");
        emulator->wait();
    }
}

TEST_F(MissionJson, AnArchivedReadingCarriesItsHashAndReadTime) {
    const std::string archive = file("archive.sqlite");
    // The archive is new, so this reading becomes reading 1 of mission 1, the numbers used below.
    const auto stored = ctl({"--archive", archive, "--image", KT43X_DEFAULT_KT431, "archive", "--json"});
    ASSERT_EQ(stored.exit_code, 0) << stored.err;
    const auto shown = ctl({"--archive", archive, "archive", "show", "1", "--json"});
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    const json reading = json::parse(shown.out)["readings"][0];
    // The mission alone and the mission with its reading; with one reading stored, both must lead
    // to the same object.
    for (const char* spec : {"1", "1:1"}) {
        const Args source = {"--archive", archive, "--archived", spec};
        json mission = exported(source);
        ASSERT_TRUE(mission.contains("archive")) << spec;
        // The hash must be the one the storing run reported, and the read time the one that
        // "archive show" gives.
        EXPECT_EQ(mission["archive"], (json{{"mission", 1},
                                            {"reading", 1},
                                            {"sha256", json::parse(stored.out)["sha256"]},
                                            {"read_time", reading["read_utc"]}}))
            << spec;
        expect_agrees_with_exports(source, mission);
        // The archive key is the one difference allowed between the archived reading and the image
        // it was stored from.
        mission.erase("archive");
        EXPECT_EQ(mission, exported({"--image", KT43X_DEFAULT_KT431})) << "the reading is its image";
    }
}

TEST_F(MissionJson, TheSchemaIsTheRepositoryFileAndRejectsBrokenObjects) {
    const auto schema = ctl({"export", "mission", "--schema"});
    ASSERT_EQ(schema.exit_code, 0) << schema.err;
    // Compared as text, byte for byte, so a change in the layout of the repository file counts as
    // well.
    EXPECT_EQ(schema.out, test::file_text(KT43X_MISSION_SCHEMA));
    EXPECT_EQ(json::parse(schema.out)["$schema"], "http://json-schema.org/draft-07/schema#");
    EXPECT_EQ(ctl({"--image", KT43X_DEFAULT_KT430, "export", "mission", "--schema"}).out, schema.out)
        << "a source is not read";

    // Has passed the validator inside exported(), so a rejection below comes from the one change
    // made to it.
    const json good = exported({"--image", KT43X_DEFAULT_KT431});
    const struct {
        const char* name;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*breaks)(json&);
        const char* where;  // the error's place as the validator names it
    } cases[] = {
        {"no samples array", [](json& j) { j.erase("samples"); }, "/: 'samples' is a required property"},
        {"a short serial", [](json& j) { j["serial"] = "3100"; }, "/serial: "},
        {"a temperature as text", [](json& j) { j["samples"][3]["celsius"] = "23.5"; },
         "/samples/3/celsius: "},
        {"a time with an offset", [](json& j) { j["start"] = "2024-03-15T08:01:00+01:00"; }, "/start: "},
        {"a KT431 without its ADC 2 thresholds", [](json& j) { j["thresholds"].erase("adc2"); },
         "/thresholds: "},
        {"a key of its own", [](json& j) { j["colour"] = "red"; }, "/: Additional properties"},
        {"a histogram bin short", [](json& j) { j["histograms"]["temp"]["bins"].erase(62); },
         "/histograms/temp/bins: "},
        {"volts statistics with an MKT",
         [](json& j) { j["statistics"]["adc1"]["mean_kinetic_temperature"] = 1.0; }, "/statistics/adc1: "},
    };
    for (const auto& c : cases) {
        // A new copy for each case, so the breaks do not add up.
        json broken = good;
        c.breaks(broken);
        const auto verdict = validate(broken);
        // Exactly 1, the code for a rejected document: a validator that fails in another way must
        // not pass for one.
        EXPECT_EQ(verdict.exit_code, 1) << c.name << ": " << verdict.err;
        // The place has to match too, or a document rejected for some other reason would count.
        EXPECT_NE(verdict.out.find(c.where), std::string::npos) << c.name << ": " << verdict.out;
    }
}

TEST_F(MissionJson, RefusalsSayWhyInOneLineAndWriteNothing) {
    const std::string out = file("mission.json");
    const struct {
        Args args;
        // The whole error output with its newline, compared exactly; a second line or a changed
        // word fails.
        std::string said;
    } cases[] = {
        {{"--image", KT43X_DEFAULT_KT430, "export", "mission", "-o", out},
         "kt43xctl: export mission is one JSON object: give --format json\n"},
        {{"--image", KT43X_DEFAULT_KT430, "export", "mission", "--format", "csv", "-o", out},
         "kt43xctl: export mission is one JSON object: give --format json\n"},
        {{"--image", KT43X_DEFAULT_KT430, "export", "mission", "--format", "json", "--unit", "C", "-o", out},
         "kt43xctl: export mission takes no --unit: its temperatures are in C, its analog values in V\n"},
        {{"--image", KT43X_DEFAULT_KT431, "export", "mission", "--format", "json", "--channel", "adc1", "-o",
          out},
         "kt43xctl: export mission holds every channel: it takes no --channel\n"},
        {{"--image", KT43X_DEFAULT_KT431, "export", "mission", "--format", "json", "--source", "adc1", "-o",
          out},
         "kt43xctl: export mission holds every channel: it takes no --source\n"},
        {{"--image", KT43X_DEFAULT_KT430, "export", "datalog", "--format", "json", "-o", out},
         "kt43xctl: --format json is for export mission; export datalog takes text or csv\n"},
        {{"--image", KT43X_DEFAULT_KT430, "report", "mission", "-o", out},
         "kt43xctl: unknown report mission: the reports are datalog, histogram or alarms\n"},
        {{"export", "histogram", "--schema"},
         "kt43xctl: --schema is for export mission, not export histogram\n"},
        {{"export", "mission", "--schema", "-o", out}, "kt43xctl: -o excludes --schema\n"},
        {{"--image", KT43X_DEFAULT_KT430, "export", "mission", "--format", "json"},
         "kt43xctl: -o is required\n"},
        {{"--image", file("none.img"), "export", "mission", "--format", "json", "-o", out},
         "kt43xctl: cannot use " + file("none.img") + ": No such file or directory\n"},
        {{"--image", KT43X_DEFAULT_KT430, "export", "mission", "--format", "json", "-o",
          file("no/such.json")},
         "kt43xctl: cannot write " + file("no/such.json") + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const auto r = ctl(c.args);
        EXPECT_NE(r.exit_code, 0) << c.said;
        EXPECT_EQ(r.err, c.said);
        EXPECT_TRUE(r.out.empty()) << c.said;
        // Most cases name this file for their output, and none may leave it behind, not even
        // empty. The loop has to run before the good export below, which creates it.
        EXPECT_FALSE(std::filesystem::exists(out)) << c.said;
    }
    // The file, written whole, is the object standard output gets.
    ASSERT_EQ(
        ctl({"--image", KT43X_DEFAULT_KT430, "export", "mission", "--format", "json", "-o", out}).exit_code,
        0);
    // The good export comes last and shows that the path could be written all along, so the
    // refusals above were not due to it.
    EXPECT_EQ(test::file_text(out),
              ctl({"--image", KT43X_DEFAULT_KT430, "export", "mission", "--format", "json", "-o", "-"}).out);
}

}  // namespace
}  // namespace kt43x
