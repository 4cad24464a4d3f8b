/*
 * Submits a memory image to the archiver, routes the outcome to the reader that asked, and words
 * it as a status line. The reader is held by a QPointer, so once it is destroyed a failure is
 * still logged but heard is not called.
 */
#include "archive_read.h"

#include <QPointer>

namespace ui {

bool ArchiveRead(kt43x::archive::ArchiveWriter* archive, kt43x::CommandQueue& queue,
                 const kt43x::DeviceMemoryImage& image, QObject* reader,
                 std::function<void(const kt43x::archive::ArchiveOutcome&)> heard) {
    if (!archive || !queue.line_behind()) return false;
    // The callback keeps this reference, so the debug channel must outlive any submission still
    // waiting.
    kt43x::DebugChannel& debug = queue.debug();
    archive->submit(image, [&debug, reader = QPointer<QObject>(reader),
                            heard = std::move(heard)](const kt43x::archive::ArchiveOutcome& outcome) {
        if (!outcome.stored) debug.print(3, "Archive: %s", outcome.why.c_str());
        if (reader) heard(outcome);
    });
    return true;
}

QString ArchiveOutcomeText(const kt43x::archive::ArchiveOutcome& outcome) {
    if (!outcome.stored)
        return QStringLiteral("Not archived, kept for the next read: %1.")
            .arg(QString::fromStdString(outcome.why));
    const auto& s = *outcome.stored;
    QString text = s.isNew
                       ? QStringLiteral("Archived: reading %1 of mission %2.").arg(s.reading).arg(s.mission)
                       : QStringLiteral("Already archived in mission %1.").arg(s.mission);
    // With 2 earlier reads the line becomes "Already archived in mission 3. 2 earlier read(s)
    // archived with it."
    if (outcome.earlier > 0)
        text += QStringLiteral(" %1 earlier read(s) archived with it.").arg(outcome.earlier);
    return text;
}

}  // namespace ui
