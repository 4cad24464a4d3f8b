// A memory image, a file or the built-in one, keeps no write: the commands
// that change the recorder ask here first, so a click on an image says so
// once instead of doing nothing without a word.
#pragma once

#include <QString>

#include "link/command_queue.h"
#include "pages/common/pages_layer.h"

class QWidget;

namespace ui {

// True when the link reads a memory image rather than a recorder.
bool ReadsImage(const kt43x::CommandQueue& queue);
// On an image: says that it cannot be changed and returns true, so the
// caller writes nothing. False, silently, for a recorder.
bool RefuseImageWrite(QWidget* parent, const kt43x::CommandQueue& queue, const QString& caption);

}  // namespace ui
