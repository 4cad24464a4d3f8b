// What the datalog, histogram and alarm log pages save (text, CSV and, as
// openpyxl reads them back, workbooks) and
// the datalog page's statistics are what kt43xctl gives from the same
// memory, in every unit, channel and source: the default images and missions
// the emulator records for the run (no samples, rolled over, a KT431 with
// one and with three channels).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <functional>

#include "link/image_file.h"
#include "pages/alarmlog/alarm_log_page.h"
#include "pages/datalog/datalog_page.h"
#include "pages/histogram/histogram_page.h"
#include "support/file_text.h"
#include "support/page_rig.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "support/workbook_reader.h"
#include "widgets/ctrl_id.h"
#include "widgets/oscope_ctrl.h"
#include "widgets/value_label.h"

namespace kt43x {
namespace {

using test::file_text;

// One memory to compare on. The page and the tool both read the file at path, model chooses the
// page class, and name appears in failure messages.
struct ImageCase {
    std::string name;
    std::string path;
    RecorderModel model;
};

// The default images, and missions recorded for the run.
std::vector<ImageCase> image_cases(const test::TempFolder& folder) {
    // The paths of the default images, like those of the emulator and the tool further down, are
    // macros that the build has to define.
    std::vector<ImageCase> cases = {{"default KT430", KT43X_DEFAULT_KT430, RecorderModel::KT430},
                                    {"default KT431", KT43X_DEFAULT_KT431, RecorderModel::KT431}};
    DeviceMemoryImage empty{};
    // The checks here are EXPECT and not ASSERT, because a fatal assertion cannot be used in a
    // function that returns a value. A failure is reported and the list is still built.
    EXPECT_EQ(load_image_file(KT43X_DEFAULT_KT430, empty), 0);
    // Only the three bytes of the mission sample counter are cleared. The rest of the default
    // image stays, so the counter alone has to make the page and the tool refuse.
    for (int i = 0; i < 3; ++i) empty[reg::kMissionSamples + i] = 0;
    // The file lives in the caller's temporary folder, so that folder must outlast the use of the
    // returned cases.
    const std::string emptyPath = (folder.path / "empty.img").string();
    EXPECT_EQ(save_image_file(emptyPath, empty), 0);
    cases.push_back({"KT430 without samples", emptyPath, RecorderModel::KT430});
    const struct {
        const char* name;
        RecorderModel model;
        std::vector<std::string> options;
    } recorded[] = {
        {"KT430 rolled over",
         RecorderModel::KT430,
         {"--model", "KT430", "--rollover", "--profile", "sine:5:9:720:0.5", "--low-threshold", "0",
          "--high-threshold", "10", "--run-mission", "1:2100"}},
        {"KT431 with one channel",
         RecorderModel::KT431,
         {"--model", "KT431", "--channels", "adc2", "--adc2", "sine:1:0.6:240:0.02", "--run-mission",
          "5:100"}},
        {"KT431 with three channels, rolled over",
         RecorderModel::KT431,
         {"--model", "KT431", "--rollover", "--channels", "temp,adc1,adc3", "--profile", "sine:5:4:600:0.3",
          "--low-threshold", "2", "--high-threshold", "8", "--adc-thresholds", "0.6:1.4:0.3:1.6:0:2.04",
          "--run-mission", "3:600"}},
    };
    for (const auto& r : recorded) {
        // Named after the number of cases so far, which grows with each pass: 3.img, 4.img and
        // 5.img. No recording overwrites another.
        const std::string path = (folder.path / (std::to_string(cases.size()) + ".img")).string();
        // A fixed clock gives the recorded missions the same start on every run.
        std::vector<std::string> args = {KT43X_EMU, "--clock", "2024-03-15T08:00:00"};
        args.insert(args.end(), r.options.begin(), r.options.end());
        args.insert(args.end(), {"--write-image", path});
        const auto run = test::run_command(args);
        EXPECT_EQ(run.exit_code, 0) << r.name << ": " << run.err;
        cases.push_back({r.name, path, r.model});
    }
    return cases;
}

// Loads the file anew for each rig, so nothing a page does to its rig's memory reaches the next
// test or the tool, which reads the file itself.
DeviceMemoryImage ImageOf(const ImageCase& c) {
    DeviceMemoryImage image{};
    EXPECT_EQ(load_image_file(c.path, image), 0) << c.name;
    return image;
}

// A page over the image behind the port, as the main window builds it; each case makes its own page.
struct PageRig : test::PageRig<CTabPageDialog> {
    PageRig(const ImageCase& c) : test::PageRig<CTabPageDialog>(ImageOf(c), c.model) {
        // The session's channel flags come from the enable register of the image. They are set
        // here because the pages are built later, over this rig's context. The order is
        // temperature, then analog 1 to 3, and the datalog test indexes by it.
        const std::uint8_t enables = port.image[reg::kChannelEnable];
        session.channel_states = {(enables & channel::kTemperature) != 0, (enables & channel::kAnalog1) != 0,
                                  (enables & channel::kAnalog2) != 0, (enables & channel::kAnalog3) != 0};
    }
    // Reads the 24-bit mission sample counter straight from memory. This is the tests' own measure
    // of whether a datalog or histogram save should give a file, independent of both page and
    // tool.
    bool has_samples() const {
        return decode_counter24(
                   std::span<const std::uint8_t, 3>(port.image.data() + reg::kMissionSamples, 3)) > 0;
    }
    // Takes the page as an argument, since here the test makes and owns the page rather than the
    // rig.
    void click(QWidget& page, int id) { ui::findCtrl<QAbstractButton>(&page, id)->click(); }
    bool enabled(QWidget& page, int id) { return ui::findCtrl<QAbstractButton>(&page, id)->isEnabled(); }
    // Saves through the page's Save button: the file's text, or nothing when the page saved none.
    std::optional<std::string> save(CTabPageDialog& page, int button, const std::string& path) {
        // A file left by an earlier save under the same name would otherwise pass for the result
        // of this one.
        std::filesystem::remove(path);
        const std::size_t said = prompter.messages.size();
        // The answer to the file dialog has to be ready before the button is clicked.
        prompter.fileAnswers = {QString::fromStdString(path)};
        click(page, button);
        // A save may need timer ticks to finish, so the page is ticked by hand until it shows a
        // message. The limit of 400 turns a save that never reports into a failed check instead of
        // an endless loop.
        for (int i = 0; i < 400 && prompter.messages.size() == said; ++i) page.OnTimer();
        EXPECT_EQ(prompter.messages.size(), said + 1) << path;
        // No file means that the page refused. The caller gets nothing, the same value that tool()
        // gives for a refusal, so the two can be compared directly.
        if (!std::filesystem::exists(path)) return std::nullopt;
        return file_text(path);
    }
};

// The tool's output, or nothing when it refused; refusals are "No Data to Save." as on the page.
std::optional<std::string> tool(const std::string& image, std::vector<std::string> args) {
    // The image option goes in front of the caller's arguments, ahead of the subcommand they begin
    // with.
    args.insert(args.begin(), {KT43XCTL, "--image", image});
    const auto r = test::run_command(args);
    if (r.exit_code != 0) return std::nullopt;
    return r.out;
}

// Whether the page's Save with an ".xlsx" name wrote a workbook; the tool writes one exactly then, and a
// spreadsheet reader finds the same sheets, cells and chart in both.
bool saved_workbook_is_tools(PageRig& rig, CTabPageDialog& page, int button, const ImageCase& c,
                             std::vector<std::string> args, const test::TempFolder& folder,
                             const std::string& what) {
    const std::string saved = (folder.path / "page.xlsx").string();
    const std::string exported = (folder.path / "tool.xlsx").string();
    const bool written = rig.save(page, button, saved).has_value();
    // save() has waited for its message, so the last one belongs to this save.
    const std::string said = rig.prompter.messages.back().text.toStdString();
    EXPECT_EQ(said, written ? saved + " Saved." : "No Data to Save.") << what;
    // The same name serves every case, so the previous workbook must go before the tool runs.
    std::filesystem::remove(exported);
    // args is the function's own copy, so the caller's list does not pick up the workbook options.
    args.insert(args.end(), {"--format", "xlsx", "-o", exported});
    EXPECT_EQ(tool(c.path, args).has_value(), written) << what << " as a workbook";
    // When both refused there is nothing to open; the checks above have already shown that they
    // agree.
    if (written) {
        const auto book = test::read_workbook(saved);
        EXPECT_TRUE(book.is_object()) << what;
        // The comparison gives an empty text for equal workbooks, otherwise what differs, which
        // then shows in the failure message.
        EXPECT_EQ(test::workbook_difference(book, test::read_workbook(exported)), "")
            << what << " as a workbook";
    }
    return written;
}

// Serves both as the value of the tool's unit option and in failure messages.
const char* letter(TemperatureUnit unit) { return unit == TemperatureUnit::Celsius ? "C" : "F"; }

TEST(PagesAndTool, DatalogFilesAndStatisticsAreTheToolsForEveryUnitAndChannel) {
    using namespace datalog_ctrl;
    test::TempFolder folder;
    // The tool's channel names, in the same order as channel_states and kChannels, since one index
    // is used for all three.
    const char* const names[] = {"temp", "adc1", "adc2", "adc3"};
    for (const ImageCase& c : image_cases(folder)) {
        PageRig rig(c);
        const bool kt431 = c.model == RecorderModel::KT431;
        // Declared after the rig and so destroyed before it; the page is built over the rig's
        // context and must not outlive it.
        std::unique_ptr<CDatalogPage> page;
        if (kt431)
            page = std::make_unique<CPageEightDialog>(rig.context);
        else
            page = std::make_unique<CPageThreeDialog>(rig.context);
        test::place_page(*page);
        // Counts the files compared, because the skips below could otherwise leave an image
        // untested without any failure.
        int compared = 0;
        for (int ch = 0; ch < (kt431 ? 4 : 1); ++ch) {
            // A channel the mission did not record is left out.
            if (kt431 && !rig.session.channel_states[ch]) continue;
            for (const TemperatureUnit unit : {TemperatureUnit::Fahrenheit, TemperatureUnit::Celsius}) {
                // The unit is chosen on the temperature channel, where its buttons take it.
                if (kt431 && rig.session.channel_states[0]) rig.click(*page, kChannels[0]);
                const int button = unit == TemperatureUnit::Celsius ? kCelsius : kFahrenheit;
                // A disabled button is not clicked; the check of the page's unit below then
                // decides whether this unit can be tested.
                if (rig.enabled(*page, button)) rig.click(*page, button);
                if (page->options().unit != unit) continue;  // a mission without temperature keeps F
                // The channel under test is selected only now, after the unit has been set on the
                // temperature channel.
                if (kt431) rig.click(*page, kChannels[ch]);
                const std::string what = c.name + ", " + names[ch] + " in " + letter(unit);
                std::vector<std::string> args = {"--unit", letter(unit)};
                // Only the KT431 has several channels to choose from, so the option is left out
                // for a KT430.
                if (kt431) args.insert(args.end(), {"--channel", names[ch]});
                for (const bool csv : {false, true}) {
                    const auto saved =
                        rig.save(*page, kSave, (folder.path / (csv ? "d.csv" : "d.txt")).string());
                    std::vector<std::string> exportArgs = {"export", "datalog"};
                    exportArgs.insert(exportArgs.end(), args.begin(), args.end());
                    if (csv) exportArgs.insert(exportArgs.end(), {"--format", "csv"});
                    exportArgs.insert(exportArgs.end(), {"-o", "-"});
                    EXPECT_EQ(saved.has_value(), rig.has_samples()) << what;
                    // Compares optionals: either both have the same text or both have none. The
                    // line above rules out that both refuse a mission that does have samples.
                    EXPECT_EQ(saved, tool(c.path, exportArgs)) << what << (csv ? " as CSV" : "");
                    ++compared;
                }
                std::vector<std::string> exportArgs = {"export", "datalog"};
                exportArgs.insert(exportArgs.end(), args.begin(), args.end());
                EXPECT_EQ(saved_workbook_is_tools(rig, *page, kSave, c, exportArgs, folder, what),
                          rig.has_samples())
                    << what;
                std::vector<std::string> statsArgs = {"stats"};
                statsArgs.insert(statsArgs.end(), args.begin(), args.end());
                const auto stats = tool(c.path, statsArgs);
                const std::string panel =
                    ui::findCtrl<CValueLabel>(page.get(), kStatistics)->text().toStdString();
                // The tool ends its output with a line break that the panel lacks, so one is
                // added. An empty panel stands for no statistics and must match a refusal by the
                // tool.
                EXPECT_EQ(panel.empty() ? std::nullopt : std::optional(panel + "\n"), stats) << what;
            }
        }
        // Two is one unit as text and as CSV, the least any image gives: the mission with adc2
        // alone is tested in Fahrenheit only.
        EXPECT_GE(compared, 2) << c.name;
    }
}

TEST(PagesAndTool, HistogramFilesAreTheToolsForEveryUnitAndSource) {
    using namespace histogram_ctrl;
    test::TempFolder folder;
    for (const ImageCase& c : image_cases(folder)) {
        PageRig rig(c);
        const bool kt431 = c.model == RecorderModel::KT431;
        std::unique_ptr<CHistogramPage> page;
        if (kt431)
            page = std::make_unique<CPageNineDialog>(rig.context);
        else
            page = std::make_unique<CPageSevenDialog>(rig.context);
        test::place_page(*page);
        for (const TemperatureUnit unit : {TemperatureUnit::Fahrenheit, TemperatureUnit::Celsius})
            for (const char* source :
                 kt431 ? std::vector<const char*>{"temp", "adc1"} : std::vector<const char*>{"temp"}) {
                // Temperature is selected first so that the unit is set there; the source under
                // test is chosen after it. The page is shared by all passes and may still be on
                // adc1 from the last one.
                if (kt431) rig.click(*page, kTemperature);
                rig.click(*page, unit == TemperatureUnit::Celsius ? kCelsius : kFahrenheit);
                // Unlike the datalog test, this does not look at channel_states: adc1 is compared
                // even for a mission that did not record it.
                if (kt431) rig.click(*page, std::string(source) == "adc1" ? kAdc1 : kTemperature);
                const std::string what = c.name + ", " + source + " in " + letter(unit);
                for (const bool csv : {false, true}) {
                    const auto saved =
                        rig.save(*page, kSave, (folder.path / (csv ? "h.csv" : "h.txt")).string());
                    std::vector<std::string> args = {"export", "histogram", "--unit", letter(unit)};
                    if (kt431) args.insert(args.end(), {"--source", source});
                    if (csv) args.insert(args.end(), {"--format", "csv"});
                    args.insert(args.end(), {"-o", "-"});
                    // Whether a file is saved depends on the mission's samples alone, not on the
                    // source or the unit.
                    EXPECT_EQ(saved.has_value(), rig.has_samples()) << what;
                    EXPECT_EQ(saved, tool(c.path, args)) << what << (csv ? " as CSV" : "");
                }
                std::vector<std::string> args = {"export", "histogram", "--unit", letter(unit)};
                if (kt431) args.insert(args.end(), {"--source", source});
                const bool written = saved_workbook_is_tools(rig, *page, kSave, c, args, folder, what);
                EXPECT_EQ(written, rig.has_samples()) << what;
            }
    }
}

TEST(PagesAndTool, AlarmLogFilesAreTheTools) {
    test::TempFolder folder;
    for (const ImageCase& c : image_cases(folder)) {
        PageRig rig(c);
        std::unique_ptr<CAlarmLogPage> page;
        if (c.model == RecorderModel::KT431)
            page = std::make_unique<CPageElevenDialog>(rig.context);
        else
            page = std::make_unique<CPageTwoDialog>(rig.context);
        test::place_page(*page);
        for (const bool csv : {false, true}) {
            const auto saved =
                rig.save(*page, alarm_ctrl::kSave, (folder.path / (csv ? "a.csv" : "a.txt")).string());
            std::vector<std::string> args = {"export", "alarms"};
            if (csv) args.insert(args.end(), {"--format", "csv"});
            args.insert(args.end(), {"-o", "-"});
            // An alarm log is saved for every image, also the one without samples, where the
            // datalog and histogram pages refuse. The assertion is fatal, so two refusals cannot
            // pass as equal.
            ASSERT_TRUE(saved) << c.name;
            EXPECT_EQ(saved, tool(c.path, args)) << c.name << (csv ? " as CSV" : "");
        }
        // For the same reason the workbook must have been written, not merely agree with the tool.
        EXPECT_TRUE(
            saved_workbook_is_tools(rig, *page, alarm_ctrl::kSave, c, {"export", "alarms"}, folder, c.name));
    }
}

}  // namespace
}  // namespace kt43x
