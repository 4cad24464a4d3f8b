// "Save Device Hex Memory Image to File": stops the mission, reads all 192
// pages and writes them to a file. Holds the command queue while open and
// drives it from its own 10 ms timer. With an archiver, a dump of a recorder
// on a line is archived too, and the dialog ends once the archive has it; a
// failure stays shown in the dialog's text until Cancel.
#pragma once

#include <QDialog>
#include <QTimer>
#include <optional>

#include "app_layer.h"
#include "link/memory_dump.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kt43x::archive {
class ArchiveWriter;
struct ArchiveOutcome;
}  // namespace kt43x::archive

class CMemoryToFile : public QDialog {
    Q_OBJECT
public:
    explicit CMemoryToFile(kt43x::CommandQueue& queue, QWidget* parent = nullptr,
                           kt43x::archive::ArchiveWriter* archive = nullptr);
    ~CMemoryToFile() override;

    static constexpr int kArchiveStatus = 1403;

    void OnSaveMemoryToFile();
    void OnTimer();  // timer 22
    QTimer& timer() { return m_Timer; }

    void done(int result) override;
    // Neither Escape nor the close box ends a dump that is reading.
    void reject() override;

private:
    void finish();
    void archived(const kt43x::archive::ArchiveOutcome& outcome);
    void showArchiveStatus(const QString& text);
    // Once the file is written and the archive has had its say.
    void endWhenArchived();

    kt43x::CommandQueue& m_Queue;
    kt43x::archive::ArchiveWriter* m_pArchive;
    kt43x::MemoryDump m_Dump;
    QTimer m_Timer;
    QString m_strPath;
    bool m_bReading = false;
    bool m_bArchiving = false;
    bool m_bArchiveFailed = false;
    std::optional<int> m_nFileResult;  // the file is written (Accepted) or not
    QProgressBar* m_pProgress;
    QLabel* m_pArchiveStatus;
    QPushButton* m_pSave;
    QPushButton* m_pCancel;
};
