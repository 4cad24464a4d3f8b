// The datalog pages through their controls, against a recorder behind the port.
#include "pages/datalog/datalog_page.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <fstream>
#include <sstream>

#include "support/answering_port.h"
#include "support/image_fixtures.h"
#include "support/link_rig.h"
#include "support/run_command.h"
#include "support/scripted_prompter.h"
#include "support/temp_folder.h"
#include "widgets/ctrl_id.h"
#include "widgets/oscope_ctrl.h"
#include "widgets/value_label.h"

namespace kt43x {
namespace {

using namespace datalog_ctrl;

struct PageRig : test::LinkRig {
    test::AnsweringPort port;
    test::ScriptedPrompter prompter;
    Session session;
    PageContext context{link, session};
    std::unique_ptr<CDatalogPage> page;

    explicit PageRig(RecorderModel model = RecorderModel::KT430, std::uint32_t samples = 40) {
        oscope::sharedView() = {};
        port.image =
            model == RecorderModel::KT431 ? test::kt431_mission_image() : test::kt430_mission_image();
        port.image[reg::kMissionSamples] = samples & 0xFF;
        port.image[reg::kMissionSamples + 1] = (samples >> 8) & 0xFF;
        port.image[reg::kMissionSamples + 2] = 0;
        for (int i = 0; i < datalog::kDatalogBytes; ++i)
            port.image[page::kDatalogFirst * kPageSize + i] = static_cast<std::uint8_t>(100 + i % 40);
        port.ring = &link.receive_ring();
        link.route_to(DataSource::Kind::SerialPort);
        link.attach_serial(&port);
        session.model = model;
        session.channel_states = {true, true, false, false};
        if (model == RecorderModel::KT431) {
            port.image[reg::kChannelEnable] = channel::kTemperature | channel::kAnalog1;
            page = std::make_unique<CPageEightDialog>(context);
        } else {
            page = std::make_unique<CPageThreeDialog>(context);
        }
        page->OnInitDialog();
        page->setEnabled(true);
        page->resize(579, 434);
        page->Activate();
        cycle();
    }
    // Ticks until the reads are in and decoded.
    void cycle() {
        page->OnTimer();
        for (int i = 0; i < 200 && page->control().reading(); ++i) page->OnTimer();
        page->OnTimer();
    }
    std::string text(int id) { return ui::findCtrl<CValueLabel>(page.get(), id)->text().toStdString(); }
    void click(int id) { ui::findCtrl<QAbstractButton>(page.get(), id)->click(); }
};

TEST(DatalogPage, ReadsDecodesAndShowsTheMission) {
    PageRig rig;
    COScopeCtrl& graph = rig.page->graph();
    ASSERT_EQ(graph.series().size(), 40u);
    EXPECT_DOUBLE_EQ(graph.series()[0], temperature_in(100, 'F'));
    EXPECT_EQ(rig.text(kHighest), datalog::HighestText(temperature_in(139, 'F'), 'F'));
    EXPECT_EQ(rig.text(kSerial).rfind("Serial Number: ", 0), 0u);
    EXPECT_EQ(graph.settings().xUnits.rfind("Samples (Sample Rate = ", 0), 0u);

    // The cursor read-outs follow the graph's cursor.
    graph.resize(563, 262);
    graph.Redraw();
    graph.setFocus();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(&graph, &end);
    rig.page->OnTimer();
    EXPECT_EQ(rig.text(kCursorSample), "Sample: 40    ");
    EXPECT_EQ(rig.page->storedTexts().cursorSample, 40u);
}

TEST(DatalogPage, UnitSwitchReadsAgainAndKeepsTheZoom) {
    PageRig rig;
    oscope::sharedView().selectionStart = 5;
    oscope::sharedView().selectionEnd = 14;
    rig.click(kZoomIn);
    ASSERT_EQ(rig.page->graph().records().size(), 10u);
    const std::size_t framesBefore = rig.port.frames.size();
    rig.click(kCelsius);
    rig.cycle();
    EXPECT_GT(rig.port.frames.size(), framesBefore) << "the recorder was read again";
    EXPECT_EQ(rig.page->graph().records().size(), 10u) << "the zoom stays";
    EXPECT_EQ(rig.page->graph().records().front().sample, 5);
    EXPECT_DOUBLE_EQ(rig.page->graph().series()[0], temperature_in(100, 'C'));
    EXPECT_EQ(rig.text(kHighest).back(), 'C');
    rig.click(kRefresh);
    EXPECT_EQ(rig.page->graph().records().size(), 40u) << "Refresh shows all";
}

TEST(DatalogPage, SaveWritesTheFreshlyReadFileOrSaysWhy) {
    test::TempFolder folder;
    PageRig rig;
    const std::string path = (folder.path / "Datalog.txt").string();
    rig.prompter.fileAnswers = {QString::fromStdString(path)};
    rig.click(kSave);
    ASSERT_EQ(rig.prompter.fileRequests.size(), 1u);
    EXPECT_EQ(rig.prompter.fileRequests[0].title, "Save The Device Data File");
    EXPECT_EQ(rig.prompter.fileRequests[0].initialName, "Datalog.txt");
    rig.cycle();
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    const auto expected = datalog::ExportLines(rig.page->control().decoded());
    std::string joined;
    for (const auto& l : expected) joined += l + "\r\n";
    EXPECT_EQ(content.str(), joined);
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_EQ(rig.prompter.messages[0].text.toStdString(), path + " Saved.");
    EXPECT_EQ(rig.prompter.messages[0].caption, "Save Datalog");

    rig.prompter.fileAnswers = {QString::fromStdString((folder.path / "missing" / "x.txt").string())};
    rig.click(kSave);
    rig.cycle();
    ASSERT_EQ(rig.prompter.messages.size(), 2u);
    EXPECT_TRUE(rig.prompter.messages[1].text.startsWith("Could not write "))
        << rig.prompter.messages[1].text.toStdString();
    EXPECT_TRUE(rig.prompter.messages[1].text.contains("x.txt"));

    PageRig empty(RecorderModel::KT430, 0);
    empty.prompter.fileAnswers = {QString::fromStdString(path + "2")};
    empty.click(kSave);
    empty.cycle();
    ASSERT_EQ(empty.prompter.messages.size(), 1u);
    EXPECT_EQ(empty.prompter.messages[0].text, "No Data to Save.");
    EXPECT_FALSE(std::filesystem::exists(path + "2"));
}

TEST(DatalogPage, CsvByItsNameAStatisticsPanelThatFollowsTheZoomAndSaveAsPdf) {
    test::TempFolder folder;
    PageRig rig;
    auto* panel = ui::findCtrl<CValueLabel>(rig.page.get(), kStatistics);
    EXPECT_TRUE(panel->text().startsWith("Samples: 40, from ")) << panel->text().toStdString();
    oscope::sharedView().selectionStart = 0;
    oscope::sharedView().selectionEnd = 9;
    rig.click(kZoomIn);
    rig.page->OnTimer();
    EXPECT_TRUE(panel->text().startsWith("Samples: 10, from ")) << panel->text().toStdString();

    const std::string csv = (folder.path / "datalog.CSV").string();
    rig.prompter.fileAnswers = {QString::fromStdString(csv)};
    rig.click(kSave);
    rig.cycle();
    std::ifstream file(csv, std::ios::binary);
    std::string header;
    std::getline(file, header);
    EXPECT_EQ(header, "Sample,Time,Temperature (C),Temperature (F),Serial Number,User Memory\r");

    const std::string pdf = (folder.path / "report.pdf").string();
    const auto print = [](QDialog& d) {
        ui::findCtrl<QPushButton>(&d, 1)->click();
        return d.result();
    };
    rig.prompter.fileAnswers = {QString::fromStdString(pdf)};
    rig.prompter.dialogAnswers = {print, print};
    rig.click(kSavePdf);
    EXPECT_EQ(rig.prompter.printDialogs, 0) << "no printer dialog";
    const std::string text = test::run_command({KT43X_PDFTOTEXT, pdf, "-"}).out;
    EXPECT_NE(text.find("*** Device Temperature DataLog ***"), std::string::npos);
}

TEST(DatalogPage, PrintAsksThenPrintsTheReportWithTheGraph) {
    test::TempFolder folder;
    PageRig rig;
    const auto print = [](QDialog& d) {
        if (auto* title = ui::findCtrl<QLineEdit>(&d, 1070)) title->setText("Cold store");
        ui::findCtrl<QPushButton>(&d, 1)->click();
        return d.result();
    };
    const auto cancel = [](QDialog&) { return int(QDialog::Rejected); };
    rig.prompter.dialogAnswers = {cancel, cancel};
    rig.click(kPrint);
    EXPECT_EQ(rig.prompter.printDialogs, 0) << "Cancel in the option dialog prints nothing";

    const std::string pdf = (folder.path / "report.pdf").string();
    rig.prompter.dialogAnswers = {print, print};
    rig.prompter.printerAnswers = {QString::fromStdString(pdf)};
    rig.click(kPrint);
    const std::string text = test::run_command({KT43X_PDFTOTEXT, pdf, "-"}).out;
    EXPECT_NE(text.find("Cold store"), std::string::npos);
    EXPECT_NE(text.find("*** Device Temperature DataLog ***"), std::string::npos);
    EXPECT_NE(text.find("Number of Mission Samples: 40"), std::string::npos);
    EXPECT_NE(text.find("HACCP Reporting Information:"), std::string::npos);
}

TEST(DatalogPage, KT431OffersTheChannelsTheMissionSampledAndPlotsVolts) {
    PageRig rig(RecorderModel::KT431);
    auto* adc1 = ui::findCtrl<QRadioButton>(rig.page.get(), kChannels[1]);
    EXPECT_TRUE(adc1->isEnabled());
    EXPECT_FALSE(ui::findCtrl<QRadioButton>(rig.page.get(), kChannels[2])->isEnabled());
    EXPECT_TRUE(ui::findCtrl<QRadioButton>(rig.page.get(), kChannels[0])->isChecked());
    adc1->click();
    rig.cycle();
    EXPECT_EQ(rig.page->graph().settings().yUnits, "Voltage (V)");
    ASSERT_EQ(rig.page->graph().series().size(), 40u);
    EXPECT_DOUBLE_EQ(rig.page->graph().series()[0], datalog::SampleVolts(101))
        << "byte 1 of each two-byte record";
    EXPECT_EQ(rig.text(kHighest).back(), 'V');
}

}  // namespace
}  // namespace kt43x
