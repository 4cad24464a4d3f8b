// The alarm log pages through their controls, against a recorder behind the port.
#include "pages/alarmlog/alarm_log_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

#include "pages/roll_over_cases.h"
#include "support/file_text.h"
#include "support/image_fixtures.h"
#include "support/page_rig.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "widgets/ctrl_id.h"
#include "widgets/value_label.h"

namespace kt43x {
namespace {

using test::file_text;
using namespace alarm_ctrl;

// Packs one four-byte log entry: a 24-bit stamp, low byte first, then a one-byte count. Both are
// in samples, not minutes, so at the fixture's rate of 10 a count of 30 is shown as 300 minutes,
// 000d 05h 00m. The index must stay below kAlarmEntries for the entry to land inside the log.
void set_entry(DeviceMemoryImage& image, int index, std::uint32_t stamp, std::uint8_t count) {
    const std::size_t at = page::kAlarmLogFirst * kPageSize + 4 * index;
    image[at] = stamp & 0xFF;
    image[at + 1] = stamp >> 8 & 0xFF;
    image[at + 2] = stamp >> 16 & 0xFF;
    image[at + 3] = count;
}

// The fixture mission (rate 10) with a KT430 high alarm 1 and low alarm 2,
// or KT431 entries at the heads of its four groups; every other entry empty.
DeviceMemoryImage alarm_image(RecorderModel model) {
    DeviceMemoryImage image =
        model == RecorderModel::KT431 ? test::kt431_mission_image() : test::kt430_mission_image();
    // The models split the log differently. On a KT430 the low alarms begin at entry 0 and the
    // high alarms at entry 12, so index 12 is high alarm 1 and index 1 is low alarm 2.
    if (model == RecorderModel::KT430) {
        // This fills the whole log, so it has to run before the two real entries are set.
        for (int i = 0; i < kAlarmEntries; ++i) set_entry(image, i, 10, 0);  // as a cleared KT430 holds them
        // A KT430 stamp has the rate taken off before it is scaled: (12 - 10) * 10 is 20 minutes
        // after the 09:30 start, shown as 09:50.
        set_entry(image, 12, 12, 30);
        set_entry(image, 1, 16, 3);
    } else {
        // KT431 stamps are scaled with nothing taken off: 12 * 10 is 120 minutes after 09:30,
        // shown as 11:30. Its groups hold six entries each and start at 0 (low), 6 (high), 12 (ADC
        // low) and 18 (ADC high). Stamps and counts all differ, so a list filled from the wrong
        // group shows a wrong time.
        set_entry(image, 6, 12, 30);
        set_entry(image, 0, 3, 1);
        set_entry(image, 18, 6, 2);
        set_entry(image, 12, 9, 4);
    }
    return image;
}

// Joins a page of the chosen model to a port that answers from alarm_image(). A test may change
// rig.port.image afterwards, and the page shows the change after the next read().
struct PageRig : test::PageRig<CAlarmLogPage> {
    test::TempFolder folder;

    // The image, the base and the dialog type all have to follow the same model, because the entry
    // layout and the number of lists depend on it.
    explicit PageRig(RecorderModel model = RecorderModel::KT430)
        : test::PageRig<CAlarmLogPage>(alarm_image(model), model) {
        if (model == RecorderModel::KT431)
            open<CPageElevenDialog>();
        else
            open<CPageTwoDialog>();
    }
    // Ticks until one more read of the log has been answered and shown.
    void read() {
        // Counts requests for address 0x260, which is page 19 at 32 bytes a page, the highest page
        // in the lists that AKt431AlsoReadsItsChannelPage expects.
        const auto logReads = [this] { return port.count("33 02 60"); };
        const int before = logReads();
        // The limit of 100 ticks makes a page that has stopped asking fail the assertion below
        // instead of hanging the run.
        for (int i = 0; i < 100 && logReads() == before; ++i) page->OnTimer();
        // The loop ends as soon as the request is recorded, so one more tick lets the page take
        // the answer and fill its lists.
        page->OnTimer();
        // A fatal assertion leaves only read(), so the calling test still runs on after a failure
        // here.
        ASSERT_GT(logReads(), before);
    }
    // Rows count from 0. Column 0 holds the alarm number, column 1 the start time and column 2 the
    // duration.
    QString cell(int list, int row, int column) { return page->List(list)->topLevelItem(row)->text(column); }
    std::string path(const char* name) { return (folder.path / name).string(); }
};

TEST(AlarmLogPage, ListsAndPaintedThresholdsOfAKT430) {
    PageRig rig;
    for (int list = 0; list < 2; ++list) {
        EXPECT_EQ(rig.page->List(list)->topLevelItemCount(), kAlarmRows);
        EXPECT_EQ(rig.page->List(list)->headerItem()->text(1), "Date and Time Stamp");
        EXPECT_EQ(rig.cell(list, 0, 1), " ") << "rows start blank";
    }
    rig.read();
    EXPECT_EQ(rig.cell(0, 0, 0), "      01");
    EXPECT_EQ(rig.cell(0, 0, 1), "03/14/2026 09:50:00am");
    EXPECT_EQ(rig.cell(0, 0, 2), "000d 05h 00m");
    EXPECT_EQ(rig.cell(0, 11, 0), "      12");
    // An empty entry becomes four spaces beside its number, while a row no read has filled holds a
    // single space, so the two states can be told apart.
    EXPECT_EQ(rig.cell(0, 11, 1), "    ") << "a stamp equal to the rate is empty";
    // Rows follow the entry's place in the log, so low alarm 2 sits in the second row even though
    // low alarm 1 is empty. Its time is (16 - 10) * 10 = 60 minutes after 09:30.
    EXPECT_EQ(rig.cell(1, 1, 1), "03/14/2026 10:30:00am");
    EXPECT_EQ(rig.cell(1, 1, 2), "000d 00h 30m");
    QStringList painted;
    // isVisibleTo() asks whether the label would show if the page did, so the check doesn't depend
    // on the page being on screen.
    for (auto* label : rig.page->findChildren<CValueLabel*>())
        if (label->isVisibleTo(rig.page.get())) painted << label->accessibleName() + "=" + label->text();
    // Sorting keeps the comparison independent of the order in which the labels were created.
    painted.sort();
    EXPECT_EQ(painted, (QStringList{"High threshold C= 30.0 C  ", "High threshold F= 86.0 F  ",
                                    "Low threshold C= 10.0 C  ", "Low threshold F= 50.0 F  "}));
}

TEST(AlarmLogPage, ReadsAgainWhileShownAndNotWhenHidden) {
    PageRig rig;
    rig.read();
    // The low stamp byte and the count are enough, because alarm_image() left the upper stamp
    // bytes at zero. (20 - 10) * 10 is 100 minutes after 09:30, hence 11:10.
    rig.port.image[page::kAlarmLogFirst * kPageSize + 4 * 13] = 20;  // high alarm 2 appears
    rig.port.image[page::kAlarmLogFirst * kPageSize + 4 * 13 + 3] = 1;
    rig.read();
    EXPECT_EQ(rig.cell(0, 1, 1), "03/14/2026 11:10:00am");
    rig.page->Deactivate();
    // Frames from the earlier reads have to go first, or the check for silence would count them.
    rig.port.frames.clear();
    for (int i = 0; i < 30; ++i) rig.page->OnTimer();
    EXPECT_TRUE(rig.port.frames.empty());
}

TEST(AlarmLogPage, SaveWritesAlarmStampAtTheNextRead) {
    PageRig rig;
    rig.read();
    const auto path = rig.path("alarms.txt");
    rig.prompter.fileAnswers = {QString::fromStdString(path)};
    // The click only asks for the path. The file is written when the next log read has arrived, so
    // it must be absent before read() and present after it.
    ui::findCtrl<QPushButton>(rig.page.get(), kSave)->click();
    EXPECT_EQ(rig.prompter.fileRequests.at(0).title, "Save Alarm Log to File");
    EXPECT_EQ(rig.prompter.fileRequests.at(0).initialName, "AlarmStamp.txt");
    EXPECT_FALSE(std::filesystem::exists(path));
    rig.read();
    // Binary mode keeps the \r\n pairs as written, also on platforms whose text mode would fold
    // them.
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    const std::string text = contents.str();
    EXPECT_TRUE(
        text.starts_with("123, 10, 03/14/26 09:30, 50.0, 86.0, 0, 1, F, Cold chain A7\r\n\r\n"
                         "High Threshold Time Stamps and Durations:\r\n"
                         "      01   03/14/2026 09:50:00am   000d 05h 00m   \r\n"))
        << text;
    // The newline count fixes the length of the whole file, which the check of its beginning can't
    // do.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 29);
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_EQ(rig.prompter.messages[0].text, QString::fromStdString(path) + " Saved.");
    EXPECT_EQ(rig.prompter.messages[0].caption, "Save Alarm Log to File");

    // The folder doesn't exist, so the write fails and the page must say so. Messages pile up in
    // the prompter, which makes this the second one.
    rig.prompter.fileAnswers = {QString::fromStdString(rig.path("no/such/folder.txt"))};
    ui::findCtrl<QPushButton>(rig.page.get(), kSave)->click();
    rig.read();
    ASSERT_EQ(rig.prompter.messages.size(), 2u);
    EXPECT_TRUE(rig.prompter.messages[1].text.startsWith("Could not write "));
}

TEST(AlarmLogPage, PrintsTheThresholdAlarmReport) {
    PageRig rig;
    rig.read();
    const auto pdf = rig.path("alarms.pdf");
    // The first answer types the name that the report must print, and both answers close their
    // dialog with button 1.
    rig.prompter.dialogAnswers = {[](QDialog& d) {
                                      ui::findCtrl<QLineEdit>(&d, 1075)->setText("Acme Foods");
                                      ui::findCtrl<QPushButton>(&d, 1)->click();
                                      return d.result();
                                  },
                                  [](QDialog& d) {
                                      ui::findCtrl<QPushButton>(&d, 1)->click();
                                      return d.result();
                                  }};
    // A path as the printer answer sends the report to a PDF. No read() follows the click, because
    // the report is built from the log already shown before click() returns.
    rig.prompter.printerAnswers = {QString::fromStdString(pdf)};
    ui::findCtrl<QPushButton>(rig.page.get(), kPrint)->click();
    EXPECT_EQ(rig.prompter.unexpected, 0);
    // With -layout pdftotext keeps each row's columns on one line, and "-" sends the text to
    // standard output, where r.out picks it up.
    const auto r = test::run_command({KT43X_PDFTOTEXT, "-layout", pdf, "-"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const char* expected :
         {"*** Threshold Alarm Report ***", "Date Time of First Sample: 03/14/2026 09:30:00am",
          "Name of processor or importer: Acme Foods", "High Threshold = 30.0C / 86.0F",
          "Low Threshold = 10.0C / 50.0F", "03/14/2026 09:50:00am", "000d 05h 00m", "Rollover Occured: No"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

TEST(AlarmLogPage, Kt431FillsSixRowsOfFourLists) {
    PageRig rig(RecorderModel::KT431);
    rig.read();
    // The order is that of the lists: high, low, ADC high, ADC low. In memory low comes before
    // high in both pairs.
    const char* firsts[] = {"03/14/2026 11:30:00am", "03/14/2026 10:00:00am", "03/14/2026 10:30:00am",
                            "03/14/2026 11:00:00am"};
    for (int list = 0; list < 4; ++list) {
        EXPECT_EQ(rig.cell(list, 0, 1), firsts[list]) << list;
        // Row 6 is the last entry of its group: numbered but empty.
        EXPECT_EQ(rig.cell(list, 5, 0), "      06");
        EXPECT_EQ(rig.cell(list, 5, 1), "    ");
        EXPECT_EQ(rig.cell(list, 6, 0), " ") << "rows 7 to 12 stay blank";
    }
}

// Answers the print options and HACCP dialogs with OK.
void accept_print_questions(test::ScriptedPrompter& prompter) {
    const auto ok = [](QDialog& d) {
        ui::findCtrl<QPushButton>(&d, 1)->click();
        return d.result();
    };
    // Assigning replaces what was queued, so answers left from an earlier step can't reach these
    // dialogs.
    prompter.dialogAnswers = {ok, ok};
}

TEST(AlarmLogPage, Kt431SavesItsFourListsAsTextAndCsv) {
    PageRig rig(RecorderModel::KT431);
    rig.read();
    auto* save = ui::findCtrl<QPushButton>(rig.page.get(), kSave);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(save)->text(QAccessible::Name), "Save To File");
    const struct {
        const char* name;
        std::vector<std::string> lines;  // found in the file, in this order
    } cases[] = {
        {"alarms.txt",
         {"123, 10, 03/14/26 09:30, 50.0, 86.0, 0, 1, F, Cold chain A7\r\n",
          "High Threshold Time Stamps and Durations:\r\n      01   03/14/2026 11:30:00am   000d 05h 00m   "
          "\r\n",
          "Low Threshold Time Stamps and Durations:\r\n      01   03/14/2026 10:00:00am   000d 00h 10m   "
          "\r\n",
          "ADC High Threshold Time Stamps and Durations:\r\n      01   03/14/2026 10:30:00am   000d 00h 20m  "
          " \r\n",
          "ADC Low Threshold Time Stamps and Durations:\r\n      01   03/14/2026 11:00:00am   000d 00h 40m   "
          "\r\n"}},
        {"alarms.CSV",
         {"List,Alarm,Time,Duration (minutes)\r\n", "High,1,2026-03-14T11:30:00,300\r\n",
          "Low,1,2026-03-14T10:00:00,10\r\n", "ADC High,1,2026-03-14T10:30:00,20\r\n",
          "ADC Low,1,2026-03-14T11:00:00,40\r\n"}},
    };
    // One page saves both files and only the name differs, so the extension, here in capitals,
    // selects the format. Clearing the messages makes the count apply to one file at a time.
    for (const auto& c : cases) {
        const auto path = rig.path(c.name);
        rig.prompter.fileAnswers = {QString::fromStdString(path)};
        rig.prompter.messages.clear();
        rig.prompter.messageAnswers = {QMessageBox::Ok};
        save->click();
        rig.read();
        const std::string text = file_text(path);
        std::size_t at = 0;
        for (const auto& line : c.lines) {
            // Each search starts at the previous match, which enforces the order. The differing
            // times keep a "Low" line from matching inside the "ADC Low" one.
            at = text.find(line, at);
            EXPECT_NE(at, std::string::npos) << c.name << ": " << line << "\n" << text;
            // A search that starts at npos finds nothing, so going on would report every later
            // line as missing too.
            if (at == std::string::npos) break;
        }
        ASSERT_EQ(rig.prompter.messages.size(), 1u) << c.name;
        EXPECT_EQ(rig.prompter.messages[0].text, QString::fromStdString(path) + " Saved.") << c.name;
    }
    EXPECT_EQ(rig.prompter.unexpected, 0);
}

TEST(AlarmLogPage, SaveAsPdfConfirmsWithThePathOnBothModels) {
    for (const RecorderModel model : {RecorderModel::KT430, RecorderModel::KT431}) {
        PageRig rig(model);
        rig.read();
        const auto pdf = rig.path("report.pdf");
        rig.prompter.fileAnswers = {QString::fromStdString(pdf)};
        rig.prompter.messageAnswers = {QMessageBox::Ok};
        accept_print_questions(rig.prompter);
        auto* button = ui::findCtrl<QPushButton>(rig.page.get(), kSavePdf);
        ASSERT_NE(button, nullptr) << model_name(model);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), "Save as PDF");
        // As with printing, the file and its confirmation are complete when click() returns,
        // without another read of the log.
        button->click();
        EXPECT_EQ(rig.prompter.unexpected, 0) << model_name(model);
        ASSERT_EQ(rig.prompter.messages.size(), 1u) << model_name(model);
        EXPECT_EQ(rig.prompter.messages[0].text, QString::fromStdString(pdf) + " Saved.");
        EXPECT_EQ(rig.prompter.messages[0].caption, "Save Alarm Log to File");
        const auto r = test::run_command({KT43X_PDFTOTEXT, "-layout", pdf, "-"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::vector<const char*> expected =
            model == RecorderModel::KT431
                ? std::vector<const char*>{"*** Threshold Alarm Report ***",
                                           "ADC High Threshold Time Stamps and Durations:",
                                           "ADC Low Threshold Time Stamps and Durations:",
                                           "03/14/2026 11:00:00am"}
                : std::vector<const char*>{"*** Threshold Alarm Report ***", "03/14/2026 09:50:00am"};
        for (const char* text : expected)
            EXPECT_NE(r.out.find(text), std::string::npos) << model_name(model) << ": " << text << "\n"
                                                           << r.out;
    }
}

TEST(AlarmLogPage, CancelledOrFailedPdfIsNotConfirmed) {
    PageRig rig;
    rig.read();
    rig.prompter.fileAnswers = {QString::fromStdString(rig.path("no/such/folder/report.pdf"))};
    // Both dialogs are accepted, so the missing folder is the only reason for this save to fail.
    accept_print_questions(rig.prompter);
    ui::findCtrl<QPushButton>(rig.page.get(), kSavePdf)->click();
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_FALSE(rig.prompter.messages[0].text.endsWith(" Saved."))
        << rig.prompter.messages[0].text.toStdString();

    rig.prompter.messages.clear();
    rig.prompter.fileAnswers = {QString::fromStdString(rig.path("kept.pdf"))};
    // Rejecting the first dialog ends the save quietly: neither a message nor a file may result.
    rig.prompter.dialogAnswers = {[](QDialog&) { return int(QDialog::Rejected); }};
    ui::findCtrl<QPushButton>(rig.page.get(), kSavePdf)->click();
    EXPECT_TRUE(rig.prompter.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(rig.path("kept.pdf")));
}

TEST(AlarmLogPage, Kt431ExcursionFromTheFirstSampleShowsAtTheMissionStart) {
    PageRig rig(RecorderModel::KT431);
    // On a KT431 a stamp of 0 with a count is a real alarm, not an empty entry. It starts at 09:30
    // + 0 and lasts 6 * 10 = 60 minutes.
    set_entry(rig.port.image, 12, 0, 6);  // ADC low 1: below from the first sample for an hour
    rig.read();
    EXPECT_EQ(rig.cell(3, 0, 1), "03/14/2026 09:30:00am");
    EXPECT_EQ(rig.cell(3, 0, 2), "000d 01h 00m");
}

TEST(AlarmLogPage, ReportSaysSetForLoggedAlarmsAfterStopClearedTheFlags) {
    PageRig rig;
    rig.port.image[reg::kStatus] = 0;  // what Stop Mission leaves
    rig.read();
    const auto pdf = rig.path("report.pdf");
    rig.prompter.fileAnswers = {QString::fromStdString(pdf)};
    accept_print_questions(rig.prompter);
    ui::findCtrl<QPushButton>(rig.page.get(), kSavePdf)->click();
    const auto r = test::run_command({KT43X_PDFTOTEXT, "-layout", pdf, "-"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // With the status byte at zero, both "Set" words can only come from the log, which holds high
    // alarm 1 and low alarm 2.
    EXPECT_NE(r.out.find("Alarm Hi / Lo: Set / Set"), std::string::npos) << r.out;
    EXPECT_FALSE(rig.page->Document().mission().summary.highAlarm) << "the recorder's bit stays as read";
}

TEST(AlarmLogPage, AKt431AlsoReadsItsChannelPage) {
    const std::pair<RecorderModel, std::vector<int>> cases[] = {
        {RecorderModel::KT430, {0, 2, 16, 17, 18, 19}},
        {RecorderModel::KT431, {0, 1, 2, 16, 17, 18, 19}},
    };
    for (const auto& [model, pages] : cases) {
        PageRig rig(model);
        rig.read();
        // The whole list is compared, so an additional page read fails the test just as a missing
        // one does.
        EXPECT_EQ(rig.port.pages_read(), pages) << model_name(model);
    }
}

TEST(AlarmLogPage, RollOverCountsTheRecordsTheLogHolds) {
    // Turning these seven sections off leaves the roll-over line with little else around it.
    report::ReportOptions only;
    only.serialNumber = only.firstSample = only.currentDateTime = only.samplesInMission = only.userMemory =
        only.sampleRate = only.alarmInfo = false;
    for (const auto& c : test::kRollOverCases) {
        PageRig rig(c.model);
        test::apply_roll_over_case(rig.port.image, c);
        rig.read();
        // Calls the report builder directly on the decoded mission, with no PDF between.
        // Contains() wants one line equal to the whole expected string, not merely a part of it.
        const auto lines = alarm_report_lines(rig.page->Document().mission(), only, std::nullopt, {});
        EXPECT_THAT(lines, ::testing::Contains(std::string(c.line))) << c.name;
    }
}

}  // namespace
}  // namespace kt43x
