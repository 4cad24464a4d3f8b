/*
 * Opens a target through Qt's desktop service and, if that refuses, starts the text/html handler
 * with it. The handler is found by way of xdg-mime, a desktop entry file and its Exec line; a
 * failed query, a missing entry or an unreadable file gives an empty string.
 */
#include "link_opener.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "handler_command.h"
#include "hyperlink_rules.h"

namespace hyperlink {
namespace {

// The Exec line of the desktop's default handler for text/html, empty when
// there is none.
std::string htmlHandlerExec() {
    QProcess query;
    query.start("xdg-mime", {"query", "default", "text/html"});
    // The calling thread waits here for up to three seconds.
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    const QString entry = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    if (entry.isEmpty()) return {};
    QFile file(QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return DesktopExec(file.readAll().toStdString());
}

}  // namespace

OpenResult OpenWithDesktop(const QString& target) {
    const QUrl url = QUrl::fromUserInput(target);
    if (QDesktopServices::openUrl(url)) return {true, 0};

    const std::string exec = htmlHandlerExec();
    if (exec.empty()) return {false, kErrorNoAssociation};
    // Encoded, the target has no blanks to split at.
    const std::string line = HandlerCommandLine(exec, url.toString(QUrl::FullyEncoded).toStdString());
    const std::vector<std::string> words = CommandWords(line);
    QStringList arguments;
    // Word 0 is the program, so the arguments start at 1; they are passed as a list and not split
    // again.
    for (std::size_t i = 1; i < words.size(); ++i) arguments << QString::fromStdString(words[i]);
    if (words.empty() || !QProcess::startDetached(QString::fromStdString(words[0]), arguments))
        return {false, kErrorFileNotFound};
    // Success means that the program started, not that it showed the target.
    return {true, 0};
}

}  // namespace hyperlink
