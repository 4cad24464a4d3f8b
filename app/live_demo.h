// The live demo: kt43x-emu serving an emulated recorder on a pseudo-terminal,
// whose temperature swings across the thresholds at 60 times real time.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include "app_layer.h"
#include "link/device_memory.h"

// The first folder of folders holding an executable kt43x-emu; empty if none.
QString findEmulator(const QStringList& folders);
// Where the program looks: its own folder, the build tree's "emulator/"
// beside it, and the install's program folder.
QStringList emulatorFolders();

class CLiveDemo {
public:
    ~CLiveDemo();
    // Starts the emulator and waits for the terminal path it prints. True
    // with terminal() set; else false with why() saying what went wrong.
    bool start(const QString& program, kt43x::RecorderModel model);
    // Ends the emulator and collects it; nothing when it is not running.
    void stop();

    bool running() const { return m_Process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_Process.processId(); }
    const QString& terminal() const { return m_strTerminal; }
    const QString& why() const { return m_strWhy; }

    static QStringList arguments(kt43x::RecorderModel model);

private:
    QProcess m_Process;
    QString m_strTerminal;
    QString m_strWhy;
};
