/*
 * Drives the archive, sign and compare windows through a scripted session and saves a picture at
 * each stage. takeArchiveShots fills an archive in a temporary data folder, opens it from the main
 * window, and later goes on to the audit, comparison and failure pictures. Dialogs are handled by
 * callbacks queued in the rig's prompter, which must be set before the click or call that opens
 * the dialog. The archive window gets its answers in the background, so a picture of its content
 * is taken only after the event loop has run until waiting() is false. The steps build on each
 * other: the selection, filters and signature set in one affect the pictures that follow.
 */
#include "archive_shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <cstdio>
#include <fstream>

#include "app/archive_dialog.h"
#include "app/compare_dialog.h"
#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/profile.h"
#include "app/sign_dialog.h"
#include "archive/mission_archive.h"
#include "mission/recorder_changes.h"
#include "shot_rig.h"
#include "support/archive_missions.h"
#include "support/event_pump.h"
#include "support/scoped_env.h"
#include "support/silent_pg_server.h"
#include "support/temp_folder.h"
#include "widgets/compare_chart_ctrl.h"
#include "widgets/icon_button.h"

using kt43x::shots::SavePicture;

namespace {

// Pictured once the window has the archive's answers.
void SaveSettled(CArchiveDlg& archive, const QString& path) {
    // The events have to be pumped here, since the answers reach the window through the event
    // loop.
    kt43x::test::pump_until([&] { return !archive.waiting(); });
    SavePicture(archive, path);
}

// Two changes written to the newest mission's recorder, then the Sign dialog
// signing its reading, and the Audit tab listing all three.
void takeAuditShots(kt43x::shots::MainWindowRig& rig, const QString& outDir) {
    using namespace kt43x;
    std::string why;
    // On failure the result is empty and why holds the reason, which the loop below prints in
    // place of appending.
    auto opened = archive::open_archive(profile::chosenArchiveUrl(), &why);
    const archive::Actor actor = archive::local_actor("kt43x");
    const RecorderChange changes[] = {
        {action::kClock,
         RecorderModel::KT430,
         "01020A0B0C0D0E11",
         {{0x00, 0x09, 0x30, 0x30}},
         Confirmation::Confirmed},
        {action::kThresholds,
         RecorderModel::KT430,
         "01020A0B0C0D0E11",
         {{0x0C, 0x6A, 0x70, 0x70}},
         Confirmation::Confirmed},
    };
    for (const auto& change : changes)
        if (!opened || !opened->append_audit(archive::change_entry(change, actor), &why))
            std::printf("audit shots: %s\n", why.c_str());
    // Lets go of this handle before the window opens the same archive for itself.
    opened.reset();

    // Opened only after the entries were appended, so that its first load already contains them.
    CArchiveDlg archive(profile::chosenArchiveUrl());
    test::pump_until([&] { return !archive.waiting(); });
    // The Sign button acts on the selected mission; row 0 is the newest.
    archive.missions()->selectRow(0);
    rig.prompter.dialogAnswers = {[&](QDialog& d) {
        // The cast to a reference throws if some other dialog turns up, so a wrong window is never
        // pictured under this name.
        auto& sign = dynamic_cast<CSignDlg&>(d);
        sign.meaningField()->setCurrentText("Approved");
        sign.commentField()->setText("Checked against the delivery log");
        SavePicture(sign, outDir + "/archive-sign-dialog.png");
        // The picture is taken before the click, because accepting closes the dialog. The click
        // also sets the result returned to the caller.
        sign.okButton()->click();
        return d.result();
    }};
    archive.signButton()->click();
    archive.tabs()->setCurrentIndex(1);
    SaveSettled(archive, outDir + "/archive-window-audit.png");
}

}  // namespace

void takeArchiveShots(const QString& outDir) {
    // The user's own archive is never touched: a data folder of its own.
    kt43x::test::TempFolder folder;
    // Both variables must be in place before chosenArchiveUrl is called. With KT43X_ARCHIVE unset,
    // the archive is looked for in the data folder. The guards are declared after the folder, so
    // the old environment is back before the folder is removed.
    const kt43x::test::ScopedEnv dataHome("XDG_DATA_HOME", folder.path.string());
    const kt43x::test::ScopedEnv archiveVariable("KT43X_ARCHIVE", std::nullopt);
    std::string why;
    // Without missions the pictures would be meaningless, so the reason is printed and nothing
    // more is done.
    if (!kt43x::test::fill_archive(profile::chosenArchiveUrl(), kt43x::test::archived_missions(), &why)) {
        std::printf("archive shots: %s\n", why.c_str());
        return;
    }

    kt43x::shots::MainWindowRig rig;
    CKT43xDlg& window = rig.window;
    // Focus makes the button stand out in the picture.
    window.button(main_ctrl::kArchiveButton)->setFocus();
    SavePicture(window, outDir + "/main-archive-button.png");

    // Runs inside OnArchive, when the dialog is handed to the prompter. Opening a reading is its
    // last step, and d.result() then tells the main window how the dialog ended.
    rig.prompter.dialogAnswers = {[&](QDialog& d) {
        auto& archive = dynamic_cast<CArchiveDlg&>(d);
        SaveSettled(archive, outDir + "/archive-window.png");
        archive.missions()->selectRow(1);  // the mission read twice
        SaveSettled(archive, outDir + "/archive-window-two-readings.png");
        archive.celsius()->click();
        archive.alarmsOnly()->click();
        SaveSettled(archive, outDir + "/archive-window-alarms-celsius.png");
        // The second click switches the alarm filter off again, so the search below covers the
        // whole list. Celsius stays on.
        archive.alarmsOnly()->click();
        archive.searchField()->setText("Green");
        SaveSettled(archive, outDir + "/archive-window-search.png");
        archive.openButton()->click();
        kt43x::test::pump_until([&] { return !archive.waiting(); });
        return d.result();
    }};
    window.OnArchive();
    rig.detectAndRead();
    SavePicture(window, outDir + "/main-archive-reading.png");
    std::printf("  title: %s\n", qPrintable(window.windowTitle()));  // the picture has no frame

    takeAuditShots(rig, outDir);

    // The three newest missions compared, by clock time and by time since start, a cursor set.
    CArchiveDlg comparing(profile::chosenArchiveUrl());
    kt43x::test::pump_until([&] { return !comparing.waiting(); });
    const QModelIndex first = comparing.missions()->model()->index(0, 0);
    const QModelIndex third = comparing.missions()->model()->index(2, 0);
    // The range names one cell in the first row and one in the third; the Rows flag extends it to
    // three whole rows, and ClearAndSelect drops any earlier selection.
    comparing.missions()->selectionModel()->select(QItemSelection(first, third),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    SaveSettled(comparing, outDir + "/archive-window-three-selected.png");
    rig.prompter.dialogAnswers = {[&](QDialog& d) {
        auto& compared = dynamic_cast<CCompareDlg&>(d);
        // Shown and laid out first, because the plot's left and right edges are read next to place
        // the cursor.
        compared.show();
        QApplication::processEvents();
        const auto& chart = compared.chart()->chart();
        // The cursor is set in minutes, so the pixel halfway across the plot is converted first.
        compared.chart()->SetCursor(compare_chart::MinutesAt(chart, (chart.plot.left + chart.plot.right) / 2));
        SavePicture(compared, outDir + "/compare-window-clock.png");
        compared.byElapsed()->setChecked(true);
        // In elapsed mode the minutes count from the start of each mission, so 120 is two hours
        // in.
        compared.chart()->SetCursor(120);
        SavePicture(compared, outDir + "/compare-window-elapsed.png");
        return QDialog::Rejected;
    }};
    comparing.compareButton()->click();
    // The comparison may open only after the click has returned, so events are pumped until the
    // prompter's queue is empty.
    kt43x::test::pump_until([&] { return rig.prompter.dialogAnswers.empty(); });

    std::ofstream(folder.path / "notes.txt") << "not an archive\n";
    // Overrides the unset variable from above for the rest of the function, pointing the next
    // window at a plain text file.
    const kt43x::test::ScopedEnv notAnArchive("KT43X_ARCHIVE", (folder.path / "notes.txt").string());
    CArchiveDlg broken(profile::chosenArchiveUrl());
    SaveSettled(broken, outDir + "/archive-window-not-an-archive.png");

    // A server that never answers: the window is there at once, and waits with it.
    const kt43x::test::SilentPgServer silent;
    CArchiveDlg waiting(silent.url());
    // Taken without pumping, to catch the window while it is still waiting. The next picture shows
    // it once the wait is over. The server is declared before the window and so outlives it.
    SavePicture(waiting, outDir + "/archive-window-opening.png");
    SaveSettled(waiting, outDir + "/archive-window-server-silent.png");
}
