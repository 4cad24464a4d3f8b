// A whole memory image a page or dialog read, handed to the window's
// archiver: only a read from a recorder on a line (an image source is never
// archived) and only while archiving is on. The outcome comes back on the
// window's thread as one line for the reader's status, while the reader is
// there; a failure also goes once to the debug channel, and never to a
// message box, since the next read tries again.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "archive/archive_writer.h"
#include "link/command_queue.h"
#include "pages_layer.h"

namespace ui {

// True when the image was handed on; reader hears the outcome while it is there.
bool ArchiveRead(kt43x::archive::ArchiveWriter* archive, kt43x::CommandQueue& queue,
                 const kt43x::DeviceMemoryImage& image, QObject* reader,
                 std::function<void(const kt43x::archive::ArchiveOutcome&)> heard);

// "Archived: reading 7 of mission 3.", or why it was not.
QString ArchiveOutcomeText(const kt43x::archive::ArchiveOutcome& outcome);

}  // namespace ui
