// The histogram pages through their controls, against a recorder behind the port.
#include "pages/histogram/histogram_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <fstream>
#include <functional>
#include <sstream>

#include "pages/roll_over_cases.h"
#include "support/image_fixtures.h"
#include "support/page_rig.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "widgets/ctrl_id.h"
#include "widgets/oscope_ctrl.h"
#include "widgets/value_label.h"

namespace kt43x {
namespace {

using namespace histogram_ctrl;

void set_count(DeviceMemoryImage& image, int firstPage, int bin, std::uint16_t count) {
    image[firstPage * kPageSize + 2 * bin] = count & 0xFF;
    image[firstPage * kPageSize + 2 * bin + 1] = count >> 8;
}

// The fixture mission with bin 0 at 17, bin 62 at 300, bin 63 at 9; ADC bin 10 at 4.
DeviceMemoryImage histogram_image(RecorderModel model) {
    DeviceMemoryImage image =
        model == RecorderModel::KT431 ? test::kt431_mission_image() : test::kt430_mission_image();
    set_count(image, page::kHistogramFirst, 0, 17);
    set_count(image, page::kHistogramFirst, 62, 300);
    set_count(image, page::kHistogramFirst, 63, 9);
    set_count(image, page::kAnalogHistogramFirst, 10, 4);
    return image;
}

struct PageRig : test::PageRig<CHistogramPage> {
    test::TempFolder folder;

    explicit PageRig(RecorderModel model = RecorderModel::KT430, std::optional<DeviceMemoryImage> image = {})
        : test::PageRig<CHistogramPage>(image ? *image : histogram_image(model), model) {
        if (model == RecorderModel::KT431)
            open<CPageNineDialog>();
        else
            open<CPageSevenDialog>();
    }
    // Ticks until the requested read has been shown.
    void read() {
        for (int i = 0; i < 200 && page->RefreshRequested(); ++i) page->OnTimer();
        ASSERT_FALSE(page->RefreshRequested());
    }
    QString line(int id) { return ctrl<CValueLabel>(id)->text(); }
    void key(int key, int times = 1) { pressOn(page->Graph(), key, times); }
    int frames(const std::string& frame) { return port.count(frame); }
    std::string path(const char* name) { return (folder.path / name).string(); }
};

std::vector<std::string> file_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> lines;
    std::string text = all.str(), line;
    for (std::size_t at = 0; (at = text.find("\r\n")) != std::string::npos; text.erase(0, at + 2))
        lines.push_back(text.substr(0, at));
    EXPECT_TRUE(text.empty()) << "every line ends with CR LF";
    return lines;
}

TEST(HistogramPage, PlaceholdersUntilACursorThenItsBin) {
    PageRig rig;
    EXPECT_EQ(rig.line(kSamplesLine), "Samples: ---------");
    rig.page->OnTimer();
    EXPECT_EQ(rig.line(kBinLine), "Temperature Bin: --.- to --.- F");
    EXPECT_EQ(rig.line(kSamplesLine), "Samples: ----");
    rig.read();
    EXPECT_EQ(rig.line(kSerialLine), "Serial Number: 01 02 0A 0B 0C 0D 0E 0F ");
    EXPECT_EQ(rig.page->Graph().settings().xUnits, "Temperature (F)");
    ASSERT_EQ(rig.page->Graph().series().size(), 64u);
    EXPECT_EQ(rig.page->Graph().series()[63], 9) << "bin 63 is read but not drawn";
    EXPECT_EQ(rig.page->Graph().records().size(), 63u);
    EXPECT_EQ(rig.line(kBinLine), "Temperature Bin: --.- to --.- F") << "no cursor yet";

    rig.key(Qt::Key_Home);
    EXPECT_EQ(rig.line(kBinLine), "Temperature Bin: -40.0 to -37.3 F");
    EXPECT_EQ(rig.line(kSamplesLine), "Samples: 17");

    rig.click(kCelsius);
    rig.read();
    rig.key(Qt::Key_End);
    EXPECT_EQ(rig.page->Graph().settings().xUnits, "Temperature (C)");
    EXPECT_EQ(rig.line(kBinLine), "Temperature Bin: 84.0 to 85.0 C");
    EXPECT_EQ(rig.line(kSamplesLine), "Samples: 300");
}

TEST(HistogramPage, NoSamplesKeepsThePlaceholders) {
    DeviceMemoryImage image = histogram_image(RecorderModel::KT431);
    image[reg::kMissionSamples] = 0;
    PageRig rig(RecorderModel::KT431, image);
    rig.click(kAdc1);
    rig.read();
    rig.key(Qt::Key_Home);
    EXPECT_EQ(rig.line(kBinLine), "Voltage Bin: -.--- to -.--- V") << "the placeholder of the source shown";
    EXPECT_EQ(rig.line(kSamplesLine), "Samples: ----");
}

TEST(HistogramPage, TheCursorLinesFollowTheSourceAndTheUnit) {
    PageRig rig(RecorderModel::KT431);
    rig.read();
    rig.key(Qt::Key_Home);
    rig.key(Qt::Key_Right, 10);
    struct Step {
        const char* name;
        int button;
        const char *bin, *samples;
    };
    const Step steps[] = {
        {"ADC channel 1", kAdc1, "Voltage Bin: 0.320 to 0.344 V", "Samples: 4"},
        {"back on Temperature", kTemperature, "Temperature Bin: -4.0 to -1.3 F", "Samples: 0"},
        {"Celsius", kCelsius, "Temperature Bin: -20.0 to -18.5 C", "Samples: 0"},
    };
    for (const Step& step : steps) {
        rig.click(step.button);
        rig.read();
        rig.page->OnTimer();
        EXPECT_EQ(rig.line(kBinLine), step.bin) << step.name;
        EXPECT_EQ(rig.line(kSamplesLine), step.samples) << step.name;
        const std::string count = std::string(step.samples).substr(9);
        EXPECT_TRUE(rig.page->Graph().accessibleDescription().endsWith(
            QString::fromStdString("cursor on bar 10: " + count)))
            << step.name << ": " << rig.page->Graph().accessibleDescription().toStdString();
    }
}

TEST(HistogramPage, UnitButtonsRestWhileVoltsAreShown) {
    PageRig rig(RecorderModel::KT431);
    rig.read();
    auto* celsius = ui::findCtrl<QAbstractButton>(rig.page.get(), kCelsius);
    auto* fahrenheit = ui::findCtrl<QAbstractButton>(rig.page.get(), kFahrenheit);
    EXPECT_EQ(celsius->accessibleName(), "Degrees Celsius");
    EXPECT_EQ(fahrenheit->accessibleName(), "Degrees Fahrenheit");
    EXPECT_TRUE(celsius->isEnabled());
    rig.click(kAdc1);
    EXPECT_FALSE(celsius->isEnabled());
    EXPECT_FALSE(fahrenheit->isEnabled());
    rig.click(kTemperature);
    EXPECT_TRUE(celsius->isEnabled());
    EXPECT_TRUE(fahrenheit->isEnabled());
}

TEST(HistogramPage, UnitAndSourceSwitchesQueueNothingAndShowAtOnce) {
    struct Step {
        const char* name;
        RecorderModel model;
        int before, button;  // a switch made first, if any, then the one measured
        const char *xUnits, *bin, *samples;
        std::uint16_t firstBar;  // bar 0 as drawn
    };
    const Step steps[] = {
        {"KT430 in C", RecorderModel::KT430, 0, kCelsius, "Temperature (C)",
         "Temperature Bin: -40.0 to -38.5 C", "Samples: 17", 17},
        {"KT430 back in F", RecorderModel::KT430, kCelsius, kFahrenheit, "Temperature (F)",
         "Temperature Bin: -40.0 to -37.3 F", "Samples: 17", 17},
        {"KT431 in C", RecorderModel::KT431, 0, kCelsius, "Temperature (C)",
         "Temperature Bin: -40.0 to -38.5 C", "Samples: 17", 17},
        {"KT431 ADC channel 1", RecorderModel::KT431, 0, kAdc1, "Voltage", "Voltage Bin: 0.000 to 0.024 V",
         "Samples: 0", 0},
        {"KT431 back on Temperature", RecorderModel::KT431, kAdc1, kTemperature, "Temperature (F)",
         "Temperature Bin: -40.0 to -37.3 F", "Samples: 17", 17},
    };
    for (const Step& step : steps) {
        PageRig rig(step.model);
        rig.read();
        rig.key(Qt::Key_Home);
        if (step.before) rig.click(step.before);
        const std::size_t frames = rig.port.frames.size();
        rig.click(step.button);
        // No tick in between: the page shows what it holds.
        EXPECT_EQ(rig.link.queue.pending_commands(), 0u) << step.name;
        EXPECT_EQ(rig.port.frames.size(), frames) << step.name;
        EXPECT_FALSE(rig.page->RefreshRequested()) << step.name;
        EXPECT_EQ(rig.page->Graph().settings().xUnits, step.xUnits) << step.name;
        EXPECT_EQ(rig.page->Graph().series()[0], step.firstBar) << step.name;
        EXPECT_EQ(rig.line(kBinLine).toStdString(), step.bin) << step.name;
        EXPECT_EQ(rig.line(kSamplesLine).toStdString(), step.samples) << step.name;
        EXPECT_TRUE(rig.page->Graph().accessibleDescription().endsWith(
            QString::fromStdString("cursor on bar 0: " + std::string(step.samples).substr(9))))
            << step.name << ": " << rig.page->Graph().accessibleDescription().toStdString();
        for (int i = 0; i < 20; ++i) rig.page->OnTimer();
        EXPECT_EQ(rig.port.frames.size(), frames) << step.name << ": nor on a later tick";
    }
}

TEST(HistogramPage, FitToDataByMouseKeyboardAndAssistiveTechnology) {
    DeviceMemoryImage image = test::kt430_mission_image();
    for (int bin = 20; bin <= 25; ++bin) set_count(image, page::kHistogramFirst, bin, 5);
    PageRig rig(RecorderModel::KT430, image);
    rig.read();
    auto* fit = ui::findCtrl<QPushButton>(rig.page.get(), kFitToData);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->accessibleName(), "Fit to data");
    EXPECT_TRUE(fit->isCheckable());
    const auto bars = [&] { return rig.page->Graph().records().size(); };
    ASSERT_EQ(bars(), 63u);
    struct Way {
        const char* name;
        std::function<void()> press;
    };
    const Way ways[] = {
        {"click", [&] { fit->click(); }},
        {"space bar", [&] { QTest::keyClick(fit, Qt::Key_Space); }},
        {"accessibility action",
         [&] {
             QAccessibleInterface* button = QAccessible::queryAccessibleInterface(fit);
             ASSERT_NE(button, nullptr);
             ASSERT_NE(button->actionInterface(), nullptr);
             const bool was = fit->isChecked();
             button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
             // The action clicks on a timer, as a visible press.
             for (int i = 0; i < 100 && fit->isChecked() == was; ++i) QTest::qWait(10);
         }},
    };
    for (const Way& way : ways) {
        way.press();
        EXPECT_TRUE(fit->isChecked()) << way.name;
        ASSERT_EQ(bars(), 6u) << way.name;
        EXPECT_EQ(rig.page->Graph().records().front().sample, 20) << way.name;
        rig.click(kRefresh);
        rig.read();
        EXPECT_EQ(bars(), 6u) << way.name << ": a new read keeps the fit";
        way.press();
        EXPECT_FALSE(fit->isChecked()) << way.name;
        EXPECT_EQ(bars(), 63u) << way.name;
    }
    fit->click();
    rig.page->Activate();
    EXPECT_FALSE(fit->isChecked()) << "showing the page shows the whole axis";
    EXPECT_EQ(bars(), 63u);
}

TEST(HistogramPage, RefreshWhileAReadIsPendingQueuesNoSecondRead) {
    PageRig rig;
    rig.read();
    rig.port.frames.clear();
    rig.click(kRefresh);
    rig.page->OnTimer();
    for (int i = 0; i < 3; ++i) {
        rig.click(kRefresh);
        rig.page->OnTimer();
    }
    rig.read();
    for (int i = 0; i < 20; ++i) rig.page->OnTimer();
    EXPECT_EQ(rig.frames("33 00 00"), 1);
    EXPECT_EQ(rig.frames("33 08 00"), 1);
    EXPECT_EQ(rig.frames("33 08 60"), 1);
}

TEST(HistogramPage, SaveWritesDatahistAfterAFreshRead) {
    PageRig rig;
    rig.read();
    const auto path = rig.path("hist");  // the default extension is added
    rig.prompter.fileAnswers = {QString::fromStdString(path)};
    rig.click(kCelsius);
    rig.click(kSave);
    ASSERT_EQ(rig.prompter.fileRequests.size(), 1u);
    EXPECT_EQ(rig.prompter.fileRequests[0].title, "Save The Device Data File");
    EXPECT_EQ(rig.prompter.fileRequests[0].initialName, "Datahist.txt");
    rig.port.frames.clear();
    rig.read();
    EXPECT_EQ(rig.frames("33 08 00"), 1);
    const auto lines = file_lines(path + ".txt");
    ASSERT_EQ(lines.size(), 64u);
    EXPECT_EQ(lines[0], "63,10,03/14/26 09:30,10.0,30.0,0,1,C,Cold chain A7");
    EXPECT_EQ(lines[1], "-40.0, / -38.5 17");
    EXPECT_EQ(lines[63], "84.0, / 85.0 300");
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_EQ(rig.prompter.messages[0].text, QString::fromStdString(path + ".txt Saved."));
    EXPECT_EQ(rig.prompter.messages[0].caption, "Save Histogram");
}

TEST(HistogramPage, SaveSaysWhatWentWrong) {
    DeviceMemoryImage empty = histogram_image(RecorderModel::KT430);
    empty[reg::kMissionSamples] = 0;
    PageRig rig(RecorderModel::KT430, empty);
    rig.read();
    rig.prompter.fileAnswers = {QString::fromStdString(rig.path("none.txt"))};
    rig.click(kSave);
    rig.read();
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_EQ(rig.prompter.messages[0].text, "No Data to Save.");
    EXPECT_FALSE(std::filesystem::exists(rig.path("none.txt")));

    rig.port.image[reg::kMissionSamples] = 5;
    const QString missing = QString::fromStdString(rig.path("gone/h.txt"));
    rig.prompter.fileAnswers = {missing};
    rig.click(kSave);
    rig.read();
    ASSERT_EQ(rig.prompter.messages.size(), 2u);
    EXPECT_TRUE(rig.prompter.messages[1].text.startsWith("Could not write " + missing + ": "))
        << rig.prompter.messages[1].text.toStdString();
    EXPECT_TRUE(rig.prompter.messages[1].text.endsWith("Nothing was saved."));
}

// Answers the HACCP dialog with a name, ticks "Print Tabulated Data", and checks the queue is held meanwhile.
void answer_print(PageRig& rig, const std::string& pdf, bool* held) {
    rig.prompter.dialogAnswers = {[&rig, held](QDialog& d) {
                                      *held = rig.link.queue.held();
                                      ui::findCtrl<QLineEdit>(&d, 1075)->setText("Acme Foods");
                                      ui::findCtrl<QPushButton>(&d, 1)->click();
                                      return d.result();
                                  },
                                  [](QDialog& d) {
                                      ui::findCtrl<QLineEdit>(&d, 1070)->setText("Freezer 2");
                                      ui::findCtrl<QCheckBox>(&d, 1024)->setChecked(true);
                                      ui::findCtrl<QPushButton>(&d, 1)->click();
                                      return d.result();
                                  }};
    rig.prompter.printerAnswers = {QString::fromStdString(pdf)};
}

std::string pdf_text(const std::string& pdf) {
    const auto r = test::run_command({KT43X_PDFTOTEXT, "-layout", pdf, "-"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
}

TEST(HistogramPage, PrintsTheReportWithTheQueueHeld) {
    PageRig rig;
    rig.read();
    rig.key(Qt::Key_Home);
    rig.key(Qt::Key_Right, 2);
    const auto pdf = rig.path("hist.pdf");
    bool held = false;
    answer_print(rig, pdf, &held);
    rig.click(kPrint);
    EXPECT_TRUE(held);
    EXPECT_FALSE(rig.link.queue.held());
    EXPECT_EQ(rig.prompter.unexpected, 0);
    const std::string text = pdf_text(pdf);
    for (const char* expected :
         {"Freezer 2", "*** Device Temperature Histogram ***", "Cursor Samples: 0",
          "Cursor Temperature: Temperature Bin: -32.8 to -30.1 F",
          "Name of processor or importer: Acme Foods",
          "Tabulated Temperature Histogram Data:", "-40.0 / -37.3 F", "183.2 / 185.0 F"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    std::istringstream rows(text);
    int marked = 0;
    for (std::string row; std::getline(rows, row);)
        if (row.ends_with(" *")) {
            ++marked;
            EXPECT_NE(row.find("-32.8 / -30.1 F"), std::string::npos) << "the cursor's row: " << row;
        }
    EXPECT_EQ(marked, 1);
}

TEST(HistogramPage, Kt431AdcChannelOne) {
    PageRig rig(RecorderModel::KT431);
    rig.read();
    rig.port.frames.clear();
    rig.click(kAdc1);
    EXPECT_FALSE(rig.page->RefreshRequested()) << "both histograms were read";
    rig.page->OnTimer();
    EXPECT_EQ(rig.page->Graph().settings().xUnits, "Voltage");
    rig.read();
    EXPECT_EQ(rig.frames("33 08 80"), 0);
    EXPECT_EQ(rig.frames("33 08 00"), 0);
    EXPECT_EQ(rig.page->Graph().settings().xUnits, "Voltage") << "kept after the read";
    rig.key(Qt::Key_Home);
    rig.key(Qt::Key_Right, 10);
    EXPECT_EQ(rig.line(kBinLine), "Voltage Bin: 0.320 to 0.344 V");
    EXPECT_EQ(rig.line(kSamplesLine), "Samples: 4");

    const auto path = rig.path("adc.txt");
    rig.prompter.fileAnswers = {QString::fromStdString(path)};
    rig.click(kSave);
    rig.read();
    const auto lines = file_lines(path);
    ASSERT_EQ(lines.size(), 64u);
    EXPECT_EQ(lines[11], "0.320, / 0.344 4");

    rig.click(kTemperature);
    rig.read();
    EXPECT_EQ(rig.page->Graph().settings().xUnits, "Temperature (F)");
    EXPECT_EQ(rig.page->Graph().settings().histogramScale, 0);
}

TEST(HistogramPage, SaveAsPdfConfirmsWithThePath) {
    PageRig rig;
    rig.read();
    const auto pdf = rig.path("hist.pdf");
    bool held = false;
    answer_print(rig, pdf, &held);
    rig.prompter.fileAnswers = {QString::fromStdString(pdf)};
    rig.click(kSavePdf);
    EXPECT_EQ(rig.prompter.printDialogs, 0) << "no printer dialog";
    EXPECT_NE(pdf_text(pdf).find("*** Device Temperature Histogram ***"), std::string::npos);
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_EQ(rig.prompter.messages[0].text, QString::fromStdString(pdf + " Saved."));
    EXPECT_EQ(rig.prompter.messages[0].caption, "Save Histogram");
}

TEST(HistogramPage, ReadsThePagesItUses) {
    struct Case {
        RecorderModel model;
        bool adc1;
        std::vector<int> pages;
    };
    // The KT431 reads its channel page for the log's capacity and leaves the
    // alarm log page that holds only its analog lists.
    // The KT431 reads both histograms, so ADC channel 1 is shown from the read before.
    const Case cases[] = {
        {RecorderModel::KT430, false, {0, 2, 16, 17, 18, 19, 64, 65, 66, 67}},
        {RecorderModel::KT431, false, {0, 1, 2, 16, 17, 18, 64, 65, 66, 67, 68, 69, 70, 71}},
        {RecorderModel::KT431, true, {}},
    };
    for (const auto& c : cases) {
        PageRig rig(c.model);
        rig.read();
        if (c.adc1) {
            rig.port.frames.clear();
            rig.click(kAdc1);
            rig.read();
        }
        EXPECT_EQ(rig.port.pages_read(), c.pages) << model_name(c.model) << (c.adc1 ? " ADC 1" : "");
    }
}

TEST(HistogramPage, RollOverCountsTheRecordsTheLogHolds) {
    report::ReportOptions only;
    only.serialNumber = only.firstSample = only.currentDateTime = only.samplesInMission = only.userMemory =
        only.sampleRate = only.cursorInfo = only.alarmInfo = false;
    for (const auto& c : test::kRollOverCases) {
        DeviceMemoryImage image = histogram_image(c.model);
        test::apply_roll_over_case(image, c);
        PageRig rig(c.model, image);
        rig.read();
        const auto lines = histogram_report_lines(rig.page->Document().mission(), rig.page->Options(),
                                                  rig.page->Cursor(), only, std::nullopt, {});
        EXPECT_THAT(lines, ::testing::Contains(std::string(c.line))) << c.name;
    }
}

}  // namespace
}  // namespace kt43x
