/*
 * Runs the emulator as a child process and learns from the first line of its output which terminal
 * to open. start stops an earlier run, launches the program and waits for that line; on failure it
 * returns false with the reason in m_strWhy. stop ends the child and also serves the destructor.
 */
#include "live_demo.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

namespace {

// start waits this long for the launch and again for the terminal's name; stop likewise uses its
// time twice, after terminate and after kill.
constexpr int kStartMs = 5000;
constexpr int kStopMs = 3000;

}  // namespace

// The first folder that holds an executable file of that name wins. An empty result is what start
// reports as not found.
QString findEmulator(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QFileInfo program(QDir(folder).filePath("kt43x-emu"));
        if (program.isFile() && program.isExecutable()) return program.absoluteFilePath();
    }
    return {};
}

QStringList emulatorFolders() {
    const QString here = QCoreApplication::applicationDirPath();
    return {here, here + "/emulator", QStringLiteral(KT43X_INSTALL_BINDIR)};
}

CLiveDemo::~CLiveDemo() { stop(); }

// Thresholds at 18 C and 28 C against a sine of 23 +- 8 C with a 60-minute
// period: one emulated hour, a real minute at --speed 60, crosses both.
QStringList CLiveDemo::arguments(kt43x::RecorderModel model) {
    // The profile swings between 15 C and 31 C, so each period passes below 18 and above 28.
    QStringList args{"--model",          kt43x::model_name(model),
                     "--speed",          "60",
                     "--profile",        "sine:23:8:60:0.2",
                     "--low-threshold",  "18",
                     "--high-threshold", "28"};
    if (model == kt43x::RecorderModel::KT431)
        args << "--adc1"
             << "sine:1.0:0.6:45:0.01";
    return args;
}

bool CLiveDemo::start(const QString& program, kt43x::RecorderModel model) {
    stop();
    m_strTerminal.clear();
    m_strWhy.clear();
    if (program.isEmpty()) {
        m_strWhy = "kt43x-emu was not found beside the program";
        return false;
    }
    // The emulator ends with the program even when the program dies.
    const pid_t parent = getpid();
    // Runs in the child before the emulator is loaded. If the parent died before prctl took
    // effect, no signal would ever come, so a changed parent id ends the child at once. The
    // parent's id is taken beforehand for that comparison.
    m_Process.setChildProcessModifier([parent] {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
    });
    // Error output goes to the program's own, which leaves standard output for the line read
    // below.
    m_Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_Process.start(program, arguments(model));
    if (!m_Process.waitForStarted(kStartMs)) {
        m_strWhy = QString("%1 did not start: %2").arg(program, m_Process.errorString());
        return false;
    }
    const QDeadlineTimer deadline(kStartMs);
    // A wake-up may bring only part of a line, so the wait repeats until a whole line is there,
    // the emulator has ended or the time is up.
    while (!m_Process.canReadLine() && m_Process.state() == QProcess::Running && !deadline.hasExpired())
        m_Process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    m_strTerminal = QString::fromLocal8Bit(m_Process.readLine()).trimmed();
    if (m_strTerminal.isEmpty()) {
        m_strWhy = QString("%1 did not name its terminal").arg(program);
        // An emulator whose terminal is unknown is of no use, so it is not left running.
        stop();
        return false;
    }
    return true;
}

// Asks the process to end first and kills it only after 3 seconds; the second wait lets the killed
// process be collected. With nothing running it returns at once, so it may be called at any time.
void CLiveDemo::stop() {
    if (m_Process.state() == QProcess::NotRunning) return;
    m_Process.terminate();
    if (!m_Process.waitForFinished(kStopMs)) {
        m_Process.kill();
        m_Process.waitForFinished(kStopMs);
    }
}
