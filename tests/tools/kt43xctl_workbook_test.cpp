// kt43xctl's Excel workbooks read back by openpyxl: the data sheet holds the
// CSV export's values as numbers and its times as date-time cells, "Summary"
// the figures of `stats --json` (of each mission, for a comparison), and the
// chart's series reference the data sheet's columns; a write that fails says
// why in one line and leaves the existing file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "link/image_file.h"
#include "support/file_text.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "support/workbook_reader.h"

namespace kt43x {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Callers list only the arguments, and the program's path goes in front of them. The list is taken
// by value, so the insertion leaves the caller's copy alone and a test can build its next command
// from it.
test::CommandResult ctl(std::vector<std::string> args) {
    args.insert(args.begin(), KT43XCTL);
    return test::run_command(args);
}

// RFC 4180 rows of a CSV text with CR LF line ends.
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
    // A row is stored only when its CR LF is reached. Text after the last CR LF is dropped, so
    // output without a final line end comes back one row short and fails the row count in
    // expect_sheet_is_csv.
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one: "a""b" gives a"b. The index steps over
            // the second quote, which would otherwise be taken for the end of the quoted part.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::exchange(field, {}));
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // A line end closes the field and then the row; exchange hands each one over and
            // leaves it empty for the next. A CR without LF falls through to the last branch and
            // stays in the field as data.
            row.push_back(std::exchange(field, {}));
            rows.push_back(std::exchange(row, {}));
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

// What a column holds, and so how its cells read back.
enum class Column { Count, Time, Decimal1, Decimal3, Text };

// The cell holds what the CSV field says, in the column's kind: the same number with its decimals'
// format, the same date and time as a date-time cell, the same text; nothing for an empty field.
void expect_cell(const json& cell, Column kind, const std::string& field, const std::string& what) {
    // An empty field has to return here, because std::stod below throws when it finds no number.
    if (field.empty()) {
        EXPECT_TRUE(cell.is_null()) << what << ": " << cell;
        return;
    }
    ASSERT_TRUE(cell.is_object()) << what << ": empty, not " << field;
    switch (kind) {
        case Column::Time:
            ASSERT_TRUE(cell.contains("time")) << what << ": " << cell;
            // The comparison's CSV gives minutes, the exports seconds.
            EXPECT_EQ(cell["time"], field.size() == 16 ? field + ":00" : field) << what;
            // The format hides the seconds that the value still carries, so value and format are
            // checked apart.
            EXPECT_EQ(cell["format"], "yyyy-mm-dd hh:mm") << what;
            break;
        case Column::Text: EXPECT_EQ(cell.value("text", ""), field) << what << ": " << cell; break;
        // Count, Decimal1 and Decimal3 all end up here. They differ only in the format expected,
        // and Count takes the last choice, "General".
        default:
            ASSERT_TRUE(cell.contains("number")) << what << ": " << cell;
            // Equality is exact on purpose: the cell must hold the number as the CSV prints it. A
            // cell with 21.53 behind a field of 21.5 fails, even though the format 0.0 would show
            // the two alike.
            EXPECT_EQ(cell["number"].get<double>(), std::stod(field)) << what;
            EXPECT_EQ(cell["format"], kind == Column::Decimal1   ? "0.0"
                                      : kind == Column::Decimal3 ? "0.000"
                                                                 : "General")
                << what;
    }
}

// The sheet's header and rows are the CSV's, column by column (the CSV may have more columns).
void expect_sheet_is_csv(const json& sheet, const std::vector<std::vector<std::string>>& csv,
                         const std::vector<Column>& columns, const std::string& what) {
    // Indexing a constant null json by key throws, so a sheet that was not found has to be
    // reported before its rows are read.
    ASSERT_TRUE(sheet.is_object()) << what << ": no such sheet";
    const auto& rows = sheet["rows"];
    // Equal row counts let the loop below use one index for both sides. The second check asks for
    // at least one row after the header, as two bare headers would otherwise pass with no value
    // compared.
    ASSERT_EQ(rows.size(), csv.size()) << what;
    ASSERT_GT(csv.size(), 1u) << what;
    for (std::size_t c = 0; c < columns.size(); ++c)
        EXPECT_EQ(rows[0][c].value("text", ""), csv[0][c]) << what;
    // The sheet must be exactly as wide as the column list. A sheet that also took over the CSV's
    // further columns fails here.
    EXPECT_EQ(rows[0].size(), columns.size()) << what;
    for (std::size_t r = 1; r < csv.size(); ++r)
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // A row may come back shorter than the header. A cell beyond its end counts as null,
            // which expect_cell accepts only where the CSV field is empty too.
            const json cell = c < rows[r].size() ? rows[r][c] : json();
            // Messages count from 1 as Excel does: r = 1, the first row after the header, is
            // reported as row 2.
            expect_cell(cell, columns[c], csv[r][c],
                        what + ", row " + std::to_string(r + 1) + " column " + std::to_string(c + 1));
        }
}

// The Summary's headers and the keys of `stats --json` that each holds; a key the JSON lacks is an empty
// cell.
const std::pair<const char*, const char*> kStatisticsColumns[] = {
    {"Unit", "unit"},
    {"Samples", "samples"},
    {"First", "first_time"},
    {"Last", "last_time"},
    {"Minimum", "minimum"},
    {"Minimum At", "minimum_time"},
    {"Maximum", "maximum"},
    {"Maximum At", "maximum_time"},
    {"Mean", "mean"},
    {"Standard Deviation", "standard_deviation"},
    {"MKT", "mean_kinetic_temperature"},
    {"Minutes Above High", "minutes_above_high"},
    {"Minutes Below Low", "minutes_below_low"},
    {"High Alarm", "high_alarm"},
    {"Low Alarm", "low_alarm"},
};

// Summary row `row` holds the figures of the JSON object.
void expect_summary_row(const json& summary, std::size_t row, const json& figures, const std::string& what) {
    ASSERT_TRUE(summary.is_object()) << what << ": no Summary";
    // Row 0 is the header, so the first mission is row 1, and the sheet must have more than `row`
    // rows for that one to exist.
    ASSERT_GT(summary["rows"].size(), row) << what;
    const auto& header = summary["rows"][0];
    const auto& cells = summary["rows"][row];
    for (const auto& [title, key] : kStatisticsColumns) {
        // Columns are found by title, not by position, so the Summary may hold other columns as
        // well and the order of kStatisticsColumns has no effect.
        std::size_t at = 0;
        while (at < header.size() && header[at].value("text", "") != title) ++at;
        // The search stops at header.size() when no title matches. The assertion then leaves the
        // function, so the remaining figures of this row go unchecked.
        ASSERT_LT(at, header.size()) << what << ": no column " << title;
        const json cell = at < cells.size() ? cells[at] : json();
        const std::string where = what + ", " + title;
        // A key that is absent and a key that is null mean the same here: no figure, hence an
        // empty cell and not a zero.
        if (!figures.contains(key) || figures[key].is_null()) {
            EXPECT_TRUE(cell.is_null()) << where << ": " << cell;
        } else if (figures[key].is_boolean()) {
            EXPECT_EQ(cell.value("truth", json()), figures[key]) << where << ": " << cell;
        } else if (figures[key].is_string()) {
            // JSON has only strings for both times and words such as the unit, so the cell's own
            // kind decides which of its values is compared.
            EXPECT_EQ(cell.contains("time") ? cell["time"] : cell.value("text", json()), figures[key])
                << where << ": " << cell;
        } else {
            ASSERT_TRUE(cell.contains("number")) << where << ": " << cell;
            const double expected = figures[key].get<double>();
            // The tolerance is relative above 1 and absolute below: 250 allows 2.5e-10, while 0.05
            // and 0 allow 1e-12. A purely relative one would shrink to nothing at zero.
            EXPECT_NEAR(cell["number"].get<double>(), expected, 1e-12 * std::max(1.0, std::abs(expected)))
                << where;
        }
    }
}

// "Datalog!$D$2:$D$301" whether or not the reader quotes the sheet's name.
std::string unquoted(const json& ref) {
    // A reference that is missing or not a string becomes empty text, so the comparison fails with
    // a message instead of the conversion throwing.
    std::string text = ref.is_string() ? ref.get<std::string>() : "";
    std::erase(text, '\'');
    return text;
}

// Builds an absolute reference down one column: "Datalog", 'D', 2 and 301 give
// Datalog!$D$2:$D$301. The column is a single character, which limits it to A to Z.
std::string range(const std::string& sheet, char column, std::size_t first, std::size_t last) {
    const std::string c(1, column);
    return sheet + "!$" + c + "$" + std::to_string(first) + ":$" + c + "$" + std::to_string(last);
}

// The one chart of the data sheet: its type and, per series, the X (or category) and value columns.
void expect_chart(const json& book, const std::string& sheet, const std::string& type, char x,
                  const std::vector<char>& values, std::size_t rows, const std::string& what) {
    ASSERT_TRUE(book.is_object()) << what;
    // The count comes first because charts[0] and, further down, series[i] are read without
    // another check of their range.
    ASSERT_EQ(book["charts"].size(), 1u) << what;
    const auto& chart = book["charts"][0];
    EXPECT_EQ(chart["sheet"], sheet) << what;
    EXPECT_EQ(chart["type"], type) << what;
    ASSERT_EQ(chart["series"].size(), values.size()) << what;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto& series = chart["series"][i];
        // `rows` counts data rows without the header. They start in row 2, so 300 of them end in
        // row 301, hence rows + 1.
        EXPECT_EQ(unquoted(series["x"]), range(sheet, x, 2, rows + 1)) << what << ", series " << i + 1;
        EXPECT_EQ(unquoted(series["y"]), range(sheet, values[i], 2, rows + 1))
            << what << ", series " << i + 1;
        // The series takes its name from the header cell in row 1, so the legend follows the
        // sheet's own title for that column.
        EXPECT_EQ(unquoted(series["name"]), sheet + "!$" + std::string(1, values[i]) + "$1") << what;
    }
}

// One export to try. The first of args is the kind of export and the rest are its options; the
// test relies on that order when it passes the options on to stats.
struct ExportCase {
    const char* name;
    std::string image;
    std::vector<std::string> args;  // after --image IMAGE export
    const char* sheet;
    std::vector<Column> columns;
    std::string chartType;  // empty: no chart
    // Column letters on the data sheet for the chart's X or category and its values. Cases without
    // a chart leave them at 0, and they are not read then.
    char x = 0;
    char value = 0;
    // Set for the datalog cases. For the others the test checks only that the Summary has its two
    // rows.
    bool statistics = false;  // the Summary holds stats --json
};

// These become sheet columns A to D. The case in F charts column D and the one with --unit C
// charts column C, though both sheets have the same four columns.
const std::vector<Column> kTemperatures = {Column::Count, Column::Time, Column::Decimal1, Column::Decimal1};
// A voltage has a single value column with three decimals, so its chart takes column C.
const std::vector<Column> kVolts = {Column::Count, Column::Time, Column::Decimal3};
// For a histogram the categories come from column B and the bar heights from column E, the last
// count. kBins3 has the same layout with three decimals, for voltages.
const std::vector<Column> kBins1 = {Column::Count, Column::Decimal1, Column::Decimal1, Column::Text,
                                    Column::Count};
const std::vector<Column> kBins3 = {Column::Count, Column::Decimal3, Column::Decimal3, Column::Text,
                                    Column::Count};
// An alarm row mixes text, counts and a time. Any of them may be empty in the CSV, and expect_cell
// then wants an empty cell.
const std::vector<Column> kAlarms = {Column::Text, Column::Count, Column::Time, Column::Count};

const std::vector<ExportCase> kExports = {
    {"KT430 datalog in F",
     KT43X_DEFAULT_KT430,
     {"datalog"},
     "Datalog",
     kTemperatures,
     "ScatterChart",
     'B',
     'D',
     true},
    {"KT430 datalog in C",
     KT43X_DEFAULT_KT430,
     {"datalog", "--unit", "C"},
     "Datalog",
     kTemperatures,
     "ScatterChart",
     'B',
     'C',
     true},
    {"KT431 datalog, temperature",
     KT43X_DEFAULT_KT431,
     {"datalog", "--channel", "temp"},
     "Datalog",
     kTemperatures,
     "ScatterChart",
     'B',
     'D',
     true},
    {"KT431 datalog, ADC 2",
     KT43X_DEFAULT_KT431,
     {"datalog", "--channel", "adc2"},
     "Datalog",
     kVolts,
     "ScatterChart",
     'B',
     'C',
     true},
    {"KT430 histogram in C",
     KT43X_DEFAULT_KT430,
     {"histogram", "--unit", "C"},
     "Histogram",
     kBins1,
     "BarChart",
     'B',
     'E'},
    {"KT431 histogram of ADC 1",
     KT43X_DEFAULT_KT431,
     {"histogram", "--source", "adc1"},
     "Histogram",
     kBins3,
     "BarChart",
     'B',
     'E'},
    {"KT430 alarm log", KT43X_DEFAULT_KT430, {"alarms"}, "Alarms", kAlarms, ""},
    {"KT431 alarm log", KT43X_DEFAULT_KT431, {"alarms"}, "Alarms", kAlarms, ""},
};

// Each case runs with the same arguments as xlsx, as csv and, for a datalog, as stats. The other
// outputs are the expected values, so the test holds no figures of its own.
TEST(CtlWorkbook, TheDataSheetIsTheCsvAndTheSummaryTheStatistics) {
    test::TempFolder folder;
    for (const auto& c : kExports) {
        // All cases share this path, so from the second one on the export also has to replace an
        // existing workbook.
        const std::string path = (folder.path / "export.xlsx").string();
        std::vector<std::string> args = {"--image", c.image, "export"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto run = args;
        run.insert(run.end(), {"--format", "xlsx", "-o", path});
        const auto written = ctl(run);
        ASSERT_EQ(written.exit_code, 0) << c.name << ": " << written.err;
        // With a file as the target, standard output must stay empty.
        EXPECT_EQ(written.out, "") << c.name;
        const json book = test::read_workbook(path);
        ASSERT_TRUE(book.is_object()) << c.name;
        ASSERT_EQ(book["sheets"].size(), 2u) << c.name;
        EXPECT_EQ(book["sheets"][0]["name"], c.sheet) << c.name << ": the data come first";
        EXPECT_EQ(book["sheets"][1]["name"], "Summary") << c.name;

        auto csvArgs = args;
        csvArgs.insert(csvArgs.end(), {"--format", "csv", "-o", "-"});
        const auto csv = ctl(csvArgs);
        ASSERT_EQ(csv.exit_code, 0) << c.name << ": " << csv.err;
        const auto rows = csv_rows(csv.out);
        expect_sheet_is_csv(book["sheets"][0], rows, c.columns, c.name);

        if (c.chartType.empty()) {
            EXPECT_TRUE(book["charts"].empty()) << c.name;
        } else {
            // The header is taken off the count: 301 CSV rows are 300 data rows, and expect_chart
            // wants references that end in row 301.
            expect_chart(book, c.sheet, c.chartType, c.x, {c.value}, rows.size() - 1, c.name);
        }

        const json summary = test::workbook_sheet(book, "Summary");
        ASSERT_EQ(summary["rows"].size(), 2u) << c.name << ": a header and the mission";
        if (c.statistics) {
            auto statsArgs = std::vector<std::string>{"--image", c.image, "stats", "--json"};
            // stats takes the options but not the kind, so the first argument is skipped: datalog
            // --unit C becomes stats --json --unit C. Both commands then work on the same unit or
            // channel.
            statsArgs.insert(statsArgs.end(), c.args.begin() + 1, c.args.end());
            const auto stats = ctl(statsArgs);
            ASSERT_EQ(stats.exit_code, 0) << c.name << ": " << stats.err;
            expect_summary_row(summary, 1, json::parse(stats.out), c.name);
        }
    }
}

// The workbook on standard output is the one written to a file, cell for cell.
TEST(CtlWorkbook, StandardOutputGetsTheWorkbook) {
    test::TempFolder folder;
    const fs::path file = folder.path / "file.xlsx", out = folder.path / "out.xlsx";
    for (const char* kind : {"datalog", "histogram", "alarms"}) {
        const auto written =
            ctl({"--image", KT43X_DEFAULT_KT431, "export", kind, "--format", "xlsx", "-o", file});
        ASSERT_EQ(written.exit_code, 0) << kind << ": " << written.err;
        const auto printed =
            ctl({"--image", KT43X_DEFAULT_KT431, "export", kind, "--format", "xlsx", "-o", "-"});
        ASSERT_EQ(printed.exit_code, 0) << kind << ": " << printed.err;
        // An xlsx file is a ZIP archive, which begins with PK. A message printed ahead of the
        // workbook would show up here.
        EXPECT_TRUE(printed.out.starts_with("PK")) << kind;
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // it is read back. Binary mode keeps the bytes of the archive as they are.
        std::ofstream(out, std::ios::binary) << printed.out;
        const json book = test::read_workbook(out);
        ASSERT_TRUE(book.is_object()) << kind;
        // What is compared is the content as read, not the bytes, since a ZIP archive also stores
        // times of its entries. An empty string means no difference.
        EXPECT_EQ(test::workbook_difference(book, test::read_workbook(file)), "") << kind;
    }
}

TEST(CtlWorkbook, ACompareWorkbookHasAColumnASeriesAndASummaryRowPerMission) {
    test::TempFolder folder;
    const std::string path = (folder.path / "compare.xlsx").string();
    const std::vector<std::string> items = {"compare", KT43X_DEFAULT_KT430, KT43X_DEFAULT_KT431};
    // By clock the first column is a date and time; with --align start it is a plain number. The
    // two value columns, one per mission, stay the same.
    const struct {
        std::vector<std::string> args;
        Column axis;
    } cases[] = {
        {{}, Column::Time},
        {{"--align", "start", "--unit", "C"}, Column::Count},
    };
    for (const auto& c : cases) {
        auto args = items;
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string what = c.axis == Column::Time ? "by clock" : "by start";
        auto run = args;
        run.insert(run.end(), {"--format", "xlsx", "-o", path});
        const auto written = ctl(run);
        ASSERT_EQ(written.exit_code, 0) << what << ": " << written.err;
        const json book = test::read_workbook(path);
        ASSERT_TRUE(book.is_object()) << what;
        ASSERT_EQ(book["sheets"].size(), 2u) << what;
        EXPECT_EQ(book["sheets"][0]["name"], "Comparison") << what;

        auto csvArgs = args;
        csvArgs.insert(csvArgs.end(), {"--format", "csv", "-o", "-"});
        const auto csv = ctl(csvArgs);
        ASSERT_EQ(csv.exit_code, 0) << what << ": " << csv.err;
        const auto rows = csv_rows(csv.out);
        expect_sheet_is_csv(book["sheets"][0], rows, {c.axis, Column::Decimal1, Column::Decimal1}, what);
        // Both series share column A for X, and each mission has its own value column, B or C.
        expect_chart(book, "Comparison", "ScatterChart", 'A', {'B', 'C'}, rows.size() - 1, what);

        auto jsonArgs = args;
        jsonArgs.push_back("--json");
        const auto figures = ctl(jsonArgs);
        ASSERT_EQ(figures.exit_code, 0) << what << ": " << figures.err;
        const json missions = json::parse(figures.out)["missions"];
        const json summary = test::workbook_sheet(book, "Summary");
        // One row per mission below the header: two missions make three rows.
        ASSERT_EQ(summary["rows"].size(), missions.size() + 1) << what;
        for (std::size_t i = 0; i < missions.size(); ++i) {
            const std::string mission = what + ", mission " + std::to_string(i + 1);
            // The JSON gives the unit once, beside the missions, while the Summary repeats it in
            // each row. It is copied into the expected figures so that expect_summary_row checks
            // it as well.
            json expected = missions[i];
            expected["unit"] = json::parse(figures.out)["unit"];
            expect_summary_row(summary, i + 1, expected, mission);
            const auto& cells = summary["rows"][i + 1];
            // These cells are taken by position, unlike those in expect_summary_row. A column
            // inserted among the first five shifts them and breaks these checks.
            EXPECT_EQ(cells[0].value("text", ""), missions[i]["label"]) << mission;
            EXPECT_EQ(cells[2].value("text", ""), missions[i]["serial"]) << mission;
            // The JSON start ends with the minutes and the cell reads back with seconds, so ":00"
            // is added, as in expect_cell.
            EXPECT_EQ(cells[3].value("time", ""), missions[i]["start"].get<std::string>() + ":00") << mission;
            EXPECT_EQ(cells[4].value("number", 0.0), missions[i]["sample_rate"].get<double>()) << mission;
        }
    }
}

TEST(CtlWorkbook, AFailedWriteSaysWhyAndKeepsTheFile) {
    test::TempFolder folder;
    const fs::path kept = folder.path / "kept.xlsx";
    const std::string old_text = "the previous file\n";
    // The unnamed stream closes here, so the old text is on disk before the first command runs.
    std::ofstream(kept) << old_text;
    // The folder "none" is never created, so the file cannot be opened there.
    const std::string missing = (folder.path / "none" / "out.xlsx").string();
    const struct {
        std::vector<std::string> args;  // then -o TARGET
        std::string target, why;
    } cases[] = {
        {{"--image", KT43X_DEFAULT_KT430, "export", "datalog", "--format", "xlsx"},
         missing,
         "No such file or directory"},
        {{"compare", KT43X_DEFAULT_KT430, KT43X_DEFAULT_KT431, "--format", "xlsx"},
         missing,
         "No such file or directory"},
        {{"compare", KT43X_DEFAULT_KT430, KT43X_DEFAULT_KT431, "--format", "xlsx"},
         "/dev/full",
         "not a regular file"},
        {{"--image", KT43X_DEFAULT_KT431, "export", "histogram", "--format", "xlsx"},
         folder.path.string(),
         "not a regular file"},
    };
    // /dev/full and the folder both exist, but neither is a regular file. The expected reason
    // names that, not the full disk that writing to /dev/full reports on Linux.
    for (const auto& c : cases) {
        auto args = c.args;
        args.insert(args.end(), {"-o", c.target});
        const auto r = ctl(args);
        EXPECT_EQ(r.exit_code, 1) << c.target;
        // The whole error text is compared, so a second line or a further message fails too.
        EXPECT_EQ(r.err, "kt43xctl: cannot write " + c.target + ": " + c.why + "\n");
    }
    // A workbook without a mission's samples is refused as the export is, and the file stays.
    DeviceMemoryImage empty{};
    ASSERT_EQ(load_image_file(KT43X_DEFAULT_KT430, empty), 0);
    // Only the three bytes of the sample count are cleared. The rest of the image stays as loaded,
    // so the refusal has to come from the count.
    for (int i = 0; i < 3; ++i) empty[reg::kMissionSamples + i] = 0;
    const std::string emptyImage = (folder.path / "empty.img").string();
    ASSERT_EQ(save_image_file(emptyImage, empty), 0);
    const struct {
        const char* kind;
        std::string err;
    } refusals[] = {
        {"datalog", "kt43xctl: No Data to Save.\n"},
        {"histogram", "kt43xctl: No Data to Save.: the recorder holds no mission samples\n"},
    };
    for (const auto& c : refusals) {
        const auto r =
            ctl({"--image", emptyImage, "export", c.kind, "--format", "xlsx", "-o", kept.string()});
        EXPECT_EQ(r.exit_code, 1) << c.kind;
        EXPECT_EQ(r.err, c.err) << c.kind;
        // The old file was the target of each refused export, so unchanged text shows that it was
        // neither truncated nor replaced.
        EXPECT_EQ(test::file_text(kept), old_text) << c.kind;
    }
    const auto noOutput = ctl({"compare", KT43X_DEFAULT_KT430, KT43X_DEFAULT_KT431, "--format", "xlsx"});
    // A workbook goes to standard output only when "-" asks for it; leaving -o out is an error,
    // not a default.
    EXPECT_EQ(noOutput.exit_code, 1);
    EXPECT_EQ(noOutput.err, "kt43xctl: --format xlsx needs -o FILE (- for standard output)\n");
    // Several ports' workbooks cannot share standard output, each behind its port's name.
    const auto ports = ctl(
        {"--port", "/dev/null", "--port", "/dev/zero", "export", "datalog", "--format", "xlsx", "-o", "-"});
    // Neither device is a recorder, yet the message expected is the one about several ports, not
    // one about a port that fails to answer.
    EXPECT_EQ(ports.exit_code, 1);
    EXPECT_EQ(
        ports.err,
        "kt43xctl: export writes one file: with several ports, run it once per --port, each with a file of "
        "its own\n");
    // A set, because a directory is listed in no fixed order. It must hold just the two files made
    // by the test itself, after all the failures above.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"kept.xlsx", "empty.img"})) << "no temporary file is left";
}

}  // namespace
}  // namespace kt43x
