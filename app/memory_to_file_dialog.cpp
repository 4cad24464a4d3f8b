/*
 * Reads the recorder's whole memory into a hex image file and, when archiving is on, hands the
 * same image to the archive. The Save button asks for consent and a file name, then begins the
 * dump; a timer drives the reading and calls finish() when it is complete. The file result and the
 * archive outcome can arrive in either order, and endWhenArchived() closes the dialog once both
 * are known.
 */
#include "memory_to_file_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/image_file.h"
#include "pages/common/archive_read.h"
#include "pages/common/page_help.h"
#include "pages/common/prompter.h"
#include "pages/common/save_file_dialog.h"
#include "resources/pictures.h"
#include "widgets/ctrl_id.h"

CMemoryToFile::CMemoryToFile(kt43x::CommandQueue& queue, QWidget* parent,
                             kt43x::archive::ArchiveWriter* archive)
    : QDialog(parent), m_Queue(queue), m_pArchive(archive), m_Dump(queue) {
    setWindowTitle("Save Device Hex Memory Image to File");
    setWindowIcon(kt43xIcon(128));
    auto* picture = new QLabel(this);
    picture->setPixmap(kt43xBitmap(166));
    picture->setAccessibleName("Memory dump");
    m_pSave = ui::withCtrlId(new QPushButton("Save Memory to File", this), 1058);
    // Not the default: Enter (a key still held from the dialog before, say)
    // must not start reading, which ends a mission.
    m_pSave->setAutoDefault(false);
    m_pProgress = ui::withCtrlId(new QProgressBar(this), 1052);
    m_pProgress->setRange(0, kt43x::MemoryDump::kProgressMaximum);
    m_pProgress->setValue(0);
    m_pProgress->setTextVisible(false);
    m_pProgress->setAccessibleName("Pages received");
    m_pProgress->setMinimumWidth(260);
    // Empty unless the dump is archived.
    m_pArchiveStatus = ui::withCtrlId(new QLabel(this), kArchiveStatus);
    m_pArchiveStatus->setAccessibleName("Archive");
    m_pArchiveStatus->setWordWrap(true);
    m_pArchiveStatus->hide();
    m_pCancel = ui::withCtrlId(new QPushButton("Cancel", this), 2);
    m_pCancel->setAutoDefault(false);
    auto* ok = ui::withCtrlId(new QPushButton("OK", this), 1);
    ok->hide();
    QPushButton* help = ui::HelpButton(ui::HelpTopic::MemoryDump, {}, this);
    help->setFixedWidth(28);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    auto* right = new QVBoxLayout;
    right->addWidget(m_pSave);
    right->addWidget(m_pProgress);
    right->addWidget(m_pArchiveStatus);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // Keeps the dialog at its layout's size, so it grows when the hidden archive status appears.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_pSave, &QPushButton::clicked, this, &CMemoryToFile::OnSaveMemoryToFile);
    connect(m_pCancel, &QPushButton::clicked, this, &CMemoryToFile::reject);
    connect(&m_Timer, &QTimer::timeout, this, &CMemoryToFile::OnTimer);

    // Runs from the opening on, so OnTimer() also ticks the dump before begin() is called.
    m_Timer.start(10);
}

CMemoryToFile::~CMemoryToFile() { m_Timer.stop(); }

// QDialog's own accept and reject end here too, so the timer stops and the dump's hold is released
// whichever way the dialog closes.
void CMemoryToFile::done(int result) {
    m_Timer.stop();
    m_Dump.release_hold();
    QDialog::done(result);
}

// Escape and the window's close button also arrive here, so disabling Cancel is not enough to
// protect a reading in progress.
void CMemoryToFile::reject() {
    if (m_bReading) return;
    // A dump whose file is written ends with the file's result.
    if (m_nFileResult)
        done(*m_nFileResult);
    else
        QDialog::reject();
}

void CMemoryToFile::OnSaveMemoryToFile() {
    if (ui::prompter().message(
            this,
            "This Operation Will Terminate a Mission in Progress and will take approximately 15 "
            "seconds to complete.",
            windowTitle(), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning) != QMessageBox::Ok) {
        reject();
        return;
    }
    // The path is settled before begin(), so backing out here leaves the mission running.
    if (SaveFileDialog(m_strPath, "Save The KT43x Hex Dump Data File", "datadump.hex",
                       {{"Hex files *.hex", "*.hex"}, {"All Files *.*", "*.*"}}, "hex") != 1) {
        reject();
        return;
    }
    m_pCancel->setEnabled(false);
    m_pSave->setEnabled(false);
    m_bReading = true;
    m_Dump.begin();
}

void CMemoryToFile::OnTimer() {
    const bool complete = m_Dump.tick();
    // The bar is updated first because finish() opens a message box, behind which the final
    // progress stays visible.
    m_pProgress->setValue(m_Dump.progress_bar());
    if (complete) finish();
}

void CMemoryToFile::finish() {
    m_bReading = false;
    // True means an outcome is still to come through archived(). Archiving starts before the file
    // is written, so a failed write does not keep the image from the archive.
    m_bArchiving =
        ui::ArchiveRead(m_pArchive, m_Queue, m_Dump.image(), this,
                        [this](const kt43x::archive::ArchiveOutcome& outcome) { archived(outcome); });
    if (m_bArchiving) showArchiveStatus("Archiving the memory image...");
    if (kt43x::save_image_file(m_strPath.toStdString(), m_Dump.image()) != 0) {
        ui::prompter().message(this, "Could not write " + m_strPath + ". The memory image was not saved.",
                               "Hex Memory Image to File", QMessageBox::Ok, QMessageBox::Critical);
        m_nFileResult = QDialog::Rejected;
    } else {
        ui::prompter().message(this, m_strPath + " Saved.", "Hex Memory Image to File", QMessageBox::Ok,
                               QMessageBox::Information);
        m_nFileResult = QDialog::Accepted;
    }
    endWhenArchived();
}

void CMemoryToFile::archived(const kt43x::archive::ArchiveOutcome& outcome) {
    m_bArchiving = false;
    m_bArchiveFailed = !outcome.stored;
    showArchiveStatus(ui::ArchiveOutcomeText(outcome));
    endWhenArchived();
}

void CMemoryToFile::showArchiveStatus(const QString& text) {
    m_pArchiveStatus->setText(text);
    m_pArchiveStatus->setAccessibleDescription(text);
    m_pArchiveStatus->show();
}

// A failure stays shown until Cancel; the image is kept for the next read.
void CMemoryToFile::endWhenArchived() {
    // An outcome arriving while finish() still shows its message finds no file result and returns
    // here; finish() then makes the closing call. If the file comes first, m_bArchiving holds the
    // dialog open until archived() calls again.
    if (!m_nFileResult || m_bArchiving) return;
    if (!m_bArchiveFailed) {
        done(*m_nFileResult);
        return;
    }
    // Cancel now leads through reject() to the file's result: a saved file still ends as Accepted
    // although its archiving failed.
    m_pCancel->setEnabled(true);
    m_pCancel->setFocus();
}
