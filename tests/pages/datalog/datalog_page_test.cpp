// The datalog pages through their controls, against a recorder behind the port.
#include "pages/datalog/datalog_page.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <ctime>
#include <fstream>
#include <sstream>

#include "datalog_image.h"
#include "mission/alarm_log_document.h"
#include "mission/epcis_document.h"
#include "report/printf.h"
#include "support/page_rig.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "widgets/ctrl_id.h"
#include "widgets/oscope_ctrl.h"
#include "widgets/value_label.h"

namespace kt43x {
namespace {

using namespace datalog_ctrl;

// Builds a recorder image, opens the model's datalog page on it and finishes one full read, so a
// test starts with a decoded mission on screen. The session's channel states are set before the
// page opens. Tests then click controls, tick the page with cycle() or OnTimer(), and compare
// labels, graph and port. Changing port.image after construction has no effect on the page until
// something makes it read again, such as Refresh.
struct PageRig : test::PageRig<CDatalogPage> {
    explicit PageRig(RecorderModel model = RecorderModel::KT430, std::uint32_t samples = 40,
                     std::uint8_t kt431Channels = channel::kTemperature | channel::kAnalog1)
        : test::PageRig<CDatalogPage>(test::datalog_image(model, samples, kt431Channels), model) {
        // The ADC 2 entry follows the same enable mask as the image, so session and memory agree.
        // The first two entries are true whatever the mask says, so a mask passed in should
        // include temperature and ADC 1.
        session.channel_states = {true, true, (kt431Channels & channel::kAnalog2) != 0, false};
        if (model == RecorderModel::KT431)
            open<CPageEightDialog>(false);
        else
            open<CPageThreeDialog>(false);
        // A fixed size keeps results that depend on pixels, such as redPixels(), independent of a
        // default layout.
        page->resize(579, 434);
        page->Activate();
        cycle();
    }
    // Ticks until the reads are in and decoded.
    void cycle() {
        // One tick comes before the loop, because the loop ends at once while no read is in
        // progress, and a request just clicked may need a tick to start.
        page->OnTimer();
        // The limit of 200 ticks makes a read that does not finish show up as a failed expectation
        // instead of a test that hangs.
        for (int i = 0; i < 200 && page->control().reading(); ++i) page->OnTimer();
        // One more tick after reading() turns false gives the page a chance to act on the finished
        // read.
        page->OnTimer();
    }
    std::string text(int id) { return ctrl<CValueLabel>(id)->text().toStdString(); }
    void key(int key, int times = 1) { pressOn(page->graph(), key, times); }
    // Counts from the first byte of the datalog pages, not from the start of memory. The image
    // holds 100 + at % 40 there, so offset 28 gives 128.
    std::uint8_t logByte(int at) const { return port.image[page::kDatalogFirst * kPageSize + at]; }
    // Counts the pure red pixels of the graph's drawn surface. The mask drops the alpha byte, so a
    // pixel matches on its colour alone.
    int redPixels() const {
        const QImage& s = page->graph().surface();
        int red = 0;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) red += (s.pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
        return red;
    }
};

TEST(DatalogPage, ReadsDecodesAndShowsTheMission) {
    PageRig rig;
    COScopeCtrl& graph = rig.page->graph();
    // One byte a sample on the KT430, so the 40 samples are the bytes 100 to 139: the first point
    // comes from 100 and the highest from 139.
    ASSERT_EQ(graph.series().size(), 40u);
    EXPECT_DOUBLE_EQ(graph.series()[0], temperature_in(100, TemperatureUnit::Fahrenheit));
    EXPECT_EQ(rig.text(kHighest),
              datalog::highest_text(temperature_in(139, TemperatureUnit::Fahrenheit), 'F'));
    // rfind with position 0 can match at the start of the text and nowhere else, which makes it a
    // prefix test. The serial and the sample rate behind the prefix are left open.
    EXPECT_EQ(rig.text(kSerial).rfind("Serial Number: ", 0), 0u);
    EXPECT_EQ(graph.settings().xUnits.rfind("Samples (Sample Rate = ", 0), 0u);

    // The cursor read-outs follow the graph's cursor.
    graph.resize(563, 262);
    graph.Redraw();
    graph.setFocus();
    // End puts the cursor on the last of the 40 samples. The label and the stored text count from
    // 1, so index 39 reads as sample 40, padded to six characters.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(&graph, &end);
    rig.page->OnTimer();
    EXPECT_EQ(rig.text(kCursorSample), "Sample: 40    ");
    EXPECT_EQ(rig.page->storedTexts().cursorSample, 40u);
}

TEST(DatalogPage, UnitSwitchShowsTheMissionHeldAtOnceAndKeepsTheZoom) {
    PageRig rig;
    // Both ends are included, so 5 to 14 is ten records.
    rig.page->graph().SelectRecords(5, 14);
    rig.click(kZoomIn);
    ASSERT_EQ(rig.page->graph().records().size(), 10u);
    // The port keeps the frames sent to it, so an unchanged count is the proof that a switch did
    // not touch the recorder.
    const std::size_t framesBefore = rig.port.frames.size();
    rig.click(kCelsius);
    EXPECT_EQ(rig.page->graph().records().size(), 10u) << "the zoom stays";
    // Record numbers in the graph count from 0, unlike the Sample label, which would call this one
    // 6.
    EXPECT_EQ(rig.page->graph().records().front().sample, 5);
    EXPECT_DOUBLE_EQ(rig.page->graph().series()[0], temperature_in(100, TemperatureUnit::Celsius));
    EXPECT_EQ(rig.text(kHighest).back(), 'C');
    // Twenty idle ticks give a read that was merely postponed the time to appear in the frame
    // count.
    for (int i = 0; i < 20; ++i) rig.page->OnTimer();
    EXPECT_EQ(rig.port.frames.size(), framesBefore) << "the recorder is not read again";
    rig.click(kRefresh);
    // Checked before cycle(), so the zoom has to go on the click itself and not when the new data
    // arrives.
    EXPECT_EQ(rig.page->graph().records().size(), 40u) << "Refresh shows all";
    rig.cycle();
    EXPECT_GT(rig.port.frames.size(), framesBefore) << "Refresh reads";
}

TEST(DatalogPage, UnitAndChannelSwitchesQueueNothingAndShowAtOnce) {
    // Records of two bytes on the KT431: temperature 100 + i % 40, then ADC 1.
    struct Step {
        // One row is one switch with everything that should show it: plotted point, axis title,
        // cursor label and the letter that ends the highest value. A 0 in before means no earlier
        // switch.
        const char* name;
        RecorderModel model;
        int before, button;  // a switch made first, if any, then the one measured
        double first;        // the first point as shown
        const char *yUnits, *value;
        char letter;
    };
    // On the KT430 and for the KT431's temperature the first byte is 100, which is 10.0 C or 50.0
    // F. ADC 1 is the second byte of the first record, 101, which is 0.808 V. The rows that go
    // back prove that the first view can be rebuilt from what the page holds.
    const Step steps[] = {
        {"KT430 in C", RecorderModel::KT430, 0, kCelsius, temperature_in(100, TemperatureUnit::Celsius),
         "Temperature (C)", "Temp: 10.0 C", 'C'},
        {"KT430 back in F", RecorderModel::KT430, kCelsius, kFahrenheit,
         temperature_in(100, TemperatureUnit::Fahrenheit), "Temperature (F)", "Temp: 50.0 F", 'F'},
        {"KT431 in C", RecorderModel::KT431, 0, kCelsius, temperature_in(100, TemperatureUnit::Celsius),
         "Temperature (C)", "Temp: 10.0 C", 'C'},
        {"KT431 ADC 1", RecorderModel::KT431, 0, kChannels[1], analog_volts(101), "Voltage (V)",
         "Voltage: 0.808 V", 'V'},
        {"KT431 ADC 1 back to Temperature", RecorderModel::KT431, kChannels[1], kChannels[0],
         temperature_in(100, TemperatureUnit::Fahrenheit), "Temperature (F)", "Temp: 50.0 F", 'F'},
    };
    for (const Step& step : steps) {
        PageRig rig(step.model);
        // Home places the cursor on sample 1. Without a cursor the value label would show dashes
        // and there would be no number to compare.
        rig.key(Qt::Key_Home);
        if (step.before) rig.click(step.before);
        // Taken after the preparing switch, so the count covers the measured click alone.
        const std::size_t frames = rig.port.frames.size();
        rig.click(step.button);
        // No tick in between: the page shows what it holds.
        EXPECT_EQ(rig.link.queue.pending_commands(), 0u) << step.name;
        // The queue, the port and the control are asked separately: a command may be waiting,
        // already sent, or part of a read still in progress, and none of these may follow from a
        // switch.
        EXPECT_EQ(rig.port.frames.size(), frames) << step.name;
        EXPECT_FALSE(rig.page->control().reading()) << step.name;
        const auto& graph = rig.page->graph();
        EXPECT_DOUBLE_EQ(graph.series()[0], step.first) << step.name;
        EXPECT_EQ(graph.settings().yUnits, step.yUnits) << step.name;
        EXPECT_EQ(rig.text(kCursorValue), step.value) << step.name;
        EXPECT_EQ(rig.text(kHighest).back(), step.letter) << step.name;
        // The description spoken for the graph gives one decimal whatever the channel, so it is
        // built from the number and not from the label's text.
        EXPECT_TRUE(graph.accessibleDescription().contains(
            QString::fromStdString("cursor at sample 1: " + oscope::FormatFixed(step.first, 1))))
            << step.name << ": " << graph.accessibleDescription().toStdString();
        // The report is made from the page's stored texts, so this shows that the switch renewed
        // them along with the labels.
        const auto report = datalog::report_lines(rig.page->control().mission(), rig.page->options(),
                                                  rig.page->storedTexts(), {}, std::nullopt, {});
        // The text after ": " is what the report keeps, so "Voltage: 0.808 V" is looked for as
        // "0.808 V". The report line says Cursor Temperature for a volt channel too.
        EXPECT_NE(std::find(report.begin(), report.end(),
                            "Cursor Temperature: " +
                                std::string(step.value).substr(std::string(step.value).find(": ") + 2)),
                  report.end())
            << step.name << ": the report's cursor line";
        for (int i = 0; i < 20; ++i) rig.page->OnTimer();
        EXPECT_EQ(rig.port.frames.size(), frames) << step.name << ": nor on a later tick";
    }
}

TEST(DatalogPage, CursorReadOutsFollowTheUnitAndTheChannel) {
    // Records of four bytes: temperature, ADC 1, ADC 2 and a spare byte.
    PageRig rig(RecorderModel::KT431, 40, channel::kTemperature | channel::kAnalog1 | channel::kAnalog2);
    // Home is sample 1, and seven steps right make it sample 8, which is record index 7.
    rig.key(Qt::Key_Home);
    rig.key(Qt::Key_Right, 7);
    ASSERT_EQ(rig.text(kCursorSample), "Sample: 8     ");
    // Byte offset of the cursor's record: 7 records of 4 bytes is 28, so temperature is byte 128,
    // ADC 1 is 129 and ADC 2 is 130.
    const int record = 7 * 4;
    struct Step {
        const char* name;
        int button;
        double value;
        char letter;
    };
    const double celsius = temperature_in(rig.logByte(record), TemperatureUnit::Celsius);
    const double fahrenheit = temperature_in(rig.logByte(record), TemperatureUnit::Fahrenheit);
    // The steps run on one page and build on each other. The unit has not been touched when
    // Temperature comes back, so that row expects Fahrenheit, and the two unit rows need
    // Temperature to be the shown channel.
    const Step steps[] = {
        {"ADC 1", kChannels[1], analog_volts(rig.logByte(record + 1)), 'V'},
        {"ADC 2", kChannels[2], analog_volts(rig.logByte(record + 2)), 'V'},
        {"back on Temperature", kChannels[0], fahrenheit, 'F'},
        {"Celsius", kCelsius, celsius, 'C'},
        {"Fahrenheit", kFahrenheit, fahrenheit, 'F'},
    };
    for (const Step& step : steps) {
        rig.click(step.button);
        rig.cycle();
        const bool volts = step.letter == 'V';
        // Volts take three decimals and temperatures one. The same string, without its label, must
        // turn up in the report.
        const std::string value = report::Printf(volts ? "%3.3f %c" : "%3.1f %c", step.value, step.letter);
        EXPECT_EQ(rig.text(kCursorValue), (volts ? "Voltage: " : "Temp: ") + value) << step.name;
        // The cursor stays on its sample through every switch; the value beside it is what
        // changes.
        EXPECT_EQ(rig.text(kCursorSample), "Sample: 8     ") << step.name;
        const auto report = datalog::report_lines(rig.page->control().mission(), rig.page->options(),
                                                  rig.page->storedTexts(), {}, std::nullopt, {});
        EXPECT_NE(std::find(report.begin(), report.end(), "Cursor Temperature: " + value), report.end())
            << step.name << ": the report's line";
        const QString said =
            QString::fromStdString("cursor at sample 8: " + oscope::FormatFixed(step.value, 1));
        EXPECT_TRUE(rig.page->graph().accessibleDescription().contains(said))
            << step.name << ": " << rig.page->graph().accessibleDescription().toStdString();
    }
}

TEST(DatalogPage, TheShownRangeShowsBeforeAnyCursor) {
    PageRig rig;
    const auto& d = rig.page->control().mission();
    // Confirms the starting state: opening the page places no cursor, so the range below cannot
    // have come from one.
    EXPECT_FALSE(rig.page->graph().cursorPoint().valid);
    // The stamps are asked for by index from 0, so the last of 40 samples is 39.
    EXPECT_EQ(rig.text(kRange),
              "Start: " + datalog::stamp_text(d, 0) + "  End: " + datalog::stamp_text(d, 39));
    EXPECT_EQ(rig.page->storedTexts().end, datalog::stamp_text(d, 39)) << "the report's range line";
    EXPECT_EQ(rig.text(kCursorValue), "Temp: ----") << "no cursor yet";
    rig.page->graph().SelectRecords(5, 14);
    rig.click(kZoomIn);
    rig.page->OnTimer();
    // After the zoom the range names the ends of the selection, 5 and 14, still counted from the
    // start of the log.
    EXPECT_EQ(rig.text(kRange),
              "Start: " + datalog::stamp_text(d, 5) + "  End: " + datalog::stamp_text(d, 14));
}

TEST(DatalogPage, UnitButtonsRestWhileVoltsAreShown) {
    PageRig rig(RecorderModel::KT431);
    // Looked up once and kept, so the loop also shows that the same two buttons are switched off
    // and on again.
    auto* celsius = ui::findCtrl<QAbstractButton>(rig.page.get(), kCelsius);
    auto* fahrenheit = ui::findCtrl<QAbstractButton>(rig.page.get(), kFahrenheit);
    EXPECT_EQ(celsius->accessibleName(), "Degrees Celsius");
    EXPECT_EQ(fahrenheit->accessibleName(), "Degrees Fahrenheit");
    struct Step {
        int channel;
        bool unitsEnabled;
    };
    // Off, on, off: the middle step proves that the buttons come back, and the last leaves volts
    // on screen so that the Activate() below has something to undo.
    for (const Step step : {Step{kChannels[1], false}, Step{kChannels[0], true}, Step{kChannels[1], false}}) {
        rig.click(step.channel);
        rig.cycle();
        EXPECT_EQ(celsius->isEnabled(), step.unitsEnabled) << step.channel;
        EXPECT_EQ(fahrenheit->isEnabled(), step.unitsEnabled) << step.channel;
    }
    rig.page->Activate();
    EXPECT_TRUE(celsius->isEnabled()) << "showing the page again returns to Temperature";
}

TEST(DatalogPage, AVoltChannelDrawsItsAnalogThresholds) {
    // Thresholds lie in pairs, low then high. ADC 1 has the first pair of the analog block and ADC
    // 2 the pair two bytes on.
    struct Case {
        const char* name;
        std::uint8_t enables;
        int channel;
        std::uint8_t thresholdAt;  // the channel's low threshold; its high one follows
    };
    // ADC bytes run 100 to 139, so thresholds at 105 and 130 lie inside the plot.
    const Case cases[] = {
        {"ADC 1", channel::kTemperature | channel::kAnalog1, 1, reg::kAnalogThresholds},
        {"ADC 2", channel::kTemperature | channel::kAnalog1 | channel::kAnalog2, 2,
         reg::kAnalogThresholds + 2},
    };
    // The enable mask also sets the record length. With two-byte records ADC 1 takes the bytes 101
    // to 139, and with four-byte records ADC 2 takes 102 to 138, so both thresholds fall within
    // the plotted values.
    for (const Case& c : cases) {
        PageRig rig(RecorderModel::KT431, 40, c.enables);
        // Clears the whole block first, so that a page taking the wrong pair gets zeros and not
        // numbers that might pass.
        for (int i = 0; i < 6; ++i) rig.port.image[reg::kAnalogThresholds + i] = 0;
        rig.port.image[c.thresholdAt] = 105;
        rig.port.image[c.thresholdAt + 1] = 130;
        rig.click(kRefresh);  // the recorder's new thresholds
        rig.cycle();
        rig.click(kChannels[c.channel]);
        const auto& settings = rig.page->graph().settings();
        // Compared as float, with the expected value narrowed the same way, since a double such as
        // 105 converted to volts need not survive the narrowing unchanged.
        EXPECT_FLOAT_EQ(settings.lowThreshold, static_cast<float>(analog_volts(105))) << c.name;
        EXPECT_FLOAT_EQ(settings.highThreshold, static_cast<float>(analog_volts(130))) << c.name;
        EXPECT_GT(rig.redPixels(), 0) << c.name << ": the high threshold line is drawn";
        rig.click(kFitThresholds);
        // Fitting to the thresholds leaves a margin of 1.0 above the high one, so the upper limit
        // follows from byte 130 and not from the largest sample.
        EXPECT_NEAR(rig.page->graph().limits().upper, analog_volts(130) + 1.0, 1e-6) << c.name;
    }
}

TEST(DatalogPage, SaveWritesTheFreshlyReadFileOrSaysWhy) {
    test::TempFolder folder;
    PageRig rig;
    const std::string path = (folder.path / "Datalog.txt").string();
    // The answer has to be in place before the click, because the file name is asked for during
    // it. The writing comes later, once cycle() has brought the read in.
    rig.prompter.fileAnswers = {QString::fromStdString(path)};
    rig.click(kSave);
    ASSERT_EQ(rig.prompter.fileRequests.size(), 1u);
    EXPECT_EQ(rig.prompter.fileRequests[0].title, "Save The Device Data File");
    EXPECT_EQ(rig.prompter.fileRequests[0].initialName, "Datalog.txt");
    rig.cycle();
    // Binary mode keeps the line ends as they are on disk; text mode on Windows would turn CR LF
    // into LF and break the comparison.
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    const auto expected = datalog::export_lines(rig.page->control().mission(), rig.page->options());
    std::string joined;
    // Every line ends in CR LF, the last one included.
    for (const auto& l : expected) joined += l + "\r\n";
    EXPECT_EQ(content.str(), joined);
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_EQ(rig.prompter.messages[0].text.toStdString(), path + " Saved.");
    EXPECT_EQ(rig.prompter.messages[0].caption, "Save Datalog");

    // The folder in this path was never created, so opening the file for writing fails and the
    // page has to say so.
    rig.prompter.fileAnswers = {QString::fromStdString((folder.path / "missing" / "x.txt").string())};
    rig.click(kSave);
    rig.cycle();
    // The prompter collects messages over the life of the rig, so the failure is the second one,
    // behind the earlier "Saved."
    ASSERT_EQ(rig.prompter.messages.size(), 2u);
    EXPECT_TRUE(rig.prompter.messages[1].text.startsWith("Could not write "))
        << rig.prompter.messages[1].text.toStdString();
    EXPECT_TRUE(rig.prompter.messages[1].text.contains("x.txt"));

    // The datalog pages still hold bytes here; the sample count of 0 alone makes the mission
    // empty.
    PageRig empty(RecorderModel::KT430, 0);
    empty.prompter.fileAnswers = {QString::fromStdString(path + "2")};
    empty.click(kSave);
    empty.cycle();
    ASSERT_EQ(empty.prompter.messages.size(), 1u);
    EXPECT_EQ(empty.prompter.messages[0].text, "No Data to Save.");
    // A name of its own, because the file saved at the start of the test still exists under the
    // plain path.
    EXPECT_FALSE(std::filesystem::exists(path + "2"));
}

TEST(DatalogPage, CsvByItsNameAStatisticsPanelThatFollowsTheZoomAndSaveAsPdf) {
    test::TempFolder folder;
    PageRig rig;
    auto* panel = ui::findCtrl<CValueLabel>(rig.page.get(), kStatistics);
    EXPECT_TRUE(panel->text().startsWith("Samples: 40, from ")) << panel->text().toStdString();
    // Records 0 to 9 are ten samples, the count that the panel must take over from the zoom.
    rig.page->graph().SelectRecords(0, 9);
    rig.click(kZoomIn);
    rig.page->OnTimer();
    EXPECT_TRUE(panel->text().startsWith("Samples: 10, from ")) << panel->text().toStdString();

    // The upper-case ending checks that the format is chosen without regard to case.
    const std::string csv = (folder.path / "datalog.CSV").string();
    rig.prompter.fileAnswers = {QString::fromStdString(csv)};
    rig.click(kSave);
    rig.cycle();
    std::ifstream file(csv, std::ios::binary);
    std::string header;
    std::getline(file, header);
    // getline removes the LF and leaves the CR, so the expected header ends in \r.
    EXPECT_EQ(header, "Sample,Time,Temperature (C),Temperature (F),Serial Number,User Memory\r");

    const std::string pdf = (folder.path / "report.pdf").string();
    // Presses the button with control id 1 and hands back the result that the click gave the
    // dialog, as a user accepting it would.
    const auto print = [](QDialog& d) {
        ui::findCtrl<QPushButton>(&d, 1)->click();
        return d.result();
    };
    rig.prompter.fileAnswers = {QString::fromStdString(pdf)};
    rig.prompter.dialogAnswers = {print, print};
    const std::size_t messagesBefore = rig.prompter.messages.size();
    // No cycle() follows: the PDF and its message are expected as soon as the click returns.
    rig.click(kSavePdf);
    EXPECT_EQ(rig.prompter.printDialogs, 0) << "no printer dialog";
    // With "-" as its output pdftotext writes to standard output. Finding the title there shows
    // that the report went into the PDF as text and not as a picture.
    const std::string text = test::run_command({KT43X_PDFTOTEXT, pdf, "-"}).out;
    EXPECT_NE(text.find("*** Device Temperature DataLog ***"), std::string::npos);
    ASSERT_EQ(rig.prompter.messages.size(), messagesBefore + 1);
    EXPECT_EQ(rig.prompter.messages.back().text.toStdString(), pdf + " Saved.");
    EXPECT_EQ(rig.prompter.messages.back().caption, "Save Datalog");
}

TEST(DatalogPage, PrintAsksThenPrintsTheReportWithTheGraph) {
    test::TempFolder folder;
    PageRig rig;
    const auto print = [](QDialog& d) {
        // The same answer serves two dialogs, and the title field need not be in both, hence the
        // test for null.
        if (auto* title = ui::findCtrl<QLineEdit>(&d, 1070)) title->setText("Cold store");
        ui::findCtrl<QPushButton>(&d, 1)->click();
        return d.result();
    };
    const auto cancel = [](QDialog&) { return int(QDialog::Rejected); };
    // Assigning the list replaces what is left of it, so an unused cancel here cannot answer a
    // dialog of the second print below.
    rig.prompter.dialogAnswers = {cancel, cancel};
    rig.click(kPrint);
    EXPECT_EQ(rig.prompter.printDialogs, 0) << "Cancel in the option dialog prints nothing";

    const std::string pdf = (folder.path / "report.pdf").string();
    rig.prompter.dialogAnswers = {print, print};
    // Stands in for the choice of a printer: the output goes to this PDF, where its text can be
    // read back.
    rig.prompter.printerAnswers = {QString::fromStdString(pdf)};
    rig.click(kPrint);
    const std::string text = test::run_command({KT43X_PDFTOTEXT, pdf, "-"}).out;
    // The title typed in the dialog has to travel through the options into the printed page.
    EXPECT_NE(text.find("Cold store"), std::string::npos);
    EXPECT_NE(text.find("*** Device Temperature DataLog ***"), std::string::npos);
    EXPECT_NE(text.find("Number of Mission Samples: 40"), std::string::npos);
    EXPECT_NE(text.find("HACCP Reporting Information:"), std::string::npos);
}

TEST(DatalogPage, KT431OffersTheChannelsTheMissionSampledAndPlotsVolts) {
    PageRig rig(RecorderModel::KT431);
    // The default mask enables temperature and ADC 1, so the ADC 2 button must be off while
    // Temperature is the one selected.
    auto* adc1 = ui::findCtrl<QRadioButton>(rig.page.get(), kChannels[1]);
    EXPECT_TRUE(adc1->isEnabled());
    EXPECT_FALSE(ui::findCtrl<QRadioButton>(rig.page.get(), kChannels[2])->isEnabled());
    EXPECT_TRUE(ui::findCtrl<QRadioButton>(rig.page.get(), kChannels[0])->isChecked());
    adc1->click();
    rig.cycle();
    EXPECT_EQ(rig.page->graph().settings().yUnits, "Voltage (V)");
    ASSERT_EQ(rig.page->graph().series().size(), 40u);
    EXPECT_DOUBLE_EQ(rig.page->graph().series()[0], analog_volts(101)) << "byte 1 of each two-byte record";
    EXPECT_EQ(rig.text(kHighest).back(), 'V');
}


// Save as EPCIS: its file dialog, the read with the alarm log behind it, the
// document GS1's schema takes, as the plain builder makes it of the same memory.
TEST(DatalogPage, SaveAsEpcisWritesTheMissionWithItsAlarmLog) {
    test::TempFolder folder;
    // The folder is shared by both models, so the model's name goes into the file name to keep the
    // two documents apart.
    for (const RecorderModel model : {RecorderModel::KT430, RecorderModel::KT431}) {
        const std::string name = model_name(model);
        PageRig rig(model);
        // One excursion in the high list: from its stamp for three samples.
        const int entry = page::kAlarmLogFirst * kPageSize + (model == RecorderModel::KT430 ? 12 : 6) * 4;
        // Three bytes of stamp, then the length in samples. The image is changed after the page's
        // first read, so the saved document can contain the excursion only if saving reads the
        // alarm log.
        rig.port.image[entry] = 50;
        rig.port.image[entry + 1] = rig.port.image[entry + 2] = 0;
        rig.port.image[entry + 3] = 3;
        // The KT431 as an archived reading, whose document names its image.
        const std::string sha256 = model == RecorderModel::KT431 ? std::string(64, 'a') : "";
        rig.session.reading_sha256 = sha256;
        auto* button = rig.ctrl<QPushButton>(kSaveEpcis);
        EXPECT_EQ(button->accessibleName(), "Save the datalog as an EPCIS document");
        EXPECT_TRUE(button->isEnabled());

        const std::string path = (folder.path / (name + ".jsonld")).string();
        rig.prompter.fileAnswers = {QString::fromStdString(path)};
        rig.click(kSaveEpcis);
        ASSERT_EQ(rig.prompter.fileRequests.size(), 1u) << name;
        const ui::FileRequest& asked = rig.prompter.fileRequests[0];
        EXPECT_EQ(asked.title, "Save the Datalog as EPCIS");
        EXPECT_EQ(asked.initialName, "Datalog.jsonld");
        ASSERT_EQ(asked.filters.size(), 2u);
        EXPECT_EQ(asked.filters[0].label, "EPCIS documents *.jsonld");
        EXPECT_EQ(asked.filters[1].label, "JSON files *.json");
        EXPECT_EQ(asked.defaultExtension, "jsonld");
        // The click has asked for the name, but nothing may be on disk until the read is complete.
        EXPECT_FALSE(std::filesystem::exists(path)) << "written once the read is in";
        rig.cycle();
        ASSERT_EQ(rig.prompter.messages.size(), 1u) << name;
        EXPECT_EQ(rig.prompter.messages[0].text.toStdString(), path + " Saved.");
        EXPECT_EQ(rig.prompter.messages[0].caption, "Save Datalog");

        // A separate script checks the file against the schema, so a mistake shared by the page
        // and the builder can still be caught. Its output goes into the failure text.
        const auto v = test::run_command({KT43X_PYTHON3, std::string(KT43X_EPCIS_FILES) + "/validate_epcis.py",
                                          std::string(KT43X_EPCIS_FILES) + "/EPCIS-JSON-Schema.json", path});
        EXPECT_EQ(v.exit_code, 0) << name << ": " << v.out << v.err;
        std::ifstream file(path, std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        auto saved = nlohmann::ordered_json::parse(content.str());
        std::string why;
        // Decodes the port's memory directly, without the page, to get an independent mission to
        // build the expected document from.
        const Mission whole = with_alarm_log(datalog::decode_datalog(rig.port.image, model), rig.port.image);
        auto expected = epcis::epcis_document(whole, {.imageSha256 = sha256}, std::time(nullptr), &why);
        ASSERT_TRUE(expected) << why;
        (*expected)["creationDate"] = saved["creationDate"];
        EXPECT_EQ(saved, *expected) << name;
        const auto& elements = saved["epcisBody"]["eventList"][0]["sensorElementList"];
        ASSERT_EQ(elements.size(), 2u) << name << ": the mission and its one excursion";
        EXPECT_EQ(elements[1]["sensorReport"][0]["exception"], "ALARM_CONDITION");
        // The raw data reference depends on the hash: present for the KT431 reading, absent for
        // the KT430.
        EXPECT_EQ(elements[0]["sensorMetadata"].contains("rawData"), !sha256.empty()) << name;
        EXPECT_EQ(elements[0]["sensorReport"].size(), model == RecorderModel::KT431 ? 2u : 1u)
            << "the temperature and, on the KT431, ADC 1";
    }

    // With no samples the page must report that there is nothing to save and leave no file behind,
    // as with the text export.
    PageRig empty(RecorderModel::KT430, 0);
    const std::string nothing = (folder.path / "nothing.jsonld").string();
    empty.prompter.fileAnswers = {QString::fromStdString(nothing)};
    empty.click(kSaveEpcis);
    empty.cycle();
    ASSERT_EQ(empty.prompter.messages.size(), 1u);
    EXPECT_EQ(empty.prompter.messages[0].text, "No Data to Save.");
    EXPECT_FALSE(std::filesystem::exists(nothing));
}

}  // namespace
}  // namespace kt43x
