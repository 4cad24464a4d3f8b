// Takes a picture of every window and dialog of the shell in its telling
// states, driven through the same seams as the tests, into a folder of PNGs.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/about_dialog.h"
#include "app/device_not_found_dialog.h"
#include "app/main_window.h"
#include "app/memory_to_file_dialog.h"
#include "app/other_port_dialog.h"
#include "app/output_window.h"
#include "app/select_interface_dialog.h"
#include "app/select_source_dialog.h"
#include "archive_shots.h"
#include "datalog_shots.h"
#include "decoding_shots.h"
#include "graph_shots.h"
#include "link/image_file.h"
#include "pages/adc/adc_page.h"
#include "pages/adc/adc_threshold_dialog.h"
#include "pages/alarmlog/alarm_log_page.h"
#include "pages/clock/clock_page.h"
#include "pages/clock/set_alarm_dialog.h"
#include "pages/clock/set_date_time_dialog.h"
#include "pages/histogram/histogram_page.h"
#include "pages/mission/mission_page.h"
#include "pages/mission/sample_delay_dialog.h"
#include "pages/mission/threshold_dialog.h"
#include "pages/usermem/edit_user_memory.h"
#include "pages/usermem/edit_user_memory_detailed.h"
#include "readout_shots.h"
#include "settings_shots.h"
#include "shell_shots.h"
#include "support/answering_port.h"
#include "support/image_fixtures.h"
#include "support/manual_clock.h"
#include "support/scripted_prompter.h"
#include "widgets/ctrl_id.h"
#include "widgets/hex_edit_ctrl.h"
#include "widgets/oscope_ctrl.h"
#include "widgets/round_slider.h"

namespace {

QString out_dir;

void save(QWidget& w, const QString& name) {
    w.show();
    QApplication::processEvents();
    const QString path = out_dir + "/" + name + ".png";
    w.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

void mainWindow(kt43x::Link& link, int imageButton, const QString& name) {
    kt43x::test::ScriptedPrompter prompter;
    prompter.dialogAnswers = {[=](QDialog& d) {
        ui::findCtrl<QAbstractButton>(&d, 1007)->click();
        save(d, name + "-select-interface");
        ui::findCtrl<QAbstractButton>(&d, imageButton)->click();
        return d.result();
    }};
    CKT43xDlg window(link);
    window.OnInitDialog();
    for (int i = 0; i < 20 && window.pollTimer().isActive(); ++i) window.OnPollTimer();
    if (auto* mission = qobject_cast<CPageFiveDialog*>(window.shownPage()))
        for (int i = 0; i < 15; ++i) mission->OnTimer();
    save(window, name);
}

// The mission control page over a recorder in the given state.
void missionPage(kt43x::test::ManualClock& clock, kt43x::DebugChannel& quiet, kt43x::RecorderModel model,
                 std::uint8_t control, std::uint8_t status, const QString& name) {
    kt43x::Link link(clock, quiet);
    kt43x::test::AnsweringPort port;
    port.image = model == kt43x::RecorderModel::KT431 ? kt43x::test::kt431_mission_image()
                                                      : kt43x::test::kt430_mission_image();
    port.image[kt43x::reg::kControl] = control;
    port.image[kt43x::reg::kStatus] = status;
    port.plug_into(link.transport);
    Session session{.model = model};
    PageContext context{link.queue, session};
    CPageFiveDialog page(context);
    page.OnInitDialog();
    page.setEnabled(true);
    page.Activate();
    for (int i = 0; i < 15; ++i) page.OnTimer();
    page.resize(830, 434);  // the live trend right of the original controls
    save(page, name);
}

// The mission control page after polls of a KT431 whose temperature and
// first channel follow a sine, so its live trend has a curve to draw.
void missionTrend(kt43x::test::ManualClock& clock, kt43x::DebugChannel& quiet, const QString& name) {
    kt43x::Link link(clock, quiet);
    kt43x::test::AnsweringPort port;
    port.image = kt43x::test::kt431_mission_image();
    port.image[kt43x::reg::kControl] = 0x00;
    port.image[kt43x::reg::kStatus] = 0x00;
    port.plug_into(link.transport);
    Session session{.model = kt43x::RecorderModel::KT431};
    PageContext context{link.queue, session};
    CPageFiveDialog page(context);
    page.OnInitDialog();
    page.setEnabled(true);
    page.Activate();
    for (int poll = 0; poll < 60; ++poll) {
        const double phase = poll / 60.0 * 2 * 3.14159265358979;
        port.image[kt43x::reg::kTemperature] = kt43x::temperature_code(23 + 8 * std::sin(phase));
        port.image[kt43x::reg::kAnalogReading1] = static_cast<std::uint8_t>(125 + 60 * std::cos(phase));
        for (int i = 0; i < 8; ++i) page.OnTimer();
        clock.advance(9000);  // a poll every ten seconds spans the chart
    }
    page.resize(830, 434);
    save(page, name);
}

// The Date/Time page over a recorder whose clock alarm has just fired.
void clockPage(kt43x::test::ManualClock& clock, kt43x::DebugChannel& quiet, const QString& name) {
    kt43x::Link link(clock, quiet);
    kt43x::test::AnsweringPort port;
    const std::uint8_t registers[] = {0x09, 0x05, 0x13, 0x04, 0x15, 0x03, 0x01, 0x00, 0x85, 0x87, 0x84};
    std::copy(std::begin(registers), std::end(registers), port.image.begin());
    port.image[kt43x::reg::kStatus] = kt43x::status::kClockAlarm;
    port.plug_into(link.transport);
    Session session{.model = kt43x::RecorderModel::KT430};
    PageContext context{link.queue, session};
    CPageOneDialog page(context);
    page.OnInitDialog();
    page.setEnabled(true);
    page.Activate();
    for (int i = 0; i < 5; ++i) page.OnTimer();
    page.resize(579, 434);
    save(page, name);
}

// Both user memory editors once their read has been shown; the detailed one
// with the caret in the text column and two bytes selected.
void userMemoryEditors(kt43x::test::ManualClock& clock, kt43x::DebugChannel& quiet) {
    kt43x::Link link(clock, quiet);
    kt43x::test::AnsweringPort port;
    port.image = kt43x::test::kt430_mission_image();
    port.plug_into(link.transport);
    {
        CEditUserMemory text(link.queue);
        for (int i = 0; i < 10; ++i) text.OnTimer();
        save(text, "edit-user-memory");
    }
    CEditUserMemoryDetailed detailed(link.queue);
    for (int i = 0; i < 10; ++i) detailed.OnTimer();
    auto* hex = ui::findCtrl<CHexEditCtrl>(&detailed, 1007);
    detailed.show();
    detailed.activateWindow();
    hex->setFocus();
    for (const auto key : {Qt::Key_Tab, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}) {
        QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_Right ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(hex, &press);
    }
    save(detailed, "edit-user-memory-detailed");
}

// The ADC thresholds page over a KT431 with alarms on channels 1 and 3.
void adcPage(kt43x::test::ManualClock& clock, kt43x::DebugChannel& quiet) {
    kt43x::Link link(clock, quiet);
    kt43x::test::AnsweringPort port;
    port.image = kt43x::test::kt431_mission_image();
    const std::uint8_t analog[11] = {125, 201, 38, 50, 200, 0, 255, 63, 188, 0x70, 0x20 | 0x04};
    std::copy_n(analog, 11, port.image.begin() + kt43x::reg::kAnalogReading1);
    port.plug_into(link.transport);
    Session session{.model = kt43x::RecorderModel::KT431};
    PageContext context{link.queue, session};
    CPageTenDialog page(context);
    page.OnInitDialog();
    page.setEnabled(true);
    page.Activate();
    for (int i = 0; i < 15; ++i) page.OnTimer();
    page.resize(579, 434);
    save(page, "adc-thresholds");

    kt43x::AdcThresholdValues values{200, 50, 255, 0, 188, 63};
    CAdcThresholdDlg dialog(values);
    save(dialog, "adc-threshold-dialog");
    QApplication::setActiveWindow(&dialog);
    dialog.Slider(1)->setFocus();
    save(dialog, "adc-threshold-dialog-focus");
}

// The default image the build makes, or the fixture mission where there is none.
kt43x::DeviceMemoryImage defaultImage(kt43x::RecorderModel model) {
    const bool kt431 = model == kt43x::RecorderModel::KT431;
    kt43x::DeviceMemoryImage image{};
    if (kt43x::load_image_file(kt431 ? "KT431.img" : "KT430.img", image) == 0) return image;
    return kt431 ? kt43x::test::kt431_mission_image() : kt43x::test::kt430_mission_image();
}

// Answers the print questions with a title and the table, into NAME.pdf.
void printToPdf(kt43x::test::ScriptedPrompter& prompter, const QString& name, bool tabulated) {
    prompter.dialogAnswers = {[](QDialog& d) {
                                  ui::findCtrl<QLineEdit>(&d, 1075)->setText("Acme Foods");
                                  ui::findCtrl<QPushButton>(&d, 1)->click();
                                  return d.result();
                              },
                              [tabulated](QDialog& d) {
                                  ui::findCtrl<QLineEdit>(&d, 1070)->setText("Cold store 3");
                                  ui::findCtrl<QCheckBox>(&d, 1024)->setChecked(tabulated);
                                  ui::findCtrl<QPushButton>(&d, 1)->click();
                                  return d.result();
                              }};
    prompter.printerAnswers = {out_dir + "/" + name + ".pdf"};
}

// A histogram page over the default image, its cursor on the fullest bin, and its report.
void histogramPage(kt43x::test::ManualClock& clock, kt43x::DebugChannel& quiet, kt43x::RecorderModel model,
                   bool adc1, const QString& name) {
    kt43x::Link link(clock, quiet);
    kt43x::test::AnsweringPort port;
    port.image = defaultImage(model);
    port.plug_into(link.transport);
    Session session{.model = model};
    PageContext context{link.queue, session};
    std::unique_ptr<CHistogramPage> page;
    if (model == kt43x::RecorderModel::KT431)
        page = std::make_unique<CPageNineDialog>(context);
    else
        page = std::make_unique<CPageSevenDialog>(context);
    page->OnInitDialog();
    page->setEnabled(true);
    page->resize(579, 434);
    page->Activate();
    if (adc1) ui::findCtrl<QAbstractButton>(page.get(), 1098)->click();
    for (int i = 0; i < 100 && page->RefreshRequested(); ++i) page->OnTimer();
    const auto& series = page->Graph().series();
    const int fullest = int(std::max_element(series.begin(), series.begin() + 63) - series.begin());
    for (int i = 0; i <= fullest; ++i) {
        QKeyEvent key(QEvent::KeyPress, i == 0 ? Qt::Key_Home : Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(&page->Graph(), &key);
    }
    page->OnTimer();
    save(*page, name);
    kt43x::test::ScriptedPrompter prompter;
    printToPdf(prompter, name + "-report", true);
    page->OnPrint();
}

// An alarm log page over the default image, and the KT430's report.
void alarmLogPage(kt43x::test::ManualClock& clock, kt43x::DebugChannel& quiet, kt43x::RecorderModel model,
                  const QString& name) {
    kt43x::Link link(clock, quiet);
    kt43x::test::AnsweringPort port;
    port.image = defaultImage(model);
    port.plug_into(link.transport);
    Session session{.model = model};
    PageContext context{link.queue, session};
    std::unique_ptr<CAlarmLogPage> page;
    if (model == kt43x::RecorderModel::KT431)
        page = std::make_unique<CPageElevenDialog>(context);
    else
        page = std::make_unique<CPageTwoDialog>(context);
    page->OnInitDialog();
    page->setEnabled(true);
    page->resize(579, 434);
    page->Activate();
    for (int i = 0; i < 30; ++i) page->OnTimer();
    save(*page, name);
    if (model == kt43x::RecorderModel::KT431) return;
    kt43x::test::ScriptedPrompter prompter;
    printToPdf(prompter, name + "-report", false);
    page->OnPrint();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    out_dir = argc > 1 ? argv[1] : QDir::currentPath() + "/shots";
    QDir().mkpath(out_dir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, out_dir + "/profile");
    // Anything archived goes beside the pictures, never into the user's archive.
    setenv("XDG_DATA_HOME", qPrintable(out_dir + "/data"), 1);
    unsetenv("KT43X_ARCHIVE");

    kt43x::test::ManualClock clock;
    kt43x::DebugChannel quiet("/nonexistent");
    {
        kt43x::Link link(clock, quiet);
        mainWindow(link, 1004, "main-kt430");
    }
    {
        kt43x::Link link(clock, quiet);
        mainWindow(link, 1002, "main-kt431");
    }
    {
        CSelectInterfaceDlg collapsed(2);
        save(collapsed, "select-interface-collapsed");
        CSelectInterfaceDlg device(2);
        device.OnReadFromDevice();
        save(device, "select-interface-device");
        CSelectInterfaceDlg none(0);
        none.OnReadFromDevice();
        save(none, "select-interface-no-previous-port");
        CSelectInterfaceDlg image(0);
        image.OnReadFromImage();
        save(image, "select-interface-image");
        QSettings(QSettings::IniFormat, QSettings::UserScope, "kt43x", "kt43x")
            .setValue("Settings/OtherPort", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        CSelectInterfaceDlg other(3);
        other.OnReadFromDevice();
        save(other, "select-interface-other-port");
        COtherPortDlg ports(
            {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "/dev/ttyACM0", "/dev/ttyS0"});
        save(ports, "other-port");
    }
    {
        CSelectSourceDlg source(true, "datadump.hex", true);
        save(source, "select-source");
        // A password is refused with the reason, never stored.
        CSelectSourceDlg refused(false, "", true);
        ui::findCtrl<QLineEdit>(&refused, CSelectSourceDlg::kArchiveUrl)
            ->setText("postgresql://lab:secret@archive.example/kt43x");
        ui::findCtrl<QPushButton>(&refused, 1)->click();
        save(refused, "select-source-archive-refused");
        CSelectSourceDlg demo(false, "", true);
        ui::findCtrl<QRadioButton>(&demo, CSelectSourceDlg::kLiveDemoRadio)->setChecked(true);
        demo.presetDemoModel(kt43x::RecorderModel::KT431);
        save(demo, "select-source-live-demo");
        CDeviceNotFoundDlg notFound;
        save(notFound, "device-not-found");
        CAboutDlg about;
        save(about, "about");
    }
    {
        kt43x::Link link(clock, quiet);
        link.transport.route_to(kt43x::DataSource::Kind::ImageFile);
        kt43x::test::ScriptedPrompter prompter;
        prompter.messageAnswers = {QMessageBox::Ok, QMessageBox::Ok};
        prompter.fileAnswers = {out_dir + "/datadump.hex"};
        CMemoryToFile dump(link.queue);
        save(dump, "memory-dump");
        ui::findCtrl<QPushButton>(&dump, 1058)->click();
        for (int i = 0; i < 200; ++i) dump.OnTimer();
        save(dump, "memory-dump-reading");
    }
    using namespace kt43x;
    missionPage(clock, quiet, RecorderModel::KT430, 0x00, status::kMemoryCleared, "mission-idle");
    missionPage(clock, quiet, RecorderModel::KT430, control::kStartEnable, status::kMemoryCleared,
                "mission-waiting-for-external-start");
    missionPage(clock, quiet, RecorderModel::KT430, control::kRollover, status::kMissionInProgress,
                "mission-in-progress");
    missionPage(clock, quiet, RecorderModel::KT431, 0x00, status::kHighAlarm | status::kLowAlarm,
                "mission-alarms-kt431");
    missionTrend(clock, quiet, "mission-live-trend-kt431");
    adcPage(clock, quiet);
    histogramPage(clock, quiet, RecorderModel::KT430, false, "histogram-kt430");
    histogramPage(clock, quiet, RecorderModel::KT431, false, "histogram-kt431");
    histogramPage(clock, quiet, RecorderModel::KT431, true, "histogram-kt431-adc1");
    alarmLogPage(clock, quiet, RecorderModel::KT430, "alarm-log-kt430");
    alarmLogPage(clock, quiet, RecorderModel::KT431, "alarm-log-kt431");
    {
        CThresholdTempDlg threshold;
        save(threshold, "threshold-dialog");
        CSampleDelayDlg delay(DeviceDateTime{2001, 3, 24, 6, 13, 5, 0}, 1440);
        save(delay, "sample-delay-dialog");
    }
    clockPage(clock, quiet, "date-time");
    {
        CSetDateTimeDlg dateTime(CalendarRecord{2001, 3, 4, 15, 13, 5, 9, 0});
        save(dateTime, "set-date-time-dialog");
        CSetAlarmDlg alarm;
        save(alarm, "set-alarm-dialog");
    }
    userMemoryEditors(clock, quiet);
    OutputWindow::addOwner();
    OutputWindow::create(nullptr, QRect(10, 10, 290, 290));
    OutputWindow::appendLine("PAGE 5 REFRESH");
    OutputWindow::appendLine("CMD_READ_PAGE");
    OutputWindow::appendLine("STATE_QUEUED");
    save(*OutputWindow::instance(), "output-window");
    OutputWindow::releaseOwner();
    takeGraphShots(out_dir);
    takeDatalogShots(out_dir);
    takeDecodingShots(out_dir);
    takeReadoutShots(out_dir);
    takeSettingsShots(out_dir);
    takeShellShots(out_dir);
    takeArchiveShots(out_dir);
    return 0;
}
