// "Save Device Hex Memory Image to File": stops the mission, reads all 192
// pages and writes them to a file. Holds the command queue while open and
// drives it from its own 10 ms timer.
#pragma once

#include <QDialog>
#include <QTimer>

#include "app_layer.h"
#include "link/memory_dump.h"

class QProgressBar;
class QPushButton;

class CMemoryToFile : public QDialog {
    Q_OBJECT
public:
    explicit CMemoryToFile(kt43x::CommandQueue& queue, QWidget* parent = nullptr);
    ~CMemoryToFile() override;

    void OnSaveMemoryToFile();
    void OnTimer();  // timer 22
    QTimer& timer() { return m_Timer; }

    void done(int result) override;
    // Neither Escape nor the close box ends a dump that is reading.
    void reject() override;

private:
    void finish();

    kt43x::MemoryDump m_Dump;
    QTimer m_Timer;
    QString m_strPath;
    bool m_bReading = false;
    QProgressBar* m_pProgress;
    QPushButton* m_pSave;
    QPushButton* m_pCancel;
};
