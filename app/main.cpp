// CKT43xApp: the application runs its one window modally for the whole run.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "device_not_found_dialog.h"
#include "link/link.h"
#include "main_window.h"
#include "output_window.h"
#include "pages/common/prompter.h"
#include "pages/common/trace.h"
#include "start_arguments.h"

namespace {

// A failing serial port ends the program; the user is told why first. Runs
// on a port thread, so the message is shown by the interface thread.
void reportSerialFailure(const std::string& what) {
    std::fprintf(stderr, "kt43x: serial port failure: %s\n", what.c_str());
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [what] {
            ui::prompter().message(
                nullptr,
                QString("The connection to the recorder failed: %1. The program will close.")
                    .arg(QString::fromStdString(what)),
                "KT43x Demo Software", QMessageBox::Ok, QMessageBox::Critical);
        },
        Qt::BlockingQueuedConnection);
}

}  // namespace

int main(int argc, char** argv) {
    const kt43x::StartChoice start = kt43x::ParseStartArguments({argv + 1, argv + argc});
    if (start.action != kt43x::StartChoice::Action::OpenWindow) {
        std::fputs(start.text.c_str(), start.action == kt43x::StartChoice::Action::Print ? stdout : stderr);
        return start.exitCode();
    }
    // The command line is the program's own, so Qt is given none of it.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setOrganizationName("kt43x");
    QApplication::setApplicationName("kt43x");

    kt43x::Link& link = kt43x::Link::instance();
    link.transport.set_serial_failure_hook(reportSerialFailure);
    OutputWindow::addOwner();
    {
        CKT43xDlg window(link);
        link.queue.set_device_not_found_handler(askDeviceNotFound);
        link.queue.set_close_request_handler(leaveProgram);
        link.queue.set_trace_handler([](const char* text) { OutputWindow::appendLine(text); });
        ui::setTraceSink([](const QString& line) { OutputWindow::appendLine(line); });
        if (window.OnInitDialog(start)) window.exec();
        ui::setTraceSink(nullptr);
        link.queue.set_trace_handler(nullptr);
        link.queue.set_close_request_handler(nullptr);
    }
    OutputWindow::releaseOwner();
    return 0;
}
