#include "datalog_shots.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

#include "link/image_file.h"
#include "pages/datalog/datalog_page.h"
#include "support/answering_port.h"
#include "support/manual_clock.h"
#include "support/scripted_prompter.h"
#include "widgets/ctrl_id.h"
#include "widgets/oscope_ctrl.h"

namespace {

void Save(QWidget& w, const QString& path) {
    w.show();
    QApplication::processEvents();
    w.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

void MoveTo(COScopeCtrl& graph, int record) {
    const auto& r = graph.records().at(static_cast<std::size_t>(record));
    const QPointF at = QPointF(r.x, r.y) + graph.contentsRect().topLeft();
    QMouseEvent move(QEvent::MouseMove, at, graph.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&graph, &move);
}

struct PageRig {
    kt43x::test::ManualClock clock;
    kt43x::DebugChannel quiet{"/nonexistent"};
    kt43x::Link link{clock, quiet};
    kt43x::test::AnsweringPort port;
    Session session;
    PageContext context{link, session};

    explicit PageRig(const char* image, kt43x::RecorderModel model) {
        kt43x::load_image_file(image, port.image);
        port.ring = &link.receive_ring();
        link.route_to(kt43x::DataSource::Kind::SerialPort);
        link.attach_serial(&port);
        session.model = model;
        session.channel_states = {true, true, true, false};
    }
};

void Run(CDatalogPage& page) {
    for (int i = 0; i < 300 && (i < 3 || page.control().reading()); ++i) page.OnTimer();
    page.OnTimer();
}

}  // namespace

void takeDatalogShots(const QString& outDir) {
    oscope::sharedView() = {};
    {
        PageRig rig("KT430.img", kt43x::RecorderModel::KT430);
        CPageThreeDialog page(rig.context);
        page.OnInitDialog();
        page.resize(579, 434);
        page.setEnabled(true);
        page.show();
        page.Activate();
        Run(page);
        MoveTo(page.graph(), 120);
        page.OnTimer();
        Save(page, outDir + "/datalog-kt430.png");

        kt43x::test::ScriptedPrompter prompter;
        prompter.dialogAnswers = {[&](QDialog& d) {
                                      ui::findCtrl<QLineEdit>(&d, 1075)->setText("Acme Dairy");
                                      ui::findCtrl<QLineEdit>(&d, 1076)->setText("Dock 4, Springfield");
                                      ui::findCtrl<QLineEdit>(&d, 1077)->setText("Whole milk, 1 gal");
                                      ui::findCtrl<QLineEdit>(&d, 1078)->setText("L-0317");
                                      ui::findCtrl<QPlainTextEdit>(&d, 1079)->setPlainText(
                                          "Cooled again at 14:20.\nChecked by J.S.");
                                      Save(d, outDir + "/haccp-dialog.png");
                                      ui::findCtrl<QPushButton>(&d, 1)->click();
                                      return d.result();
                                  },
                                  [&](QDialog& d) {
                                      ui::findCtrl<QLineEdit>(&d, 1070)->setText("Freezer 2, March run");
                                      ui::findCtrl<QAbstractButton>(&d, 1024)->setChecked(true);
                                      Save(d, outDir + "/print-options-dialog.png");
                                      ui::findCtrl<QPushButton>(&d, 1)->click();
                                      return d.result();
                                  }};
        prompter.printerAnswers = {outDir + "/report-datalog.pdf"};
        page.OnPrint();
        std::printf("%s\n", qPrintable(outDir + "/report-datalog.pdf"));
    }
    {
        PageRig rig("KT431.img", kt43x::RecorderModel::KT431);
        CPageEightDialog page(rig.context);
        page.OnInitDialog();
        page.resize(579, 434);
        page.setEnabled(true);
        page.show();
        page.Activate();
        ui::findCtrl<QRadioButton>(&page, kt43x::datalog_ctrl::kChannels[1])->click();
        Run(page);
        MoveTo(page.graph(), 200);
        page.OnTimer();
        Save(page, outDir + "/datalog-kt431-adc1.png");
    }
}
