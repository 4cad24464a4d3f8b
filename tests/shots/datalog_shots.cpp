#include "datalog_shots.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QScreen>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

#include "pages/datalog/datalog_page.h"
#include "shot_rig.h"
#include "support/scripted_prompter.h"
#include "widgets/ctrl_id.h"
#include "widgets/oscope_ctrl.h"
#include "widgets/value_label.h"

namespace {

using kt43x::shots::PageRig;
using kt43x::shots::PointAt;
using kt43x::shots::SavePicture;

// Qt's own file dialog (the one the program shows without a desktop's) set up
// from the request, the last file type chosen and the list dropped down; the
// screen, since the list is a window of its own.
void SaveFileTypes(const ui::FileRequest& request, const QString& path) {
    QFileDialog dialog(nullptr, request.title, QDir::currentPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const auto& f : request.filters) filters << ui::nameFilter(f);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(2));
    dialog.selectFile("Datalog.xlsx");
    dialog.resize(640, 420);
    dialog.show();
    QApplication::processEvents();
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    QRect shown = dialog.frameGeometry();
    if (types) {
        types->showPopup();
        QApplication::processEvents();
        shown = shown.united(types->view()->window()->frameGeometry());
    }
    QGuiApplication::primaryScreen()
        ->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
        .save(path);
    std::printf("%s\n", qPrintable(path));
}

void Run(CDatalogPage& page) {
    for (int i = 0; i < 300 && (i < 3 || page.control().reading()); ++i) page.OnTimer();
    page.OnTimer();
}

}  // namespace

void takeDatalogShots(const QString& outDir) {
    {
        PageRig rig("KT430.img", kt43x::RecorderModel::KT430);
        CPageThreeDialog page(rig.context);
        page.OnInitDialog();
        page.resize(579, 434);
        page.setEnabled(true);
        page.show();
        page.Activate();
        Run(page);
        PointAt(page.graph(), 120);
        page.OnTimer();
        SavePicture(page, outDir + "/datalog-kt430.png");

        kt43x::test::ScriptedPrompter prompter;
        prompter.dialogAnswers = {[&](QDialog& d) {
                                      ui::findCtrl<QLineEdit>(&d, 1075)->setText("Acme Dairy");
                                      ui::findCtrl<QLineEdit>(&d, 1076)->setText("Dock 4, Springfield");
                                      ui::findCtrl<QLineEdit>(&d, 1077)->setText("Whole milk, 1 gal");
                                      ui::findCtrl<QLineEdit>(&d, 1078)->setText("L-0317");
                                      ui::findCtrl<QPlainTextEdit>(&d, 1079)->setPlainText(
                                          "Cooled again at 14:20.\nChecked by J.S.");
                                      SavePicture(d, outDir + "/haccp-dialog.png");
                                      ui::findCtrl<QPushButton>(&d, 1)->click();
                                      return d.result();
                                  },
                                  [&](QDialog& d) {
                                      ui::findCtrl<QLineEdit>(&d, 1070)->setText("Freezer 2, March run");
                                      ui::findCtrl<QAbstractButton>(&d, 1024)->setChecked(true);
                                      SavePicture(d, outDir + "/print-options-dialog.png");
                                      ui::findCtrl<QPushButton>(&d, 1)->click();
                                      return d.result();
                                  }};
        prompter.printerAnswers = {outDir + "/report-datalog.pdf"};
        page.OnPrint();
        std::printf("%s\n", qPrintable(outDir + "/report-datalog.pdf"));

        // Save's file dialog as the page asks for it, its list of file types open.
        prompter.fileAnswers = {std::nullopt};
        page.OnSave();
        SaveFileTypes(prompter.fileRequests.back(), outDir + "/save-dialog-file-types.png");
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
        PointAt(page.graph(), 200);
        page.OnTimer();
        SavePicture(page, outDir + "/datalog-kt431-adc1.png");
        // Where the archive's word on the read shows, here a failure's.
        ui::findCtrl<CValueLabel>(&page, kt43x::datalog_ctrl::kArchiveStatus)
            ->SetValue("Not archived, kept for the next read: database or disk is full.");
        SavePicture(page, outDir + "/datalog-kt431-archive-status.png");
    }
}
