// Takes a picture of every window and dialog of the shell in its telling
// states, driven through the same seams as the tests, into a folder of PNGs.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "app/about_dialog.h"
#include "app/device_not_found_dialog.h"
#include "app/main_window.h"
#include "app/memory_to_file_dialog.h"
#include "app/output_window.h"
#include "app/select_interface_dialog.h"
#include "app/select_source_dialog.h"
#include "link/image_file.h"
#include "support/manual_clock.h"
#include "support/scripted_prompter.h"
#include "widgets/ctrl_id.h"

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
    save(window, name);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    out_dir = argc > 1 ? argv[1] : QDir::currentPath() + "/shots";
    QDir().mkpath(out_dir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, out_dir + "/profile");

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
    }
    {
        CSelectSourceDlg source(true, "/home/engineer/datadump.hex", true);
        save(source, "select-source");
        CDeviceNotFoundDlg notFound;
        save(notFound, "device-not-found");
        CAboutDlg about;
        save(about, "about");
    }
    {
        kt43x::Link link(clock, quiet);
        link.set_source_mode(kt43x::SourceMode::ImageFile);
        kt43x::test::ScriptedPrompter prompter;
        prompter.messageAnswers = {QMessageBox::Ok, QMessageBox::Ok};
        prompter.fileAnswers = {out_dir + "/datadump.hex"};
        CMemoryToFile dump(link);
        save(dump, "memory-dump");
        ui::findCtrl<QPushButton>(&dump, 1058)->click();
        for (int i = 0; i < 200; ++i) dump.OnTimer();
        save(dump, "memory-dump-reading");
    }
    OutputWindow::addOwner();
    OutputWindow::create(nullptr, QRect(10, 10, 290, 290));
    OutputWindow::appendLine("PAGE 5 REFRESH");
    OutputWindow::appendLine("CMD_READ_PAGE");
    OutputWindow::appendLine("STATE_QUEUED");
    save(*OutputWindow::instance(), "output-window");
    OutputWindow::releaseOwner();
    return 0;
}
