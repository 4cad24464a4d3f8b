// kt43xctl compare: image files and archived missions side by side, their
// figures as `stats --json` gives them, the CSV with every sample of each,
// the printed comparison and the one-line refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "link/image_file.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

using nlohmann::json;

// A failed load is reported but does not stop the test, since a function that returns a value
// cannot use gtest's fatal assertions.
DeviceMemoryImage loaded(const std::string& path) {
    DeviceMemoryImage image{};
    EXPECT_EQ(load_image_file(path, image), 0) << path;
    return image;
}

// A folder with distinct missions: the default images, changed copies of them, a rolled-over log that
// kt43x-emu records, and an archive holding the changed KT430 as mission 1.
struct CompareRig {
    // Has to stay the first member: the initialisers below call file(), which reads folder.path,
    // and members are initialised in the order they are declared.
    test::TempFolder folder;
    std::string archive = file("archive.sqlite");
    std::string kt430 = KT43X_DEFAULT_KT430, kt431 = KT43X_DEFAULT_KT431;
    std::string later = file("later.img");    // the KT430 three minutes later, every 7 minutes, other values
    std::string rolled = file("rolled.img");  // 2100 samples every 3 minutes with roll-over
    std::string volts = file("volts.img");    // the KT431 with ADC 1 alone
    std::string noStart = file("nostart.img");  // the KT430 with an empty start stamp

    CompareRig() {
        DeviceMemoryImage image = loaded(kt430);
        // The start minute is BCD and the original starts at 08:01, so this moves the start to
        // 08:04.
        image[reg::kMissionStartMinute] = 0x04;
        image[reg::kSampleRate] = 7;
        // Turns round the first 300 bytes of the log. A given sample then holds another value than
        // in the KT430, though no byte value is new to the log.
        std::reverse(image.begin() + page::kDatalogFirst * kPageSize,
                     image.begin() + (page::kDatalogFirst * kPageSize + 300));
        EXPECT_EQ(save_image_file(later, image), 0);
        // Loaded afresh, so the changes made for the file before do not carry over into this one.
        image = loaded(kt430);
        // No month has a day 0, so the stamp names no calendar time. Its label then shows dashes
        // in place of the date.
        image[reg::kMissionStartDay] = 0;
        EXPECT_EQ(save_image_file(noStart, image), 0);
        image = loaded(kt431);
        // Assigning the register, rather than setting a bit in it, switches the temperature
        // channel off as well and leaves a mission that holds volts alone.
        image[reg::kChannelEnable] = channel::kAnalog1;
        EXPECT_EQ(save_image_file(volts, image), 0);
        // The emulator runs 2100 samples into a log of 2048 with roll-over, so the oldest 52 are
        // overwritten and the first one kept is number 53.
        const auto run = test::run_command({KT43X_EMU, "--model", "KT430", "--clock", "2024-04-02T06:30:00",
                                            "--seed", "7", "--profile", "sine:4.0:6.0:600:0.5", "--rollover",
                                            "--run-mission", "3:2100", "--write-image", rolled});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        const auto stored = ctl({"--image", later, "archive"});
        EXPECT_EQ(stored.exit_code, 0) << stored.err;
    }
    std::string file(const std::string& name) const { return (folder.path / name).string(); }
    test::CommandResult ctl(std::vector<std::string> args) const {
        // Puts the rig's own archive ahead of the arguments, so mission 1 is the one stored by the
        // constructor in whichever command asks for it.
        args.insert(args.begin(), {KT43XCTL, "--archive", archive});
        return test::run_command(args);
    }
    json json_of(const std::vector<std::string>& args) const {
        const auto r = ctl(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        // The output of a failed command is not parsed, as it need not be JSON and parse would
        // throw. The caller gets a null value after the failure has been reported.
        return r.exit_code == 0 ? json::parse(r.out) : json();
    }
};

// An item on compare's command line, and the same mission as a source of the other commands.
struct Item {
    // The two spellings differ: compare takes a bare path or --mission 1, where stats, info and
    // export take --image with the path or --archived 1.
    std::vector<std::string> compared, source;
};
Item file_item(const std::string& path) { return {{path}, {"--image", path}}; }
const Item kArchived{{"--mission", "1"}, {"--archived", "1"}};

// Keeps the items in the order given, which is the order of the missions in the output, and puts
// the options last. With no items it passes a ready-made command line through, as the refusal
// tests use it.
std::vector<std::string> compare_args(const std::vector<Item>& items, std::vector<std::string> more) {
    std::vector<std::string> args{"compare"};
    for (const auto& item : items) args.insert(args.end(), item.compared.begin(), item.compared.end());
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline takes off the line feed alone, so a CR LF line still ends in its carriage
        // return, which is checked and then dropped.
        EXPECT_TRUE(line.ends_with('\r')) << "CR LF line ends";
        if (line.ends_with('\r')) line.pop_back();
        // Starts with one empty field and adds one for each comma, so "a,,b" gives three fields
        // and an empty cell keeps its place in the row.
        std::vector<std::string> row{""};
        for (const char c : line) {  // no field here is quoted
            if (c == ',')
                row.emplace_back();
            else
                row.back().push_back(c);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(CtlCompare, JsonFiguresAreThoseOfStatsForEachItemInOrder) {
    CompareRig rig;
    // The rates are listed in the order of the items and tell the missions apart: 10 for the
    // KT430, 7 for its archived copy, 5 for the KT431 and 3 for the rolled log. In the volts case
    // stats has to be told the channel, while compare finds it without an option.
    const struct {
        const char* name;
        std::vector<Item> items;
        std::vector<std::string> options, statsOptions;
        std::vector<int> rates;
    } cases[] = {
        {"files and an archived mission in F",
         {file_item(rig.kt430), kArchived, file_item(rig.kt431), file_item(rig.rolled)},
         {},
         {},
         {10, 7, 5, 3}},
        {"in C by the start",
         {file_item(rig.rolled), file_item(rig.kt430), kArchived},
         {"--unit", "C", "--align", "start"},
         {"--unit", "C"},
         {3, 10, 7}},
        {"volts", {file_item(rig.volts), file_item(rig.volts)}, {}, {"--channel", "adc1"}, {5, 5}},
    };
    for (const auto& c : cases) {
        auto options = c.options;
        options.push_back("--json");
        const json compared = rig.json_of(compare_args(c.items, options));
        ASSERT_EQ(compared["missions"].size(), c.items.size()) << c.name;
        // Clock alignment is the default, so "start" is expected only where the case asks for it.
        EXPECT_EQ(compared["align"],
                  std::find(options.begin(), options.end(), "start") != options.end() ? "start" : "clock");
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            auto args = c.items[i].source;
            args.push_back("stats");
            args.insert(args.end(), c.statsOptions.begin(), c.statsOptions.end());
            args.push_back("--json");
            json stats = rig.json_of(args);
            EXPECT_EQ(compared["unit"], stats["unit"]) << c.name;
            // The unit stands once at the top of compare's output but inside the figures of stats,
            // so it is checked and then removed before the two are compared.
            stats.erase("unit");
            json figures = compared["missions"][i];
            EXPECT_EQ(figures["sample_rate"], c.rates[i]) << c.name << " item " << i;
            const json info = rig.json_of({c.items[i].source[0], c.items[i].source[1], "info", "--json"});
            std::string serial;
            for (const char ch : info["serial"].get<std::string>())
                if (ch != ' ') serial += ch;
            EXPECT_EQ(figures["serial"], serial) << c.name;
            EXPECT_EQ(figures["label"].get<std::string>().rfind(serial + " ", 0), 0u) << c.name;
            // These keys describe the mission and are not part of what stats prints. With them
            // gone the rest must match exactly, so a missing or additional figure fails too.
            for (const char* key : {"label", "serial", "start", "sample_rate"}) figures.erase(key);
            EXPECT_EQ(figures, stats) << c.name << " item " << i;
        }
    }
}

TEST(CtlCompare, CsvHoldsEverySampleOfEachItemInItsRowAndColumn) {
    CompareRig rig;
    const std::vector<Item> items{file_item(rig.kt430), kArchived, file_item(rig.rolled),
                                  file_item(rig.kt431)};
    // Runs parallel to the items above; a change in the order of one list needs the same change in
    // the other.
    const std::vector<int> rates{10, 7, 3, 5};
    for (const bool byClock : {true, false}) {
        const std::string out = rig.file(byClock ? "clock.csv" : "start.csv");
        const auto made = rig.ctl(
            compare_args(items, {"--align", byClock ? "clock" : "start", "--format", "csv", "-o", out}));
        ASSERT_EQ(made.exit_code, 0) << made.err;
        const auto piped = rig.ctl(
            compare_args(items, {"--align", byClock ? "clock" : "start", "--format", "csv", "-o", "-"}));
        const auto rows = csv_rows(piped.out);
        ASSERT_GT(rows.size(), 1u);
        EXPECT_EQ(rows.front()[0], byClock ? "Time" : "Minutes");
        ASSERT_EQ(rows.front().size(), items.size() + 1);
        // Finds a row by the text of its first column, which is a clock time or a count of minutes
        // depending on the alignment.
        std::map<std::string, std::size_t> rowAt;
        for (std::size_t r = 1; r < rows.size(); ++r) {
            ASSERT_EQ(rows[r].size(), items.size() + 1) << r;
            rowAt[rows[r][0]] = r;
            if (r == 1) continue;
            // Clock times are written year first, so they sort correctly as text. Minutes have to
            // be compared as numbers, because as text "10" comes before "9".
            if (byClock)
                EXPECT_LT(rows[r - 1][0], rows[r][0]);
            else
                EXPECT_LT(std::stoll(rows[r - 1][0]), std::stoll(rows[r][0]));
        }
        std::size_t samples = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto args = items[i].source;
            args.insert(args.end(), {"export", "datalog", "--format", "csv", "-o", "-"});
            const auto exported = rig.ctl(args);
            ASSERT_EQ(exported.exit_code, 0) << exported.err;
            const auto own = csv_rows(exported.out);  // Sample, Time, Temperature (C), Temperature (F), ...
            ASSERT_GT(own.size(), 1u);
            if (items[i].compared.front() == rig.rolled) {
                EXPECT_EQ(own[1][0], "53") << "2100 - 2048 samples rolled over";
            }
            for (std::size_t p = 1; p < own.size(); ++p) {
                // By the clock, the first 16 characters are the time down to the minute. By the
                // start, sample n lies rate * (n - 1) minutes in: the rolled log's first kept
                // sample, 53 at every 3 minutes, belongs in row 156.
                const std::string time = byClock ? own[p][1].substr(0, 16)
                                                 : std::to_string(rates[i] * (std::stoll(own[p][0]) - 1));
                const auto row = rowAt.find(time);
                ASSERT_NE(row, rowAt.end()) << "item " << i << " sample " << own[p][0];
                // Column 0 is the time, so item i is in column i + 1. Field 3 of the export is
                // Fahrenheit, the unit compare uses when none is given, and the two are compared
                // as text, digits included.
                EXPECT_EQ(rows[row->second][i + 1], own[p][3]) << "item " << i << " sample " << own[p][0];
            }
            samples += own.size() - 1;
        }
        // Counts the cells that hold something. The loop above found a cell for each sample, so an
        // equal total means that nothing else was filled in.
        std::size_t filled = 0;
        for (std::size_t r = 1; r < rows.size(); ++r)
            for (std::size_t k = 1; k < rows[r].size(); ++k) filled += !rows[r][k].empty();
        EXPECT_EQ(filled, samples) << "the other cells are empty";
        std::ostringstream written;
        // Opened in binary, so the carriage returns reach the comparison unchanged on any
        // platform.
        written << std::ifstream(out, std::ios::binary).rdbuf();
        EXPECT_EQ(written.str(), piped.out) << "the file holds what standard output does";
    }
}

TEST(CtlCompare, RefusalsTakeOneLine) {
    CompareRig rig;
    const std::string notes = rig.file("notes.txt");
    std::ofstream(notes) << "notes";
    // Round brackets make 13 copies of the path, one more than a comparison takes; braces would
    // ask for a list of elements.
    const std::vector<std::string> thirteen(13, rig.kt430);
    const std::string out = rig.file("refused.csv");
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{rig.kt430}, "a comparison takes 2 to 12 missions, not 1"},
        {{thirteen.begin(), thirteen.end()}, "a comparison takes 2 to 12 missions, not 13"},
        {{rig.kt430, notes}, "cannot use " + notes + ": 5 bytes long instead of 6144"},
        {{rig.kt430, "--mission", "9"}, "the archive holds no mission 9"},
        {{rig.kt430, rig.volts},
         "mission 2 (3100000000000001 2024-03-15 08:01) holds volts and mission 1 "
         "(3000000000000001 2024-03-15 08:01) temperatures: a comparison shows one kind of value"},
        {{rig.kt430, rig.kt431, "--thresholds-of", "3"}, "the thresholds are of mission 1 to 2, not 3"},
        {{rig.kt430, rig.kt431, "--thresholds-of", "0"}, "the thresholds are of mission 1 to 2, not 0"},
        {{rig.kt430, rig.noStart},
         "mission 2 (3000000000000001 ---------- --:--) has a start stamp that is no "
         "calendar time, so its points have no clock time"},
    };
    for (const auto& c : cases) {
        // Each refusal is tried with JSON, CSV and PDF output, as the message must not depend on
        // the format and neither file may be left behind.
        for (const auto& output : std::vector<std::vector<std::string>>{
                 {"--json"}, {"--format", "csv", "-o", out}, {"-o", rig.file("refused.pdf")}}) {
            auto args = compare_args({}, c.args);
            args.insert(args.end(), output.begin(), output.end());
            const auto r = rig.ctl(args);
            EXPECT_EQ(r.exit_code, 1) << c.said;
            EXPECT_EQ(r.err, "kt43xctl: " + c.said + "\n");
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(std::filesystem::exists(out)) << c.said;
            EXPECT_FALSE(std::filesystem::exists(rig.file("refused.pdf"))) << c.said;
        }
    }
    // Here the missions themselves are comparable and the output options are at fault: none given,
    // a file ending that is not supported, or JSON together with a file.
    const struct {
        std::vector<std::string> args;
        const char* said;
    } outputs[] = {
        {{rig.kt430, rig.kt431}, "compare needs --json or --format csv -o FILE or -o FILE.pdf"},
        {{rig.kt430, rig.kt431, "-o", rig.file("compare.txt")},
         "compare needs --json or --format csv -o FILE or -o FILE.pdf"},
        {{rig.kt430, rig.kt431, "--json", "-o", rig.file("compare.pdf")},
         "compare takes --json or --format csv -o FILE, not both"},
        {{rig.kt430, rig.kt431, "--json", "--format", "csv", "-o", out},
         "compare takes --json or --format csv -o FILE, not both"},
    };
    for (const auto& c : outputs) {
        const auto r = rig.ctl(compare_args({}, c.args));
        EXPECT_EQ(r.exit_code, 1) << c.said;
        EXPECT_EQ(r.err, std::string("kt43xctl: ") + c.said + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(rig.file("compare.pdf")));
    EXPECT_FALSE(std::filesystem::exists(rig.file("compare.txt")));
    // By the time since each start, the mission without one compares.
    const auto byStart = rig.ctl(compare_args({}, {rig.kt430, rig.noStart, "--align", "start", "--json"}));
    EXPECT_EQ(byStart.exit_code, 0) << byStart.err;
}

// What pdftotext reads of a PDF, blanks and line ends taken out; its pages end in form feeds.
std::string printed_text(const std::string& pdf) {
    // The dash makes pdftotext write to standard output instead of a text file beside the PDF.
    std::string text = test::run_command({KT43X_PDFTOTEXT, pdf, "-"}).out;
    // Blanks and line breaks depend on how the page is laid out, so texts are matched without
    // them. Form feeds stay, since the test counts pages by them.
    std::erase_if(text, [](char ch) { return ch == ' ' || ch == '\n'; });
    return text;
}

TEST(CtlCompare, PdfNamesEveryMissionAndHoldsItsFiguresAsStatsPrintsThem) {
    CompareRig rig;
    const std::vector<Item> four{file_item(rig.kt430), kArchived, file_item(rig.kt431),
                                 file_item(rig.rolled)};
    std::vector<Item> twelve;
    // Three rounds of the four missions make 12, the most a comparison takes, so each mission
    // stands in the list three times.
    for (int i = 0; i < 3; ++i) twelve.insert(twelve.end(), four.begin(), four.end());
    const struct {
        const char* name;
        std::vector<Item> items;
        std::vector<std::string> options, statsOptions;
        bool onePage;
    } cases[] = {
        {"two missions fit one page", {four[0], four[2]}, {"--thresholds-of", "1"}, {}, true},
        {"twelve run on", twelve, {"--unit", "C", "--align", "start"}, {"--unit", "C"}, false},
    };
    for (const auto& c : cases) {
        const std::string pdf = rig.file("comparison.pdf");
        auto args = compare_args(c.items, c.options);
        args.insert(args.end(), {"-o", pdf});
        const auto made = rig.ctl(args);
        ASSERT_EQ(made.exit_code, 0) << c.name << ": " << made.err;
        EXPECT_EQ(made.out, "") << c.name;
        const std::string text = printed_text(pdf);
        const auto pages = std::count(text.begin(), text.end(), '\f');
        if (c.onePage) {
            EXPECT_EQ(pages, 1) << c.name;
        } else {
            EXPECT_GE(pages, 2) << c.name;
        }
        EXPECT_EQ(text.rfind("MissionComparison", 0), 0u) << c.name << ": the title first";
        auto jsonArgs = compare_args(c.items, c.options);
        jsonArgs.push_back("--json");
        const json compared = rig.json_of(jsonArgs);
        ASSERT_EQ(compared["missions"].size(), c.items.size());
        std::vector<std::string> labels;
        for (const auto& m : compared["missions"]) labels.push_back(m["label"]);
        // The labels lose their blanks as the printed text did; otherwise none would be found in
        // it.
        for (auto& label : labels) std::erase(label, ' ');
        std::size_t from = 0;
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            const std::string& label = labels[i];
            std::size_t printed = 0;
            for (auto at = text.find(label); at != std::string::npos; at = text.find(label, at + 1))
                ++printed;
            // A label is printed twice for each item that has it. In the twelve-mission case three
            // items share a label, so it must be found 2 * 3 = 6 times.
            EXPECT_EQ(printed, 2 * static_cast<std::size_t>(std::count(labels.begin(), labels.end(), label)))
                << c.name << ": item " << i << " in the legend and in its row";
            // The row: its number and label, then the lines `stats` prints of the mission.
            const std::string row = std::to_string(i + 1) + "." + label;
            // The search goes on from the end of the previous item's figures, so rows printed in
            // another order than the items are not found.
            const auto at = text.find(row, from);
            ASSERT_NE(at, std::string::npos) << c.name << ": row " << i << " in order";
            auto statsArgs = c.items[i].source;
            statsArgs.push_back("stats");
            statsArgs.insert(statsArgs.end(), c.statsOptions.begin(), c.statsOptions.end());
            const auto stats = rig.ctl(statsArgs);
            ASSERT_EQ(stats.exit_code, 0) << stats.err;
            // Line by line: a row may run on over a page's footer and the next page's title.
            from = at + row.size();
            std::istringstream lines(stats.out);
            for (std::string line; std::getline(lines, line);) {
                std::erase(line, ' ');
                const auto figure = text.find(line, from);
                ASSERT_NE(figure, std::string::npos) << c.name << ": item " << i << " " << line;
                // The figures must follow one another closely. Fewer than 40 characters may lie
                // between them, which leaves room for a page's footer and the next title. The
                // subtraction cannot wrap, as the search began at from.
                EXPECT_LT(figure - from, 40u)
                    << c.name << ": item " << i << " " << line << " follows the one before";
                from = figure + line.size();
            }
        }
        // Both cases write to the same name, so the file is removed to keep the second from
        // reading the first one's PDF.
        std::filesystem::remove(pdf);
    }
    // Written whole or not at all: a folder that is not there takes no file.
    const std::string unwritable = rig.file("none/comparison.pdf");
    const auto refused = rig.ctl(compare_args(four, {"-o", unwritable}));
    EXPECT_EQ(refused.exit_code, 1);
    // Compares the beginning of the message alone, as the reason after the path is left open.
    EXPECT_EQ(refused.err.rfind("kt43xctl: cannot write " + unwritable + ": ", 0), 0u) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(rig.file("none")));
}

}  // namespace
}  // namespace kt43x
